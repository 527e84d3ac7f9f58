"""korvex render --page N: a control's property frame with page N shown."""

import os
import pathlib
import subprocess
import sys

import pytest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[3] / "tests" / "tools"))
import png_pixels  # noqa: E402

KORVEX = os.environ["KORVEX_CLI"]
BUTTON_FACE = (192, 192, 192, 255)
WINDOW = (255, 255, 255, 255)


def korvex(*args):
    return subprocess.run([KORVEX, *map(str, args)], text=True, capture_output=True, timeout=120)


def test_a_page_is_drawn_in_its_frame_after_the_settings(tmp_path):
    control_png, page_png = tmp_path / "knob.png", tmp_path / "general.png"
    assert korvex("render", "KORVEX.KnobCtrl", "-o", control_png).returncode == 0
    result = korvex("render", "KORVEX.KnobCtrl", "--set", "Caption=Pump", "--page", 0,
                    "-o", page_png)
    assert result.returncode == 0, result.stderr
    control = png_pixels.read_png(control_png)
    page = png_pixels.read_png(page_png)
    # A frame, wider than the control, in the button face with a white caption edit.
    assert page.width > control.width and page.height > 200
    assert page.pixel(2, 2) == BUTTON_FACE
    whites = sum(page.pixel(x, y) == WINDOW for y in range(page.height) for x in range(page.width))
    assert whites > 500


def test_every_page_of_a_strip_chart_and_none_beyond(tmp_path):
    sizes = set()
    for n in range(7):
        out = tmp_path / f"page{n}.png"
        result = korvex("render", "KORVEX.StripChartCtrl.1", "--page", n, "-o", out)
        assert result.returncode == 0, (n, result.stderr)
        picture = png_pixels.read_png(out)
        sizes.add((picture.width, picture.height))
    assert len(sizes) == 1  # one frame, whichever page is shown

    result = korvex("render", "KORVEX.StripChartCtrl.1", "--page", 7, "-o", tmp_path / "x.png")
    assert result.returncode == 1
    assert "7 property pages (0 to 6)" in result.stderr


@pytest.mark.parametrize("args", [["--page", "-1"], ["--page", "x"], ["--page", "1", "--window"]])
def test_bad_page_arguments_are_usage_errors(tmp_path, args):
    result = korvex("render", "KORVEX.LedCtrl", *args, "-o", tmp_path / "x.png")
    assert result.returncode == 2, result.stderr
