"""A strip chart recorder: a StripChart takes one value per tick from a noisy sine, a DVM shows
the latest value, and both are written as PNG files.

    python3 strip_chart_recorder.py OUTPUT_DIR
"""

import sys
from pathlib import Path

import numpy as np

import korvex


def main(out: Path) -> None:
    rng = np.random.default_rng(7)
    with korvex.Container() as panel:
        chart = panel.create("KORVEX.StripChartCtrl.1", name="Recorder")
        meter = panel.create("KORVEX.DVMCtrl", name="Latest")
        chart.XSpacing = 0.01
        chart.Plot(0).Visible = True
        chart.Plot(0).Color = "#0060c0"  # colours also as "#rrggbb" or (r, g, b)
        meter.Unit = "V"
        for t in np.arange(150) * 0.05:
            value = np.float32(6 * np.sin(t) + rng.normal(0, 0.3))
            chart.UpdatePlot(0, 1, np.array([value], dtype=np.float32))
            chart.DrawPlots()
            meter.Value = float(value)
        chart.save(out / "strip_chart.png")
        meter.save(out / "dvm.png")
        print("last value %.3f V; wrote %s" % (meter.Value, ", ".join(
            str(out / name) for name in ("strip_chart.png", "dvm.png"))))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: strip_chart_recorder.py OUTPUT_DIR")
    main(Path(sys.argv[1]))
