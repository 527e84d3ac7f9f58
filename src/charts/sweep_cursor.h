#pragma once
// The measurement rule of a sweeping chart (the Scope): the mouse column picks the nearest
// sweep position k; the position can be read when the current sweep has reached it
// (k <= writePosition). With the left button down every visible plot with a sweep buffer
// reports (k * xSpacing + X MinValue, its value at position k), and the points are always
// collected, AllCursorsReady firing even when no plot reported.
//
// A sweeping chart wires it in with one override:
//     CursorMeasurement measureCursor(gfx::Point p, bool down) override {
//         return measureSweepCursor({*this, plotRectOnWindow(), xSpacing_, writePosition_},
//                                   p, down);
//     }

#include "charts/chart_drawer.h"
#include "charts/cursor_measurement.h"

namespace korvex::charts {

struct SweepCursorSource {
    const CChartDrawer& chart; // X axis and plots; each plot's sweep buffer is its yBuffer
    gfx::Rect plotRect;        // in the coordinates of the mouse point
    float xSpacing = 0.0f;     // X distance between sweep positions
    int writePosition = 0;     // last position written in the current sweep
};

CursorMeasurement measureSweepCursor(const SweepCursorSource& source, gfx::Point point,
                                     bool buttonDown);

} // namespace korvex::charts
