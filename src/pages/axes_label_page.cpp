/*
 * Edits the label font, colour, unit and precision of the selected axis' major ticks, and single
 * label texts in a list. fillList generates the rows from the tick, the scale and the fields, so
 * unit and precision must be shown before it runs. A flag per row records which labels the user
 * touched, and only those are stored on apply.
 */
#include "pages/axes_label_page.h"

#include "core/automation/convert.h"
#include "pages/label_rows.h"

#include <algorithm>

namespace korvex::pages {

using namespace resources;

namespace {

constexpr DispId kLabelFont = 5, kLabelColor = 6, kLabelPrecision = 7, kLabelUnit = 8,
                 kSetLabel = 10;

} // namespace

CAxisLabelPropPage::CAxisLabelPropPage()
    : CGraphPropPageBase("CAxisLabelPropPage", kCapAxesLabels, axesLabelDialog(), kSlotLabels) {}

void CAxisLabelPropPage::onInitDialog() {
    CGraphPropPageBase::onInitDialog();
    setLimit(kIdUnit, 16);
    setLimit(kIdPrecision, 1);
    fieldRef(kIdPrecisionSpin).rangeMin = 0;
    fieldRef(kIdPrecisionSpin).rangeMax = 7;
    fieldRef(kIdLabelList).columns = {"Label", "MajorTick", "Value"};
}

void CAxisLabelPropPage::loadAxis() {
    Ref<Dispatch> tick = axisTick(true);
    loadFont(kIdLabelFont, subObject(*tick, kLabelFont).get(), readColor(*tick, kLabelColor));
    showText(kIdUnit, readText(*tick, kLabelUnit));
    showText(kIdPrecision, std::to_string(readLong(*tick, kLabelPrecision)));
    // The StripChart's X labels follow its time base: listed, not edited.
    enable(kIdLabelList, !(isXAxis() && chartKind() == ControlKind::StripChart));
    fillList();
}

void CAxisLabelPropPage::fillList() {
    // Works on the text as it stands in the field: text that isn't a number counts as 0, and 9 is
    // limited to 7.
    const int precision =
        automation::toLong(automation::Variant(field(kIdPrecision).text)).value_or(0);
    fieldRef(kIdLabelList).rows = labelRows(*axisTick(true), *axisScale(),
                                            std::clamp(precision, 0, 7), field(kIdUnit).text);
    // The rows have just been rebuilt, so earlier edit marks no longer apply.
    editedRows_.assign(field(kIdLabelList).rows.size(), false);
}

void CAxisLabelPropPage::onFieldChanged(int id) {
    CGraphPropPageBase::onFieldChanged(id);
    // The selected row is taken as the edited one; the checks guard against no selection and an
    // index beyond the flags.
    if (id == kIdLabelList && field(id).selection >= 0 &&
        static_cast<std::size_t>(field(id).selection) < editedRows_.size())
        editedRows_[static_cast<std::size_t>(field(id).selection)] = true;
}

bool CAxisLabelPropPage::applyAxis() {
    // Checked before the first write, so a bad precision leaves the tick as it was.
    const std::optional<int> precision = intField(kIdPrecision, 0, 7);
    if (!precision) return false;
    Ref<Dispatch> tick = axisTick(true);
    const auto& rows = field(kIdLabelList).rows;
    // Storing the untouched rows too would turn their generated texts into set labels.
    for (std::size_t row = 0; row < rows.size() && row < editedRows_.size(); ++row)
        if (editedRows_[row]) tick->call(kSetLabel, static_cast<std::int16_t>(row), rows[row][0]);
    tick->put(kLabelColor, fontColorOf(kIdLabelFont));
    storeFont(kIdLabelFont, *subObject(*tick, kLabelFont));
    tick->put(kLabelUnit, field(kIdUnit).text);
    tick->put(kLabelPrecision, static_cast<std::int16_t>(*precision));
    // The list shows the new unit and precision once the apply is over.
    postPageMessage({this, kMsgPageRefresh, 0, kRefreshFromLabels, 0});
    return true;
}

} // namespace korvex::pages
