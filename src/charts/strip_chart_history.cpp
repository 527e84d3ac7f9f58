// CStripChartCtrl: the live and the history display ("Historical replay").
#include "charts/strip_chart.h"

#include "core/automation/error.h"
#include "core/window/window.h"
#include "resources/string_table.h"

#include <algorithm>
#include <new>

namespace korvex::charts {

using namespace window;

namespace {

// The count of values taken in is 64-bit, the scroll bar's fields are int: a very long run
// saturates at the limit instead of wrapping negative.
int clampToInt(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

} // namespace

// True means the requested mode is in force, also when it already was. A missing window or an
// unfilled live window refuses the switch and changes nothing. Running out of memory for the
// snapshots is reported, but the history mode stays on.
bool CStripChartCtrl::SetDisplayMode(bool history) {
    if (history == historyMode_) return true;
    Window* w = window();
    if (w == nullptr) return false;
    // Nothing to look back on before the live window has been filled.
    if (history && !ring_.visibleWindowFilled()) return false;

    historyMode_ = history;
    const StyleBits style = w->style();
    w->setWindowLong(
        GWL_STYLE, static_cast<std::int32_t>(
                       history ? style | WS_HSCROLL : style & ~static_cast<StyleBits>(WS_HSCROLL)));
    // Windows caches the frame, so the changed WS_HSCROLL takes effect only with SWP_FRAMECHANGED.
    w->setWindowPos(HWND_TOP, 0, 0, 0, 0,
                    SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED |
                        SWP_SHOWWINDOW);
    if (!history) {
        dropSnapshots();
        return true;
    }
    // The history display cannot be disabled.
    if (!enabled()) setEnabled(true);
    // Taken from the ring, as the new scroll bar has no range yet; the thumb starts at the newest
    // values.
    ScrollInfo info = scrollRangeOfRing();
    info.mask = SIF_RANGE | SIF_PAGE | SIF_POS;
    w->setScrollInfo(SB_HORZ, info, true);
    if (!takeSnapshots())
        report(resources::kMsgMemory, automation::CTL_E_OUTOFMEMORY, automation::E_OUTOFMEMORY);
    return true;
}

// A refused switch is ignored here, and the alarm is disarmed in either case.
void CStripChartCtrl::setHistoryMode(bool history) {
    SetDisplayMode(history);
    alarm().disarm();
}

// In the history mode the scroll bar itself holds the position; the ring's range stands in when it
// cannot be read.
ScrollInfo CStripChartCtrl::historyScrollInfo() const {
    ScrollInfo info;
    if (historyMode_ && window() != nullptr && window()->getScrollInfo(SB_HORZ, info)) return info;
    return scrollRangeOfRing();
}

ScrollInfo CStripChartCtrl::scrollRangeOfRing() const {
    ScrollInfo info;
    // The range of the values taken in, the page of the live window, at the newest values.
    const std::int64_t last = ring_.takenCount() - 1;
    info.max = clampToInt(last);
    info.min = last >= ring_.length() ? clampToInt(last - ring_.length()) : 0;
    info.page = static_cast<unsigned>(std::max(ring_.visibleCount(), 0));
    // With a ring of 100, 60 values taken in and 20 visible, max is 59, min 0, page 20 and pos 40.
    info.pos = std::max(info.min, clampToInt(last - info.page + 1));
    return info;
}

double CStripChartCtrl::rightEdgeOffset() const {
    if (!historyMode_) return ring_.elapsedX();
    const ScrollInfo info = historyScrollInfo();
    // The last value on the page sets the edge: pos 40, page 20 and spacing 0.5 give 59 * 0.5 =
    // 29.5.
    return (static_cast<double>(info.pos) + info.page - 1.0) * xSpacing();
}

// Live, this is a position in the ring, or kEmpty, which DrawTraces() rejects. In history it is a
// position in the ordered snapshot: subtracting min turns the value's number into an index, held
// within the ring.
std::int32_t CStripChartCtrl::traceStartIndex() const {
    if (!historyMode_) return ring_.newestIndex();
    const ScrollInfo info = historyScrollInfo();
    const std::int64_t start = static_cast<std::int64_t>(info.pos) + info.page - 1 - info.min;
    const std::int64_t highest = std::min<std::int64_t>(info.max, ring_.length() - 1);
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(start, 0, std::max<std::int64_t>(highest, 0)));
}

// The ordered copy goes into the X buffer, which the history display draws; the Y buffer stays the
// ring that updates write to. A plot that fails does not stop the others.
bool CStripChartCtrl::takeSnapshots() {
    bool all = true;
    for (Ref<CPlot>& p : plots_) {
        const std::span<const float> ring = p->yBuffer();
        if (ring.size() != static_cast<std::size_t>(ring_.length())) continue;
        try {
            std::vector<float> live(ring.begin(), ring.end());
            p->replaceBuffers(p->pointCount(), ring_.snapshot(ring), std::move(live));
        } catch (const std::bad_alloc&) {
            all = false;
        }
    }
    return all;
}

void CStripChartCtrl::dropSnapshots() {
    for (Ref<CPlot>& p : plots_) {
        if (p->xBuffer().empty()) continue;
        const std::span<const float> ring = p->yBuffer();
        p->replaceBuffers(p->pointCount(), {}, std::vector<float>(ring.begin(), ring.end()));
    }
}

} // namespace korvex::charts
