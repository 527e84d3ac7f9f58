#pragma once
// What a chart measures under the mouse: whether a value can be read there, the points to
// report with CursorValue, and how the chart's cursor frame treats them. Each chart has its own
// rule (the Graph searches segments, the Scope picks the sweep position, the StripChart counts
// samples back from the newest); the frame that draws the line and fires the events is shared
// (ChartControl::trackCursor).

#include <vector>

namespace korvex::charts {

struct CursorPoint {
    int plot = 0;
    float x = 0.0f;
    float y = 0.0f;

    friend bool operator==(const CursorPoint&, const CursorPoint&) = default;
};

struct CursorMeasurement {
    // A value can be read here: the press cursor is shown.
    bool measurable = false;
    // With the left button down, the cursor line is drawn at the mouse column.
    bool drawLine = false;
    // The points are stored in the plots' slots and collected into Cursors.
    bool collect = false;
    // Cursors is built and AllCursorsReady fired even when no point was stored (Scope).
    bool announceEmpty = false;
    // Fired with CursorValue in this order (only measured with the left button down).
    std::vector<CursorPoint> points;
};

} // namespace korvex::charts
