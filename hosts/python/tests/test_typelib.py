# The type library as data.
import json

import korvex


def test_type_library_lists_the_led():
    lib = korvex.typelib()
    assert lib["name"] == "KORVEXLib"
    json.dumps(lib)
    led = lib["classes"]["Led"]
    assert led["default_interface"] == "_DualLed"
    assert led["source_interface"] == "_DLedEvents"
    members = {m["name"]: m for m in lib["interfaces"]["_DLed"]["members"]}
    assert members["ColorOn"]["type"] == "OLE_COLOR"
    assert members["ColorOn"]["help"] == "Led color when on"
    assert members["PropertyValid"]["params"][0]["type"] == "long"
    events = [e["name"] for e in lib["events"]["_DLedEvents"]["events"]]
    assert events.index("RunBlock") < events.index("ErrorOut")
    assert "BORDER_STYLE" in lib["enumerations"]
    functions = [f["name"] for f in lib["modules"]["KorvexAnalysis"]["functions"]]
    assert functions[0] == "qmShellSort" and len(functions) == 18


def test_type_library_text_and_classes():
    assert "dispinterface _DLed" in korvex.typelib_text()
    assert any(c["prog_id"] == "KORVEX.LedCtrl" for c in korvex.classes())
