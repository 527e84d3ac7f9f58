#pragma once
// The running time axis of the StripChart, shared by its X axis labels and its X grid. The
// right edge of the plot stands for X MinValue + R (R: the X distance the data has run, or the
// scroll position's in the history display). The major grid is anchored so that the column
// right - width * frac(R / range) carries X MinValue + whole(R / range) * range; from there the
// columns step left by width / intervals (the values by range / intervals) until the column,
// rounded, is at or left of the left edge. Drawing then walks right from that first column.

namespace korvex::charts {

struct TimeGrid {
    double column = 0.0;     // first column, at or left of the left edge
    double value = 0.0;      // the X value at that column
    double columnStep = 0.0; // pixels per major interval
    double valueStep = 0.0;  // X units per major interval
};

TimeGrid anchorTimeGrid(double rightOffset, double xMin, double range, int left, int right,
                        int intervals);

} // namespace korvex::charts
