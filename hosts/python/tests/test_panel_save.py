"""korvex.Panel saves that fail raise OSError with the system's reason; run() keeps the
document's rate."""

import errno
import os
import pathlib
import stat

import pytest

import korvex

EXAMPLES = pathlib.Path(__file__).resolve().parents[3] / "examples" / "panels"

RATED = """{"format": "korvex-panel", "version": 1,
 "controls": [{"name": "Gen1", "progId": "KORVEX.SignalGeneratorCtrl", "rect": [0, 0, 32, 32]}],
 "sources": [{"block": "Gen1"}],
 "run": {"iterations": 5, "rate": 50}}"""


def test_a_read_only_panel_file_raises_permission_error_and_is_kept(tmp_path):
    panel = korvex.Panel.load(str(EXAMPLES / "process_monitor.json"))
    target = tmp_path / "panel.json"
    target.write_text("keep")
    target.chmod(0o444)
    with pytest.raises(PermissionError) as caught:
        panel.save(str(target))
    assert caught.value.errno == errno.EACCES
    assert caught.value.filename == str(target)
    assert "read-only" in caught.value.strerror
    assert target.read_text() == "keep"


def test_a_fifo_or_missing_folder_raises_oserror_with_errno(tmp_path):
    panel = korvex.Panel.load(str(EXAMPLES / "process_monitor.json"))
    fifo = tmp_path / "panel.fifo"
    os.mkfifo(fifo)
    with pytest.raises(OSError) as caught:
        panel.save(str(fifo))
    assert caught.value.errno == errno.EINVAL
    assert "not a regular file" in str(caught.value)
    assert stat.S_ISFIFO(os.stat(fifo).st_mode)

    with pytest.raises(FileNotFoundError) as missing:
        panel.save(str(tmp_path / "no-such-folder" / "panel.json"))
    assert missing.value.errno == errno.ENOENT
    assert "No such file or directory" in missing.value.strerror


def test_a_save_through_a_link_keeps_the_link(tmp_path):
    panel = korvex.Panel.load(str(EXAMPLES / "process_monitor.json"))
    real = tmp_path / "real.json"
    real.write_text("old")
    link = tmp_path / "link.json"
    link.symlink_to(real.name)
    panel.save(str(link))
    assert link.is_symlink()
    assert real.read_text() == panel.to_json()


def test_run_keeps_the_documents_rate_unless_told_otherwise():
    panel = korvex.Panel.from_json(RATED)
    report = panel.run()
    # Five iterations at 50 per second: the last starts 80 ms after the first.
    assert report["iterations"] == 5
    assert report["seconds"] >= 0.079
    fast = panel.run(rate=0)
    assert fast["iterations"] == 5
    with pytest.raises(ValueError):
        panel.run(rate=1e-9)
