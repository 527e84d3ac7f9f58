import errno
import os
from pathlib import Path

import numpy as np
import pytest

import korvex


def test_version_is_the_projects():
    cmake = (Path(__file__).resolve().parents[3] / "CMakeLists.txt").read_text()
    line = next(l for l in cmake.splitlines() if l.startswith("project(korvex"))
    assert korvex.__version__ == line.split("VERSION")[1].split()[0]


def test_classes_of_the_type_library_tell_objects_by_interface(container):
    knob = container.create("KORVEX.KnobCtrl")
    graph = container.create("KORVEX.GraphCtrl.1")
    assert isinstance(knob, korvex.Knob) and not isinstance(knob, korvex.Graph)
    assert isinstance(graph.XAxis, korvex.Axis) and isinstance(graph.Plot(3), korvex.Plot)
    assert isinstance(knob.Font, korvex.Font)
    assert not isinstance(42, korvex.Knob)
    assert korvex.Slider.PROG_ID == "KORVEX.sliderCtrl" and korvex.Label.PROG_ID is None
    with pytest.raises(TypeError, match="Container.create"):
        korvex.Knob()


def test_stubs_describe_every_class_with_typed_object_members():
    package = Path(korvex.__file__).parent
    stub = (package / "__init__.pyi").read_text()
    assert (package / "py.typed").exists()
    for c in korvex.classes():
        assert 'prog_id: Literal["%s"]' % c["prog_id"] in stub
    assert "class Knob(Control):" in stub and "class Label(Dispatch):" in stub
    assert "def CircularScale(self) -> _CircularScale:" in stub
    # A parameterised property is an object called or indexed: Graph.Plot(0), Graph.Plot[0].
    assert "def Plot(self) -> _Graph_Plot:" in stub
    assert "    def __getitem__(self, index: int) -> _Plot: ..." in stub
    # A colour reads as an int and is written from any colour form.
    assert "    Color: _ColorProperty\n" in stub
    assert '"""Copies a set of x-y values into a specified CPlot object.' in stub
    compile(stub, "__init__.pyi", "exec")  # valid Python syntax


@pytest.mark.parametrize("given, stored", [
    ("#ff8000", 0x0080FF),
    ("#FFFFFF", 0xFFFFFF),
    ((0, 128, 255), 0xFF8000),
    ([1, 2, 3], 0x030201),
    (0x123456, 0x123456),
    (0x80000005, 0x80000005),  # a system colour keeps its form
])
def test_colours_take_text_and_triples(led, given, stored):
    led.ColorOn = given
    assert led.ColorOn == stored
    led.OnLabel.Color = given  # a sub-object's colour member too
    assert led.OnLabel.Color == stored


@pytest.mark.parametrize("given", ["#ff80", "#gg0000", "#ff80001", (0, 0), (0, 0, 256),
                                   (0, -1, 0), (0.5, 0, 0), (True, 0, 0)])
def test_malformed_colours_are_value_errors_and_change_nothing(led, given):
    led.ColorOn = 0x00FF00
    with pytest.raises(ValueError):
        led.ColorOn = given
    assert led.ColorOn == 0x00FF00


def test_colour_forms_stay_plain_values_elsewhere(led):
    led.OnLabel.Text = "#ff8000"  # a text member keeps the text
    assert led.OnLabel.Text == "#ff8000"


def test_save_reports_why_a_file_cannot_be_written(led, tmp_path):
    with pytest.raises(FileNotFoundError) as info:
        led.save(tmp_path / "missing" / "led.png")
    assert info.value.errno == errno.ENOENT
    assert info.value.filename == str(tmp_path / "missing" / "led.png")
    with pytest.raises(IsADirectoryError):
        led.save(tmp_path)
    if os.geteuid() != 0:
        locked = tmp_path / "locked"
        locked.mkdir(mode=0o500)
        with pytest.raises(PermissionError):
            led.save(locked / "led.png")
    led.save(tmp_path / "led.png")  # a path object
    assert (tmp_path / "led.png").read_bytes().startswith(b"\x89PNG")


def test_analysis_stub_names_every_function_and_constant():
    stub = (Path(korvex.__file__).parent / "analysis.pyi").read_text()
    for name in korvex.analysis.__all__:
        value = getattr(korvex.analysis, name)
        assert ("def %s(" % name if callable(value) else "%s: int" % name) in stub, name
