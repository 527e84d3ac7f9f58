#pragma once
// The measurement rule of a scrolling chart (the StripChart): the mouse column is a distance
// d = f * (X range) back from the newest value at the right edge (f the fraction of the plot
// width right of the mouse), k = round(d / xSpacing) samples back. The reported X is the value
// at the right edge minus d (not snapped to the sample); below X MinValue nothing can be read.
// Without the button only the pointer is decided. With it every visible plot holding the
// buffer of the display shown (the live ring in yBuffer, the history snapshot in xBuffer)
// reports its sample k back from the start index; the points are collected in wired mode only.
//
// A scrolling chart wires it in with one override, giving what its time base and trace
// drawing use:
//     CursorMeasurement measureCursor(gfx::Point p, bool down) override {
//         return measureStripCursor({*this, plotRectOnWindow(), xSpacing_, historyMode_,
//                                    rightEdgeOffset(), traceStartIndex(), ringLength_,
//                                    wiredMode()}, p, down);
//     }

#include "charts/chart_drawer.h"
#include "charts/cursor_measurement.h"

namespace korvex::charts {

struct StripCursorSource {
    const CChartDrawer& chart; // X axis and plots
    gfx::Rect plotRect;        // in the coordinates of the mouse point
    float xSpacing = 0.0f;
    bool history = false; // the history display: samples from the snapshots, no wrapping
    // X at the right edge less X MinValue: elapsedX live, (scroll position + page - 1) *
    // xSpacing in the history display.
    double rightEdgeOffset = 0.0;
    // The sample at the right edge: newestIndex live, the trace drawing's start position in
    // the history display.
    int startIndex = -1;
    int ringLength = 0;   // live: sample indices wrap below 0 by this much
    bool collect = false; // wired mode
};

CursorMeasurement measureStripCursor(const StripCursorSource& source, gfx::Point point,
                                     bool buttonDown);

} // namespace korvex::charts
