"""korvex run and korvex check: panel documents from the command line."""

import json
import os
import pathlib
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[3] / "tests" / "tools"))
import png_pixels  # noqa: E402

KORVEX = os.environ["KORVEX_CLI"]
PANELS = pathlib.Path(__file__).resolve().parents[3] / "examples" / "panels"


def korvex(*args):
    return subprocess.run([KORVEX, *map(str, args)], text=True, capture_output=True, timeout=120)


def test_run_prints_the_report_and_writes_the_picture(tmp_path):
    out = tmp_path / "spectrum.png"
    result = korvex("run", PANELS / "frequency_analyser.json", "--iterations", 2,
                    "--set", "Knob1.ValueIn=250", "--png", out)
    assert result.returncode == 0, result.stderr
    assert result.stdout.startswith("2 iterations")
    assert "Graph1" in result.stdout and "2 runs" in result.stdout
    picture = png_pixels.read_png(out)
    assert (picture.width, picture.height) == (470, 250)


def test_check_lists_every_problem_with_its_path(tmp_path):
    bad = tmp_path / "bad.json"
    bad.write_text(json.dumps({"format": "korvex-panel", "version": 1, "controls": [
        {"name": "A", "progId": "KORVEX.NoSuchCtrl", "rect": [0, 0, 1, 1]},
        {"name": "L", "progId": "KORVEX.LedCtrl", "rect": [0, 0, 9, 9], "set": {"Style": 7}}]}))
    result = korvex("check", bad)
    assert result.returncode == 1
    lines = result.stderr.splitlines()
    assert len(lines) == 2
    assert "/controls/0/progId: unknown ProgID" in lines[0]
    assert "/controls/1/set/Style" in lines[1]
    assert korvex("check", PANELS / "process_monitor.json").returncode == 0


def test_refused_settings_and_usage_errors():
    result = korvex("run", PANELS / "process_monitor.json", "--set", "Gen1.Frequency=9999")
    assert result.returncode == 1
    assert "Frequency must be between 0 and half the sample rate" in result.stderr
    assert korvex("run").returncode == 2
    assert korvex("run", PANELS / "process_monitor.json", "--iterations", "many").returncode == 2


def test_a_block_that_never_ran_fails_the_run_unless_allowed(tmp_path):
    # Y is neither a listed source nor fed: the graph waits for its YData all run long.
    doc = tmp_path / "idle.json"
    gen = {"progId": "KORVEX.SignalGeneratorCtrl", "rect": [0, 0, 32, 32], "set": {"BlockSize": 8}}
    doc.write_text(json.dumps({"format": "korvex-panel", "version": 1, "controls": [
        {"name": "Graph1", "progId": "KORVEX.GraphCtrl.1", "rect": [0, 0, 200, 150]},
        dict(gen, name="X"), dict(gen, name="Y")],
        "wires": [{"from": "X.DataReady", "value": "ValueOut", "to": "Graph1.XData"},
                  {"from": "Y.DataReady", "value": "ValueOut", "to": "Graph1.YData"}],
        "sources": [{"block": "X"}], "run": {"iterations": 2}}))
    result = korvex("run", doc)
    assert result.returncode == 1
    assert "Graph1 never ran: waiting for YData" in result.stderr
    assert "never ran: waiting for YData" in result.stdout
    assert korvex("run", doc, "--allow-idle").returncode == 0


def test_check_warns_where_a_document_does_something_silently(tmp_path):
    # A scale on a plain wire is ignored, and the chart's Y axis hides most of the sine.
    doc = tmp_path / "silent.json"
    doc.write_text(json.dumps({"format": "korvex-panel", "version": 1, "controls": [
        {"name": "Gen1", "progId": "KORVEX.SignalGeneratorCtrl", "rect": [0, 0, 32, 32],
         "set": {"Frequency": 1, "BlockSize": 8, "SampleRate": 8, "Amplitude": 2.5}},
        {"name": "Strip1", "progId": "KORVEX.StripChartCtrl.1", "rect": [0, 0, 200, 150],
         "set": {"YAxis(0).LinearScale.MinValue": 0, "YAxis(0).LinearScale.MaxValue": 1.2}}],
        "wires": [{"from": "Gen1.DataReady", "value": "ValueOut", "scale": 2,
                   "to": "Strip1.Data"}]}))
    result = korvex("check", doc)
    assert result.returncode == 0, result.stderr
    assert result.stdout == f"{doc}: ok\n"
    assert result.stderr.splitlines() == [
        f"{doc}: /wires/0/scale: warning: a scale applies to a \"bins\" transform only; "
        "a plain wire ignores it",
        f"{doc}: /wires/0: warning: values -2.5 ... 2.5 lie outside Strip1's Y axis 0 ... 1.2"]
    assert korvex("check", doc, "--strict").returncode == 1
    for example in sorted(PANELS.glob("*.json")):
        clean = korvex("check", example, "--strict")
        assert clean.returncode == 0 and clean.stderr == "", clean.stderr
