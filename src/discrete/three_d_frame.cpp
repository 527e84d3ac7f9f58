/*
 * Implements a captioned frame with an optional inner border: its interface tables, two
 * range-checked properties, loading and drawing. Each setter refuses a bad value before changing
 * anything, whereas afterLoad replaces bad stored values with usable ones. Painting reads both
 * properties and the caption, and records the inner border's rectangle for later queries. The
 * class description and the tables are built once on first use and shared by the instances.
 */
#include "discrete/three_d_frame.h"

#include "core/automation/member_table.h"
#include "core/gfx/font.h"
#include "core/gfx/surface.h"
#include "core/gfx/system_colors.h"
#include "resources/discrete_strings.h"
#include "resources/string_table.h"

#include <algorithm>
#include <cstdlib>

namespace korvex::discrete {

using namespace automation;
using namespace gfx;

namespace {

// Both the class description and the member table use this mask, so the stock properties the
// control supports and those it publishes stay in step.
constexpr unsigned kFrameStock = control::kStockBackColor | control::kStockForeColor |
                                 control::kStockCaption | control::kStockFont |
                                 control::kStockBorderStyle;

// The stock rows of the frame: no DoClick and no Refresh.
std::vector<MemberInfo> frameStockMembers() {
    std::vector<MemberInfo> rows = control::stock::members(kFrameStock, "Caption color");
    std::erase_if(rows, [](const MemberInfo& m) {
        return m.dispid == control::DISPID_DOCLICK || m.dispid == control::DISPID_REFRESH;
    });
    return rows;
}

// Bottom alignment only works together with DT_SINGLELINE, so each case carries it. Left and top
// are the zero flags, which is why the top-left case adds nothing. The default case serves
// kTopCenter.
unsigned captionFlags(std::int16_t position) {
    switch (position) {
    case CThreeDframeCtrl::kTopLeft: return DT_SINGLELINE;
    case CThreeDframeCtrl::kTopRight: return DT_SINGLELINE | DT_RIGHT;
    case CThreeDframeCtrl::kBottomLeft: return DT_SINGLELINE | DT_BOTTOM;
    case CThreeDframeCtrl::kBottomCenter: return DT_SINGLELINE | DT_BOTTOM | DT_CENTER;
    case CThreeDframeCtrl::kBottomRight: return DT_SINGLELINE | DT_BOTTOM | DT_RIGHT;
    default: return DT_SINGLELINE | DT_CENTER;
    }
}

} // namespace

// At 96 dots per inch a pixel is 15 twips, so 1500 by 750 twips is 100 by 50 pixels.
const control::ControlClass& CThreeDframeCtrl::frameClass() {
    // The platform's default extent: 100 x 50 pixels.
    static const control::ControlClass info{
        .name = "ThreeDframe",
        .defaultWidthTwips = 1500,
        .defaultHeightTwips = 750,
        .helpContext = 0,
        .aboutDialogId = 205,
        .userTypeNameId = 2,
        .stock = kFrameStock,
    };
    return info;
}

const InterfaceInfo& CThreeDframeCtrl::frameInterface() {
    using F = CThreeDframeCtrl;
    // The numbers 1 and 2 must equal kDispCaptionPosition and kDispInsideBorder, because the
    // setters announce changes under those constants.
    static const InterfaceInfo info =
        MemberTable<F>("_DThreeDframe", "Dispatch interface for Korvex ThreeDframe Control")
            .property(1, "CaptionPosition", types::kShort, &F::captionPosition,
                      &F::setCaptionPosition,
                      "0=Top left, 1=Top center, 2=Top right, 3=Bottom left, 4=Bottom center, "
                      "5=Bottom right").bindable()
            .property(2, "InsideBorder", types::kShort, &F::insideBorder, &F::setInsideBorder,
                      "0=none, 1=bumped, 2=etched, 3=raised, 4=sunken").bindable()
            .members(frameStockMembers())
            .build();
    return info;
}

const EventInterfaceInfo& CThreeDframeCtrl::frameEvents() {
    static const EventInterfaceInfo info =
        EventTable("_DThreeDframeEvents", "Event interface for Korvex ThreeDframe Control").build();
    return info;
}

const InterfaceInfo& CThreeDframeCtrl::interfaceInfo() const { return frameInterface(); }
const EventInterfaceInfo& CThreeDframeCtrl::eventInfo() const { return frameEvents(); }

CThreeDframeCtrl::CThreeDframeCtrl() : ControlBase(frameClass()) {}

// A refused position leaves the control untouched. The change is announced last, so a listener
// that reads the property back gets the new value. Writing the current value again still repaints
// and marks the control modified.
void CThreeDframeCtrl::setCaptionPosition(std::int16_t position) {
    if (!accept(position >= 0 && position <= 5, resources::kMsgCaptionPosition)) return;
    captionPosition_ = position;
    invalidateControl();
    setModifiedFlag();
    boundPropertyChanged(kDispCaptionPosition);
}

void CThreeDframeCtrl::setInsideBorder(std::int16_t border) {
    if (!accept(border >= 0 && border <= 4, resources::kMsgBorderStyle)) return;
    insideBorder_ = border;
    invalidateControl();
    setModifiedFlag();
    boundPropertyChanged(kDispInsideBorder);
}

// The string ids must follow the order of the enum: kBottomLeft, 3, loads string 64 + 3 = 67. The
// setter and afterLoad keep the position within the six strings.
std::string CThreeDframeCtrl::captionPositionDisplayString() const {
    return std::string(resources::loadString(resources::kStrCaptionPositionTopLeft +
                                             static_cast<unsigned>(captionPosition_)));
}

std::string CThreeDframeCtrl::insideBorderDisplayString() const {
    return std::string(resources::loadString(resources::kStrInsideBorderNone +
                                             static_cast<unsigned>(insideBorder_)));
}

std::vector<std::string> CThreeDframeCtrl::propertyPages() const {
    return {"Korvex.CPropPageGeneral", "THREEDFRAME.ThreeDframePropPage.1"};
}

// Returning false without calling the base class keeps the base's message handling, and the events
// it would fire, out of the frame.
bool CThreeDframeCtrl::onMessage(const window::Message& /*message*/) { return false; }

// --- persistence ---

void CThreeDframeCtrl::exchangeProperties(persist::PropertyExchange& px) {
    // These defaults equal the member initializers, so a store that lacks either property loads
    // like a new frame.
    px.exchangeShort("CaptionPosition", captionPosition_, kTopCenter);
    px.exchangeShort("InsideBorder", insideBorder_, kBorderNone);
}

void CThreeDframeCtrl::afterLoad() {
    // Out-of-range stored values (too large, and negative ones) take the usual ones.
    if (captionPosition_ < 0 || captionPosition_ >= 6) captionPosition_ = kTopCenter;
    if (borderStyle() < 0 || borderStyle() >= 5) correctBorderStyle(1);
    // A bad stored border becomes a bump, although an absent one loads as none: a stored 7 gives
    // 1, a missing value gives 0.
    if (insideBorder_ < 0 || insideBorder_ >= 5) insideBorder_ = kBorderBump;
}

// --- drawing ---

int CThreeDframeCtrl::drawCaption(Surface& /*memory*/, const Rect& /*r*/) { return 0; }

void CThreeDframeCtrl::drawContent(Surface& memory, const Rect& /*content*/, const Rect& bounds) {
    // The memory surface starts at the origin, so only the size of the bounds matters. The whole
    // control is used instead of the content rectangle.
    const Rect r{0, 0, bounds.width(), bounds.height()};
    memory.setBkMode(TRANSPARENT);
    int k = 0;
    if (!caption().empty()) {
        const FontDescription& font = fontHolder().description();
        const FontPtr previous = memory.selectFont(Font::create(font));
        // The font height can be negative, the usual form for a character height, hence the
        // absolute value. Without a caption k stays 0.
        k = std::abs(logFontHeightFromPoints(font.sizePoints));
        memory.setTextColor(translateColor(foreColor()));
        memory.drawText(caption(), r, captionFlags(captionPosition_));
        memory.selectFont(previous);
    }
    // Clearing this before the early return keeps a rectangle from an earlier paint from outliving
    // its border.
    insideBorderRect_ = {};
    if (insideBorder_ == kBorderNone) return;
    // The caption lies in the band between the outer edge and the inner border.
    const Rect b = r.inflate(-(k + 3), -(k + 3));
    // The inset is the same on all four sides, so moving the caption does not move the border. A
    // 12-pixel caption insets it by 15 pixels, no caption by 3.
    insideBorderRect_ = b;
    switch (insideBorder_) {
    case kBorderBump:
        memory.drawEdge(b, EDGE_RAISED, BF_RECT);
        // Each edge is 2 pixels wide, so the sunken one starts exactly where the raised one ends
        // and together they form a ridge.
        memory.drawEdge(b.inflate(-2, -2), EDGE_SUNKEN, BF_RECT);
        break;
    case kBorderEtched: memory.drawEdge(b, EDGE_ETCHED, BF_RECT); break;
    case kBorderRaised: memory.drawEdge(b, EDGE_RAISED, BF_RECT); break;
    // Only kBorderSunken is left here, since none has already returned.
    default: memory.drawEdge(b, EDGE_SUNKEN, BF_RECT); break;
    }
}

} // namespace korvex::discrete
