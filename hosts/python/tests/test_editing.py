"""korvex.PanelEditor: panel documents edited as the editor edits them, every edit undoable."""

import json
import pathlib

import pytest

import korvex

LAB = pathlib.Path(__file__).resolve().parents[3] / "examples" / "panels" / "tutorial" / "filter_lab.json"


def test_edits_undo_to_the_same_bytes_and_the_saved_panel_runs(tmp_path):
    editor = korvex.PanelEditor.open(str(LAB))
    before = editor.to_json()
    led = editor.add_control("KORVEX.LedCtrl", (300, 200))
    editor.add_wire("Filter.DataReady", f"{led}.Value", value="Value")
    assert editor.modified
    editor.undo()
    editor.undo()
    assert editor.to_json() == before
    editor.redo()
    editor.redo()
    saved = tmp_path / "lab.json"
    editor.save(str(saved))
    assert not editor.modified
    panel = korvex.Panel.load(str(saved))
    report = panel.run(iterations=2, rate=0)
    assert report["blocks"][led]["runs"] == 2, report["text"]


def test_a_refused_wire_says_why_and_changes_nothing():
    editor = korvex.PanelEditor.open(str(LAB))
    before = editor.to_json()
    with pytest.raises(korvex.PanelError, match="already fed"):
        editor.add_wire("Signal.DataReady", "Bypass.ValueB", value="ValueOut")
    with pytest.raises(korvex.PanelError, match="not an input"):
        editor.add_wire("Signal.DataReady", "Graph.Caption", value="ValueOut")
    assert editor.to_json() == before
    assert json.loads(before)["title"] == "Filter lab"
