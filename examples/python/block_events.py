"""A Led run as a dataflow block: every value written runs the block, and a handler object
gets its events by name. Then the FFT block turns a sine into its spectrum.

    python3 block_events.py
"""

import numpy as np

import korvex


class LampEvents:
    """Methods named after the Led's events (see korvex.LedEvents in the stubs)."""

    def __init__(self):
        self.seen = []

    def RunBlock(self):
        self.seen.append("RunBlock")

    def DataTrue(self, nGroup):
        self.seen.append("DataTrue(%d)" % nGroup)

    def DataFalse(self, nGroup):
        self.seen.append("DataFalse(%d)" % nGroup)


def main() -> None:
    with korvex.Container() as c:
        lamp = c.create("KORVEX.LedCtrl", name="Alarm")
        events = LampEvents()
        lamp.connect(events)
        lamp.InvalidProperty = 6  # wired: writes of Value run the block
        for value in (True, False, True):
            lamp.Value = value
        print("lamp events:", ", ".join(events.seen))
        assert events.seen.count("RunBlock") == 3

        fft = c.create("KVX.FFTCtrl.1", name="Spectrum")
        x = np.sin(2 * np.pi * 8 * np.arange(64) / 64).astype(np.float32)
        fft.Value = x
        spectrum = np.asarray(fft.Operate())  # the packed real spectrum: F[k] at 2k, 2k + 1
        strongest = int(np.argmax(np.abs(spectrum[2:]))) // 2 + 1
        print("strongest harmonic of the FFT block's output:", strongest)
        assert strongest == 8


if __name__ == "__main__":
    main()
