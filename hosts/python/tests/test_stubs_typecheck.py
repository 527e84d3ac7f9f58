# The type stubs against a type checker (Debian's mypy): the documented uses pass, mistakes
# are caught.
import os
import subprocess
import sys
import textwrap
from pathlib import Path

import pytest

import korvex

pytest.importorskip("mypy", reason="the type check needs mypy (Debian: python3-mypy)")

DOCUMENTED_USES = """
    import numpy as np
    import korvex

    with korvex.Container() as c:
        led = c.create("KORVEX.LedCtrl", name="Led1")
        led.ColorOn = "#ff8000"
        led.ColorOn = (0, 128, 255)
        led.ColorOn = 0x80FF
        stored: int = led.ColorOn
        led.OnLabel.Text = "ON"
        graph = c.create("KORVEX.GraphCtrl.1")
        plot: korvex.Plot = graph.Plot[0]
        same: korvex.Plot = graph.Plot(0)
        plot.Color = "#00ff00"
        x = np.arange(8, dtype=np.float32)
        ok: bool = graph.UpdatePlot(sPlotIndex=0, nNumOfPoint=8, pfX=x, pfY=x)
        knob = c.create("KORVEX.KnobCtrl")
        knob.Pointer.Value = 3.5
        cookie: int = knob.on("KnobRotate", lambda value: None)

        @knob.on("Click")
        def clicked() -> None: ...

        knob.disconnect(cookie)
        picture = knob.render_array()
        shape: tuple[int, ...] = picture.shape
"""

MISTAKES = {
    "led.NoSuchMember = 1": 'has no attribute "NoSuchMember"',
    "print(led.Colour)": 'has no attribute "Colour"',
    "led.ColorOn = 1.5": "Incompatible types in assignment",
    "graph.Plot['a']": "Invalid index type",
    "graph.UpdatePlot(sPlotIndex=0, nNumOfPoint=8, pfX=0, pfY=0, extra=1)": "Unexpected keyword",
}


def run_mypy(tmp_path, source):
    program = tmp_path / "use.py"
    program.write_text(textwrap.dedent(source))
    package_root = Path(korvex.__file__).parent.parent
    env = dict(os.environ, MYPYPATH=str(package_root))
    env.pop("PYTHONPATH", None)
    result = subprocess.run(
        [sys.executable, "-m", "mypy", "--no-error-summary", "--strict-optional",
         "--cache-dir", str(tmp_path / "cache"), "--follow-imports=silent", str(program)],
        capture_output=True, text=True, env=env, timeout=600)
    return result.returncode, result.stdout + result.stderr


def test_documented_uses_type_check_and_mistakes_do_not(tmp_path):
    code, output = run_mypy(tmp_path, DOCUMENTED_USES)
    assert code == 0, output
    setup = ("import korvex\nc = korvex.Container()\nled = c.create('KORVEX.LedCtrl')\n"
             "graph = c.create('KORVEX.GraphCtrl.1')\n")
    source = setup + "".join("%s  # mistake %d\n" % (line, i) for i, line in enumerate(MISTAKES))
    code, output = run_mypy(tmp_path, source)
    assert code != 0
    lines = output.splitlines()
    for i, (line, message) in enumerate(MISTAKES.items()):
        number = 5 + i
        found = [l for l in lines if ":%d:" % number in l]
        assert found and any(message in l for l in found), (line, output)
