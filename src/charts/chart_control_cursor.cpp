// ChartControl: the measurement cursor's frame, shared by the three charts: the mouse
// handlers, the cursor line on the window, the CursorValue and AllCursorsReady events and the
// mouse pointer over the plot area.
#include "charts/chart_control.h"

#include "core/gfx/surface.h"
#include "core/window/desktop.h"
#include "core/window/window.h"
#include "resources/cursors.h"

#include <array>

namespace korvex::charts {

using namespace window;

bool ChartControl::onMessage(const Message& message) {
    switch (message.id) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: {
        // The stock MouseDown / MouseMove / MouseUp first; their sinks may release the control.
        automation::Ref<automation::Dispatch> self(this);
        const bool handled = BlockControl::onMessage(message);
        if (window() == nullptr) return handled;
        const bool inPlot = plotRectOnWindow().contains(message.point());
        // Holding the mouse keeps the cursor until the button is released, also outside.
        if (message.id == WM_LBUTTONDOWN && inPlot) window()->setCapture();
        trackCursor(message.keyState(), message.point());
        if (message.id == WM_LBUTTONUP && window() != nullptr && window()->hasCapture())
            window()->desktop().releaseCapture();
        return handled;
    }
    case WM_SETCURSOR:
        if (window() == nullptr || message.hitTest() != HTCLIENT) break;
        window()->desktop().setCursor(cursor_.pressCursorShown() ? resources::pressCursor()
                                                                 : Cursor::arrow());
        return true;
    case WM_DESTROY:
        cursor_.forgetLine();
        break;
    default:
        break;
    }
    return BlockControl::onMessage(message);
}

void ChartControl::onPaint(gfx::Surface& surface, const gfx::Rect& invalid) {
    // The paint covers only the update region: taking the whole line off first keeps the
    // pixels outside it right.
    Window* w = window();
    if (w != nullptr && cursor_.lineShown()) {
        gfx::Surface dc = w->getDC();
        cursor_.invertShownLine(dc);
    }
    BlockControl::onPaint(surface, invalid);
    if (w != nullptr && window() == w && cursor_.lineShown()) {
        // The plot rectangle may have moved with the layout: the line stays only inside it.
        const gfx::Rect plot = plotRectOnWindow();
        const int column = cursor_.lineColumn();
        cursor_.forgetLine();
        if (column >= plot.left && column < plot.right) {
            gfx::Surface dc = w->getDC();
            cursor_.drawLine(dc, column, plot);
        }
    }
}

void ChartControl::onWindowCreated() {
    // A line on a window the control no longer has is not on this one.
    cursor_.forgetLine();
}

CursorMeasurement ChartControl::measureCursor(gfx::Point /*point*/, bool /*buttonDown*/) {
    return {};
}

void ChartControl::removeCursorLine() {
    Window* w = window();
    if (w != nullptr && cursor_.lineShown()) {
        gfx::Surface dc = w->getDC();
        cursor_.invertShownLine(dc);
    }
    cursor_.forgetLine();
}

void ChartControl::remeasureCursorLater() {
    const int column = cursor_.lineColumn();
    if (column == MeasurementCursor::kNoLine) return;
    removeCursorLine();
    if (window() != nullptr)
        window()->postMessage(WM_MOUSEMOVE, MK_LBUTTON,
                              makeLParam(column, plotRectOnWindow().top + 4));
}

void ChartControl::trackCursor(unsigned keyState, gfx::Point point) {
    // CursorValue and AllCursorsReady sinks may release the control or take its window.
    automation::Ref<automation::Dispatch> self(this);
    removeCursorLine();
    const gfx::Rect plot = plotRectOnWindow();
    const auto showPointer = [this](bool press) {
        cursor_.setPressCursorShown(press);
        Window* w = window();
        if (w == nullptr) return;
        // A posted move (the StripChart's) must not change the pointer elsewhere on the screen.
        Desktop& desktop = w->desktop();
        if (!w->hasCapture() && !w->clientRectOnScreen().contains(desktop.cursorPos())) return;
        desktop.setCursor(press ? resources::pressCursor() : Cursor::arrow());
    };
    if (window() == nullptr || !plot.contains(point)) {
        showPointer(false);
        return;
    }
    const bool buttonDown = (keyState & MK_LBUTTON) != 0;
    const CursorMeasurement m = measureCursor(point, buttonDown);
    if (buttonDown && m.drawLine) {
        gfx::Surface dc = window()->getDC();
        cursor_.drawLine(dc, point.x, plot);
    }
    cursor_.beginCollection();
    for (const CursorPoint& p : m.points) {
        automation::Variant x(p.x);
        automation::Variant y(p.y);
        std::array<automation::Variant, 3> args{
            automation::Variant(static_cast<std::int16_t>(p.plot)), automation::Variant::byRef(x),
            automation::Variant::byRef(y)};
        deliver(kCursorValue, args);
        if (m.collect) cursor_.store(p);
    }
    if (m.collect && (cursor_.collectedCount() > 0 || m.announceEmpty)) {
        cursor_.publish();
        fire(kAllCursorsReady, std::int32_t{0});
    }
    showPointer(m.measurable);
}

} // namespace korvex::charts
