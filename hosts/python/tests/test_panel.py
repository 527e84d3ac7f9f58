"""korvex.Panel: documents loaded, run, edited and saved from Python."""

import json
import pathlib

import numpy as np
import pytest

import korvex

EXAMPLES = pathlib.Path(__file__).resolve().parents[3] / "examples" / "panels"


def peak_bin(packed):
    spectrum = np.asarray(packed, dtype=float)
    power = spectrum[2::2] ** 2 + spectrum[3::2] ** 2
    return int(np.argmax(power)) + 1


def test_frequency_analyser_follows_the_knob():
    panel = korvex.Panel.load(str(EXAMPLES / "frequency_analyser.json"))
    report = panel.run(iterations=2)
    assert report["ok"], report["text"]
    assert report["blocks"]["FFT1"]["runs"] == 2
    assert peak_bin(panel["FFT1"].Output) == 125
    panel["Knob1"].ValueIn = 300
    panel.run(iterations=1)
    assert panel["Gen1"].Frequency == pytest.approx(300)
    assert peak_bin(panel["FFT1"].Output) == 300
    assert panel.render_png().startswith(b"\x89PNG")


def test_a_python_callable_is_a_source(tmp_path):
    doc = {"format": "korvex-panel", "version": 1,
           "controls": [{"name": "Stats1", "progId": "KVX.StatisticsCtrl.1", "rect": [0, 0, 16, 16]}]}
    panel = korvex.Panel.from_json(json.dumps(doc))
    blocks = iter([np.full(8, 2.0), np.arange(4.0)])
    panel.add_source(lambda: next(blocks, None), to="Stats1.Value")
    report = panel.run(iterations=3)
    assert report["blocks"]["Stats1"]["runs"] == 2
    assert panel["Stats1"].Mean == pytest.approx(1.5)


def test_refused_documents_list_their_problems(tmp_path):
    bad = tmp_path / "bad.json"
    bad.write_text(json.dumps({"format": "korvex-panel", "version": 1, "controls": [
        {"name": "A", "progId": "KORVEX.NoSuchCtrl", "rect": [0, 0, 1, 1]},
        {"name": "L", "progId": "KORVEX.LedCtrl", "rect": [0, 0, 9, 9], "set": {"Style": 7}}]}))
    problems = korvex.Panel.check(str(bad))
    assert [p for p, _ in problems] == ["/controls/0/progId", "/controls/1/set/Style"]
    with pytest.raises(korvex.PanelError) as caught:
        korvex.Panel.load(str(bad))
    assert len(caught.value.problems) == 2
    assert "unknown ProgID" in str(caught.value)


def test_edits_are_saved_back(tmp_path):
    panel = korvex.Panel.load(str(EXAMPLES / "process_monitor.json"))
    panel["DVM1"].Unit = "kPa"
    assert panel.modified
    target = tmp_path / "monitor.json"
    panel.save(str(target))
    again = korvex.Panel.load(str(target))
    assert again["DVM1"].Unit == "kPa"
    assert "Led1" in again and again.names[0] == "Gen1"


def test_run_follows_the_documents_run_and_reports_what_waited():
    gen = {"progId": "KORVEX.SignalGeneratorCtrl", "rect": [0, 0, 32, 32], "set": {"BlockSize": 8}}
    doc = {"format": "korvex-panel", "version": 1,
           "controls": [{"name": "Stats1", "progId": "KVX.StatisticsCtrl.1", "rect": [0, 0, 16, 16]},
                        {"name": "Graph1", "progId": "KORVEX.GraphCtrl.1", "rect": [0, 0, 99, 99]},
                        dict(gen, name="X"), dict(gen, name="Y")],
           "wires": [{"from": "X.DataReady", "value": "ValueOut", "to": "Graph1.XData"},
                     {"from": "Y.DataReady", "value": "ValueOut", "to": "Graph1.YData"}],
           "sources": [{"block": "X"}],
           "run": {"iterations": 50, "until": "sources-end"}}
    panel = korvex.Panel.from_json(json.dumps(doc))
    blocks = iter([np.arange(4.0), np.arange(4.0)])
    panel.add_source(lambda: next(blocks, None), to="Stats1.Value")
    report = panel.run()
    # Two blocks, then the callable ends and with it the run (the document's "until").
    assert report["iterations"] == 3 and report["sources_ended"]
    assert report["blocks"]["Stats1"]["runs"] == 2
    assert report["idle"] == ["Graph1"]
    assert report["blocks"]["Graph1"]["waiting"] == "YData"
    assert panel.run(iterations=4, until="iterations")["iterations"] == 4
    with pytest.raises(ValueError, match="until"):
        panel.run(until="forever")
