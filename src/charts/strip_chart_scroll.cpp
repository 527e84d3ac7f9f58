// CStripChartCtrl: scrolling the history display with its scroll bar and with Alt keys.
#include "charts/strip_chart.h"

#include "core/window/virtual_keys.h"
#include "core/window/window.h"

#include <algorithm>

namespace korvex::charts {

using namespace window;

// The messages handled here still go on to the base class.
bool CStripChartCtrl::onMessage(const Message& message) {
    switch (message.id) {
    case WM_HSCROLL:
        if (historyMode_) scrollHistory(message.scrollCode());
        break;
    case WM_SYSKEYDOWN:
        if (historyMode_) postScrollForKey(message.virtualKey());
        break;
    case WM_ENABLE:
        // The history display stays enabled.
        if (message.wParam == 0 && historyMode_) setEnabled(true);
        break;
    default:
        break;
    }
    return SampledChartControl::onMessage(message);
}

// SB_THUMBPOSITION is ignored because SB_THUMBTRACK has already followed the drag, and
// SB_ENDSCROLL moves nothing. The strip is redrawn only if the position really changes.
void CStripChartCtrl::scrollHistory(int code) {
    Window* w = window();
    if (w == nullptr || code == SB_ENDSCROLL || code == SB_THUMBPOSITION) return;
    ScrollInfo info;
    info.mask = SIF_ALL;
    if (!w->getScrollInfo(SB_HORZ, info)) return;
    const std::int64_t page = info.page;
    // The thumb covers a whole page: with max 59 and page 20 the last position is 40, which shows
    // values 40 to 59.
    const std::int64_t maxPos = info.max - page + 1;
    std::int64_t pos = info.pos;
    switch (code) {
    case SB_LINELEFT:
        pos -= 1;
        break;
    case SB_LINERIGHT:
        pos += 1;
        break;
    case SB_PAGELEFT:
        pos -= page;
        break;
    case SB_PAGERIGHT:
        pos += page;
        break;
    case SB_THUMBTRACK:
        // Read from the scroll bar, since WM_HSCROLL itself carries only 16 bits of position.
        pos = info.trackPos;
        break;
    case SB_LEFT:
        pos = info.min;
        break;
    case SB_RIGHT:
        pos = maxPos;
        break;
    default:
        return;
    }
    // A page larger than the range would put maxPos below min, and std::clamp needs its bounds in
    // order.
    pos = std::clamp<std::int64_t>(pos, info.min, std::max<std::int64_t>(maxPos, info.min));
    if (pos == info.pos) return;
    w->setScrollPos(SB_HORZ, static_cast<int>(pos), true);
    redrawStripArea();
}

// Keys are turned into scroll codes and posted as WM_HSCROLL, so they take the same path and
// limits as the scroll bar. Other keys post nothing.
void CStripChartCtrl::postScrollForKey(int virtualKey) {
    int code = -1;
    switch (virtualKey) {
    case VK_PRIOR:
        code = SB_PAGELEFT;
        break;
    case VK_NEXT:
        code = SB_PAGERIGHT;
        break;
    case VK_END:
        code = SB_RIGHT;
        break;
    case VK_HOME:
        code = SB_LEFT;
        break;
    case VK_LEFT:
    case VK_DOWN:
        code = SB_LINELEFT;
        break;
    case VK_UP:
    case VK_RIGHT:
        code = SB_LINERIGHT;
        break;
    default:
        return;
    }
    if (window() != nullptr) window()->postMessage(WM_HSCROLL, makeWParam(code, 0), 0);
}

} // namespace korvex::charts
