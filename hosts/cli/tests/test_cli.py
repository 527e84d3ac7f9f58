"""The korvex program as a user runs it: help, version, exit codes, classes, stored data and
arrays drawn on a Graph. KORVEX_CLI names the program."""

import os
import pathlib
import re
import stat
import subprocess
import sys

import numpy as np
import pytest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[3] / "tests" / "tools"))
import png_pixels  # noqa: E402

KORVEX = os.environ["KORVEX_CLI"]
GRAPH = "KORVEX.GraphCtrl.1"
PLOT0_RED = (255, 0, 0)


def korvex(*args):
    return subprocess.run([KORVEX, *map(str, args)], text=True, capture_output=True, timeout=120)


def ok(*args):
    result = korvex(*args)
    assert result.returncode == 0, result.stderr
    return result


def subcommands():
    listing = ok("--help").stdout.split("Subcommands:", 1)[1]
    return re.findall(r"^\s{2}(\S+)\s", listing, re.MULTILINE)


def test_help_lists_every_subcommand_and_each_has_its_own_help():
    names = subcommands()
    assert {"render", "demo", "classes", "typelib"} <= set(names)
    for name in names:
        result = korvex(name, "--help")
        assert result.returncode == 0, (name, result.stderr)
        assert f"Usage: korvex {name}" in result.stdout, name


def test_version():
    assert re.fullmatch(r"korvex \d+\.\d+\.\d+\n", ok("--version").stdout)


@pytest.mark.parametrize(
    "args, status, message",
    [
        ([], 2, "Subcommands:"),
        (["frobnicate"], 2, "not expected: frobnicate"),
        (["render"], 2, "progid is required"),
        (["render", "KORVEX.LedCtrl"], 2, "needs -o, --save-bag or --save-stream"),
        (["render", "KORVEX.LedCtrl", "--colour", "1", "-o", "x.png"], 2, "--colour"),
        (["render", "KORVEX.LedCtrl", "--size", "0x10", "-o", "x.png"], 2, "WxH"),
        (["render", "KORVEX.LedCtrl", "--set", "Value", "-o", "x.png"], 2, "NAME=VALUE"),
        (["render", GRAPH, "--data", "UpdatePlot(0,", "-o", "x.png"], 2, "Method(arguments)"),
        (["render", GRAPH, "--data", "UpdatePlot(0, 1, @, @y)", "-o", "x.png"], 2, "file name"),
        (["render", GRAPH, "--plot", "first=y.csv", "-o", "x.png"], 2, "PLOT=FILE"),
        (["render", "KORVEX.LedCtrl", "--bag", "a.json", "--stream", "a.bin", "-o", "x.png"], 2,
         "excludes"),
        (["typelib", "extra"], 2, "not expected"),
        (["render", "KORVEX.NoSuchCtrl", "-o", "x.png"], 1, "Class not registered"),
        (["render", "KORVEX.LedCtrl", "--set", "Style=banana", "-o", "x.png"], 1, "Style=banana"),
        (["render", "KORVEX.LedCtrl", "--set", "NoSuchMember=1", "-o", "x.png"], 1, "0x8002"),
        (["render", "KORVEX.LedCtrl", "--bag", "missing.json", "-o", "x.png"], 1,
         "cannot read missing.json: No such file or directory"),
        (["render", GRAPH, "--data", "NoSuchMethod(1)", "-o", "x.png"], 1, "NoSuchMethod"),
        (["render", GRAPH, "--plot", "0=missing.csv", "-o", "x.png"], 1,
         'cannot read "missing.csv": No such file or directory'),
    ],
)
def test_exit_status_and_message(tmp_path, args, status, message):
    result = subprocess.run([KORVEX, *args], text=True, capture_output=True, cwd=tmp_path,
                            timeout=120)
    assert result.returncode == status, result.stderr
    assert message in result.stderr + result.stdout
    assert not (tmp_path / "x.png").exists()


@pytest.mark.parametrize("target, reason", [("no/such/folder/x.png", "No such file or directory"),
                                            (".", "Is a directory"),
                                            ("/dev/full", "No space left on device")])
def test_unwritable_output_names_the_path_and_the_reason(tmp_path, target, reason):
    if target.startswith("/dev/") and not os.path.exists(target):
        pytest.skip(f"no {target}")
    result = subprocess.run([KORVEX, "render", "KORVEX.LedCtrl", "-o", target], text=True,
                            capture_output=True, cwd=tmp_path, timeout=120)
    assert result.returncode == 1
    assert f"korvex render: cannot write {target}: {reason}" in result.stderr
    if target.startswith("/dev/"):  # a failed write never removes what was there
        assert stat.S_ISCHR(os.stat(target).st_mode)


def test_classes_lists_every_creatable_class_and_each_renders(tmp_path):
    lines = ok("classes").stdout.splitlines()
    rows = [line.split(None, 2) for line in lines]
    progids = [row[0] for row in rows]
    assert "KORVEX.LedCtrl" in progids and GRAPH in progids
    assert len(set(progids)) == len(progids)
    led = rows[progids.index("KORVEX.LedCtrl")]
    assert led[1] == "CLedCtrl" and "Led Control" in led[2]
    for progid in progids:
        picture = tmp_path / f"{progid}.png"
        ok("render", progid, "-o", picture)
        assert png_pixels.read_png(picture).width > 0


def test_stored_data_round_trips_through_both_forms(tmp_path):
    # Persisted properties only (Value is run-time state).
    settings = ["--set", "ColorOff=16384", "--set", "Style=1", "--set", "OffLabel.Text=STOP",
                "--set", "OffLabel.Color=16777215", "--set", "Caption=Pump", "--set", "BorderStyle=2"]
    ok("render", "KORVEX.LedCtrl", *settings, "-o", tmp_path / "set.png",
       "--save-bag", tmp_path / "led.json", "--save-stream", tmp_path / "led.bin")
    assert '"Caption": "Pump"' in (tmp_path / "led.json").read_text()
    ok("render", "KORVEX.LedCtrl", "--bag", tmp_path / "led.json", "-o", tmp_path / "bag.png")
    ok("render", "KORVEX.LedCtrl", "--stream", tmp_path / "led.bin", "-o", tmp_path / "stream.png")
    ok("render", "KORVEX.LedCtrl", "-o", tmp_path / "default.png")
    picture = (tmp_path / "set.png").read_bytes()
    assert (tmp_path / "bag.png").read_bytes() == picture
    assert (tmp_path / "stream.png").read_bytes() == picture
    assert (tmp_path / "default.png").read_bytes() != picture
    # Settings given after the stored data still apply.
    ok("render", "KORVEX.LedCtrl", "--bag", tmp_path / "led.json", "--set", "Value=1",
       "-o", tmp_path / "on.png")
    assert (tmp_path / "on.png").read_bytes() != picture


@pytest.mark.parametrize("content", [b"{not json", b"[1, 2]", b'{"ColorOn": "green"}'])
def test_bad_stored_data_is_refused(tmp_path, content):
    bag = tmp_path / "bad.json"
    bag.write_bytes(content)
    result = korvex("render", "KORVEX.LedCtrl", "--bag", bag, "-o", tmp_path / "x.png")
    assert result.returncode == 1
    assert f"cannot load {bag}" in result.stderr
    stream = tmp_path / "bad.bin"
    stream.write_bytes(b"KVXP" + content)
    result = korvex("render", "KORVEX.LedCtrl", "--stream", stream, "-o", tmp_path / "x.png")
    assert result.returncode == 1
    assert f"cannot load {stream}" in result.stderr


def red_rows(path):
    """Rows of a Graph picture that plot 0 crosses from one side of the plot to the other."""
    picture = png_pixels.read_png(path)
    rows = []
    for y in range(picture.height):
        red = sum(picture.pixel(x, y)[:3] == PLOT0_RED for x in range(picture.width))
        if red > picture.width // 2:
            rows.append(y)
    return rows


X_TO_TEN = ["--set", "XAxis.LinearScale.MaxValue=10"]


def test_plot_from_csv_draws_the_curve(tmp_path):
    ok("render", GRAPH, *X_TO_TEN, "-o", tmp_path / "empty.png")
    assert red_rows(tmp_path / "empty.png") == []
    (tmp_path / "high.csv").write_text("x,y\n" + "".join(f"{i},5\n" for i in range(11)))
    (tmp_path / "low.csv").write_text("".join("-5\n" for _ in range(11)))  # y only
    ok("render", GRAPH, *X_TO_TEN, "--plot", f"0={tmp_path / 'high.csv'}", "-o", tmp_path / "high.png")
    ok("render", GRAPH, *X_TO_TEN, "--plot", f"0={tmp_path / 'low.csv'}", "-o", tmp_path / "low.png")
    high, low = red_rows(tmp_path / "high.png"), red_rows(tmp_path / "low.png")
    assert len(high) == 1 and len(low) == 1, (high, low)
    assert high[0] < low[0]  # y = 5 above y = -5


def test_arrays_from_npy_files_through_a_method_call(tmp_path):
    x = np.linspace(0, 10, 50, dtype=np.float32)
    np.save(tmp_path / "x.npy", x)
    np.save(tmp_path / "y.npy", np.full(50, -5.0))  # float64
    np.save(tmp_path / "xy.npy", np.stack([x, np.full(50, 5.0, np.float32)], axis=1))
    ok("render", GRAPH, *X_TO_TEN, "--set", "Plot(0).Visible=true",
       "--data", f"UpdatePlot(0, 50, @{tmp_path / 'x.npy'}, @{tmp_path / 'y.npy'})",
       "-o", tmp_path / "low.png")
    ok("render", GRAPH, *X_TO_TEN, "--set", "Plot(0).Visible=true",
       "--data", f"UpdatePlot(0, 50, @{tmp_path / 'xy.npy'}:0, @{tmp_path / 'xy.npy'}:1)",
       "-o", tmp_path / "high.png")
    ok("render", GRAPH, *X_TO_TEN, "--plot", f"0={tmp_path / 'xy.npy'}", "-o", tmp_path / "plot.png")
    low, high = red_rows(tmp_path / "low.png"), red_rows(tmp_path / "high.png")
    assert len(low) == 1 and len(high) == 1 and high[0] < low[0], (high, low)
    assert (tmp_path / "plot.png").read_bytes() == (tmp_path / "high.png").read_bytes()


def test_refused_arrays_fail_the_command(tmp_path):
    np.save(tmp_path / "y.npy", np.arange(4, dtype=np.float32))
    np.save(tmp_path / "words.npy", np.array(["a", "b"]))
    result = korvex("render", GRAPH, "--data", f"UpdatePlot(0, 0, @{tmp_path / 'y.npy'}, "
                    f"@{tmp_path / 'y.npy'})", "-o", tmp_path / "x.png")
    assert result.returncode == 1 and "UpdatePlot(...) returned false" in result.stderr
    result = korvex("render", GRAPH, "--plot", f"0={tmp_path / 'words.npy'}", "-o", tmp_path / "x.png")
    assert result.returncode == 1 and "element type" in result.stderr
    assert not (tmp_path / "x.png").exists()


def test_method_of_a_sub_object_and_an_array_property(tmp_path):
    # SetAll on the X axis's scale draws what the two property writes draw.
    ok("render", GRAPH, "--data", "XAxis.LinearScale.SetAll(0, 10, 0, 10, false, false)",
       "-o", tmp_path / "call.png")
    ok("render", GRAPH, "--set", "XAxis.LinearScale.MaxValue=10",
       "--set", "XAxis.LinearScale.HighAlarmValue=10", "-o", tmp_path / "set.png")
    assert (tmp_path / "call.png").read_bytes() == (tmp_path / "set.png").read_bytes()
    result = korvex("render", GRAPH, "--data", "XAxis.LinearScale.SetAll(5, 1, 0, 0, false, false)",
                    "-o", tmp_path / "bad.png")
    assert result.returncode == 1 and "SetAll(...)" in result.stderr
    # An array written to a property path.
    np.save(tmp_path / "y.npy", np.full(8, 5.0, np.float32))
    ok("render", "KORVEX.BarMeterCtrl", "--data", f"Value=@{tmp_path / 'y.npy'}",
       "-o", tmp_path / "bar.png")
    ok("render", "KORVEX.BarMeterCtrl", "--set", "Value=5", "-o", tmp_path / "five.png")
    assert (tmp_path / "bar.png").read_bytes() == (tmp_path / "five.png").read_bytes()


@pytest.mark.parametrize("layout", ["float16", "big-endian", "fortran"])
def test_npy_files_in_every_layout_numpy_writes_draw_the_same_curve(tmp_path, layout):
    xy = np.stack([np.arange(11.0), np.full(11, 5.0)], axis=1)
    np.save(tmp_path / "plain.npy", xy.astype(np.float32))
    stored = {"float16": xy.astype(np.float16), "big-endian": xy.astype(">f8"),
              "fortran": np.asfortranarray(xy)}[layout]
    np.save(tmp_path / "other.npy", stored)
    ok("render", GRAPH, *X_TO_TEN, "--plot", f"0={tmp_path / 'plain.npy'}", "-o", tmp_path / "a.png")
    ok("render", GRAPH, *X_TO_TEN, "--plot", f"0={tmp_path / 'other.npy'}", "-o", tmp_path / "b.png")
    assert (tmp_path / "a.png").read_bytes() == (tmp_path / "b.png").read_bytes()


def test_standard_input_feeds_a_plot_and_unreadable_files_say_what_they_are(tmp_path):
    rows = "x,y\n" + "".join(f"{i},5\n" for i in range(11))
    (tmp_path / "high.csv").write_text(rows)
    ok("render", GRAPH, *X_TO_TEN, "--plot", f"0={tmp_path / 'high.csv'}", "-o", tmp_path / "a.png")
    piped = subprocess.run([KORVEX, "render", GRAPH, *X_TO_TEN, "--plot", "0=-", "-o",
                            str(tmp_path / "b.png")], input=rows, text=True, capture_output=True,
                           timeout=120)
    assert piped.returncode == 0, piped.stderr
    assert (tmp_path / "a.png").read_bytes() == (tmp_path / "b.png").read_bytes()

    np.savez(tmp_path / "two.npz", x=np.arange(3), y=np.arange(3))
    result = korvex("render", GRAPH, "--plot", f"0={tmp_path / 'two.npz'}", "-o", tmp_path / "c.png")
    assert result.returncode == 1
    assert result.stderr.startswith("korvex render: ")
    assert "zip archive" in result.stderr and "not numbers" not in result.stderr
    assert result.stderr.count("two.npz") == 1, result.stderr


@pytest.mark.skipif(not os.path.exists("/dev/full"), reason="no /dev/full")
def test_a_failed_write_to_standard_output_fails_with_the_reason():
    with open("/dev/full", "w") as full:
        result = subprocess.run([KORVEX, "typelib"], stdout=full, stderr=subprocess.PIPE,
                                text=True, timeout=120)
    assert result.returncode == 1
    assert result.stderr.startswith("korvex typelib: cannot write standard output: ")
