/*
 * Edits the tick counts, pens and grids of the selected axis, running the same code over a table
 * of two groups, major and minor. Pen and count live on the tick objects, the grid switches on the
 * axis. While the user edits, onFieldChanged keeps width and style compatible by resetting one
 * when the other is chosen. Applying checks both counts before it writes to either tick.
 */
#include "pages/axes_tick_page.h"

namespace korvex::pages {

using namespace resources;

namespace {

constexpr DispId kPenStyle = 1, kPenWidth = 2, kPenColor = 3, kNumOfTicks = 4;
constexpr DispId kScaleLog = 9;
// Ids count per object: 4 here is asked of the axis, while kNumOfTicks, also 4, is asked of a
// tick.
constexpr DispId kShowMajorGrid = 4, kShowMinorGrid = 5;
constexpr int kSolid = 0;

// The fields of one tick group.
struct TickGroup {
    bool major;
    int count, spin, width, color, grid, style;
};
// Major comes first; applyAxis uses the same index for its counts.
constexpr TickGroup kGroups[] = {
    {true, kIdMajorCount, kIdMajorSpin, kIdMajorWidth, kIdMajorColor, kIdMajorGrid, kIdMajorStyle},
    {false, kIdMinorCount, kIdMinorSpin, kIdMinorWidth, kIdMinorColor, kIdMinorGrid,
     kIdMinorStyle},
};

} // namespace

CGraphTickPropPage::CGraphTickPropPage()
    : CGraphPropPageBase("CGraphTickPropPage", kCapAxesTicks, axesTickDialog(), kSlotTicks) {}

void CGraphTickPropPage::onInitDialog() {
    CGraphPropPageBase::onInitDialog();
    for (const TickGroup& g : kGroups) {
        setEntries(g.width, {"1", "2", "3", "4"});
        setEntries(g.style, {"Solid", "Dash", "Dot", "Dash dot", "Dash dot dot"}, {0, 1, 2, 3, 4});
        fieldRef(g.spin).rangeMin = 0;
        // Limits the spin button only; a typed count is accepted up to 255 when applied.
        fieldRef(g.spin).rangeMax = 64;
        setLimit(g.count, 3);
    }
}

void CGraphTickPropPage::loadAxis() {
    Ref<Dispatch> edited = axis();
    const bool log = readBool(*axisScale(), kScaleLog);
    for (const TickGroup& g : kGroups) {
        Ref<Dispatch> tick = axisTick(g.major);
        showText(g.count, std::to_string(readLong(*tick, kNumOfTicks)));
        // A disabled count is neither checked nor written by applyAxis.
        enable(g.count, !log);
        const int style = readLong(*tick, kPenStyle);
        showSelectionByData(g.style, style);
        // Entry 0 is width 1, so a solid pen of width 3 selects entry 2. A styled pen shows width
        // 1 whatever width is stored.
        showSelection(g.width, style == kSolid ? readLong(*tick, kPenWidth) - 1 : 0);
        loadColor(g.color, readColor(*tick, kPenColor));
        showCheck(g.grid, readBool(*edited, g.major ? kShowMajorGrid : kShowMinorGrid));
        // The style can be chosen only while the group's grid is on, so the grid check must be
        // shown first.
        enable(g.style, field(g.grid).checked);
    }
}

void CGraphTickPropPage::onFieldChanged(int id) {
    CGraphPropPageBase::onFieldChanged(id);
    for (const TickGroup& g : kGroups) {
        // Entry 0, width 1, goes with each style, so only a wider pen forces solid.
        if (id == g.width && field(g.width).selection > 0)
            showSelectionByData(g.style, kSolid);
        else if (id == g.style && field(g.style).selectedData() > kSolid)
            showSelection(g.width, 0);
        else if (id == g.grid)
            enable(g.style, field(g.grid).checked);
    }
}

bool CGraphTickPropPage::applyAxis() {
    std::optional<int> counts[2];
    for (int i = 0; i < 2; ++i) {
        const TickGroup& g = kGroups[i];
        // A disabled field leaves its count empty, which skips the write below.
        if (field(g.count).enabled && !(counts[i] = intField(g.count, 0, 255))) return false;
    }
    for (int i = 0; i < 2; ++i) {
        const TickGroup& g = kGroups[i];
        Ref<Dispatch> tick = axisTick(g.major);
        // A logarithmic scale fixes the counts by its decades.
        if (counts[i]) tick->put(kNumOfTicks, static_cast<std::int16_t>(*counts[i]));
        // A negative selection means nothing is chosen, and the stored width stays.
        if (field(g.width).selection >= 0)
            tick->put(kPenWidth, static_cast<std::int16_t>(field(g.width).selection + 1));
        tick->put(kPenColor, colorOf(g.color));
        if (field(g.style).selectedData() >= 0)
            tick->put(kPenStyle, static_cast<std::int16_t>(field(g.style).selectedData()));
    }
    Ref<Dispatch> edited = axis();
    edited->put(kShowMajorGrid, field(kIdMajorGrid).checked);
    edited->put(kShowMinorGrid, field(kIdMinorGrid).checked);
    return true;
}

} // namespace korvex::pages
