/*
 * Edits the size of a strip chart's history buffer and switches the buffer on or off. The size
 * travels through its name binding, so applyAxis has nothing to write; loadAxis fills in the unit,
 * the hint and the check box.
 */
#include "pages/history_page.h"

#include <cstdio>

namespace korvex::pages {

using namespace resources;

namespace {

constexpr DispId kXAxis = 1, kMajorTick = 2, kXSpacing = 7, kHistoryBuffer = 8;
constexpr DispId kLabelUnit = 8;

} // namespace

CStripChartPropPage::CStripChartPropPage()
    : CGraphPropPageBase("CStripChartPropPage", kCapHistory, historyDialog(), kSlotHistory) {}

void CStripChartPropPage::onInitDialog() {
    // The base call enters the page in the registry; without it, axis switches and refreshes would
    // not reach it.
    CGraphPropPageBase::onInitDialog();
    bindText(kIdHistorySize, "HistoryBuffer");
}

void CStripChartPropPage::loadAxis() {
    Dispatch& chart = *firstObject();
    // The unit is taken from the X axis's major tick, whichever axis is selected.
    const std::string unit = readText(*subObject(*subObject(chart, kXAxis), kMajorTick), kLabelUnit);
    showText(kIdHistoryUnit, unit);
    char hint[512];
    // A spacing of 0.5 and the unit "s" give "Must be greater than 0.500000 s"; an overlong unit
    // is cut to fit the buffer.
    std::snprintf(hint, sizeof hint, "Must be greater than %f %s",
                  static_cast<double>(readFloat(chart, kXSpacing)), unit.c_str());
    hint_ = hint;
    showCheck(kIdHistoryOn, readFloat(chart, kHistoryBuffer) != 0.0f);
    showAllocation(field(kIdHistoryOn).checked);
}

void CStripChartPropPage::showAllocation(bool on) {
    enable(kIdHistorySize, on);
    showText(kIdHistoryHint, on ? hint_ : std::string());
}

void CStripChartPropPage::onFieldChanged(int id) {
    CGraphPropPageBase::onFieldChanged(id);
    if (id != kIdHistoryOn) return;
    const bool on = field(kIdHistoryOn).checked;
    showAllocation(on);
    if (!on) {
        // No buffer: the size written on applying is 0.
        showText(kIdHistorySize, "0");
        // Marks the 0 as an edit, since it was set by code and not typed.
        fieldRef(kIdHistorySize).changed = true;
    }
}

} // namespace korvex::pages
