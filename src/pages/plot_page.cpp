/*
 * Edits one plot of the first chart, picked in a list, together with the plot background of the
 * whole chart. onInitDialog() fills the lists, onLoad() reads plot number plot_ into the fields,
 * and onApply() writes the fields back to that same plot. plot_ therefore has to agree with the
 * list, which switchPlot() ensures by applying pending edits before it moves on.
 */
#include "pages/plot_page.h"

#include "core/automation/error.h"
#include "pages/object_access.h"

namespace korvex::pages {

using namespace resources;

namespace {

constexpr DispId kPlotBackground = 3, kPlot = 4;
constexpr DispId kYAxisIndex = 1, kColor = 2, kStyle = 3, kVisible = 4, kLineWidth = 5;
constexpr int kPlotCount = 32, kYAxisCount = 8;

// numbered("YAxis ", 8) gives "YAxis 0" to "YAxis 7", so an entry's position is also the index to
// store.
std::vector<std::string> numbered(const char* prefix, int count) {
    std::vector<std::string> entries;
    for (int i = 0; i < count; ++i)
        entries.push_back(prefix + std::to_string(i));
    return entries;
}

} // namespace

CPlotPropPage::CPlotPropPage() : PropertyPage("CPlotPropPage", kCapPlots, plotDialog()) {}

void CPlotPropPage::onInitDialog() {
    setEntries(kIdPlotList, numbered("Plot ", kPlotCount));
    // Picking a plot is navigation, not an edit, and must not mark the page modified.
    setIgnoreApply(kIdPlotList);
    setEntries(kIdPlotUses, numbered("YAxis ", kYAxisCount));
    setEntries(kIdPlotStyle, {"Connected line", "Line to Y min"});
    setLimit(kIdPlotWidth, 2);
}

void CPlotPropPage::onLoad() {
    Dispatch& chart = *firstObject();
    Ref<Dispatch> plot = subObject(chart, kPlot, static_cast<std::int16_t>(plot_));
    showSelection(kIdPlotList, plot_);
    showCheck(kIdPlotVisible, readBool(*plot, kVisible));
    showSelection(kIdPlotUses, readLong(*plot, kYAxisIndex));
    showSelection(kIdPlotStyle, readLong(*plot, kStyle));
    showText(kIdPlotWidth, std::to_string(readLong(*plot, kLineWidth)));
    loadColor(kIdPlotColor, readColor(*plot, kColor));
    loadColor(kIdPlotBackground, readColor(chart, kPlotBackground));
    // Must follow the loading of the visible check, which it reads.
    enableForVisibility();
}

void CPlotPropPage::enableForVisibility() {
    const bool visible = field(kIdPlotVisible).checked;
    for (int id : {kIdPlotUses, kIdPlotStyle, kIdPlotColor})
        enable(id, visible);
}

void CPlotPropPage::onFieldChanged(int id) {
    if (id == kIdPlotVisible) enableForVisibility();
    if (id == kIdPlotList) switchPlot(field(kIdPlotList).selection);
}

void CPlotPropPage::switchPlot(int plot) {
    if (plot < 0 || plot >= kPlotCount || plot == plot_) return;
    if (isDirty()) {
        bool applied = false;
        try {
            applied = apply();
        } catch (const automation::AutomationError& error) {
            // An error from the control is reported here and counts as a failed apply.
            failText(error.description(), kIdPlotList);
        }
        if (!applied) {
            // The fields still hold the old plot's edits, so the list goes back to it.
            showSelection(kIdPlotList, plot_);
            return;
        }
    }
    // Set before reload(), because onLoad() reads the plot that plot_ names.
    plot_ = plot;
    reload();
}

bool CPlotPropPage::onApply() {
    // Checked before the first put, so a bad width leaves the chart unchanged.
    const std::optional<int> width = intField(kIdPlotWidth, 0, 32);
    if (!width) return false;
    Dispatch& chart = *firstObject();
    Ref<Dispatch> plot = subObject(chart, kPlot, static_cast<std::int16_t>(plot_));
    plot->put(kVisible, field(kIdPlotVisible).checked);
    if (field(kIdPlotUses).selection >= 0)
        plot->put(kYAxisIndex, static_cast<std::int16_t>(field(kIdPlotUses).selection));
    if (field(kIdPlotStyle).selection >= 0)
        plot->put(kStyle, static_cast<std::int16_t>(field(kIdPlotStyle).selection));
    plot->put(kLineWidth, static_cast<std::int16_t>(*width));
    plot->put(kColor, colorOf(kIdPlotColor));
    chart.put(kPlotBackground, colorOf(kIdPlotBackground));
    return true;
}

} // namespace korvex::pages
