/*
 * Edits range, mode, alarms and alarm colours of the selected axis' scale, plus the control's X
 * spacing where it applies. Loading sets which fields are usable, shows the values and remembers
 * the numbers as read. Applying gathers all numbers first, then passes range, alarms and modes to
 * the scale in one call, whose result decides whether colours and spacing follow. After a
 * successful apply the numbers are remembered again, because the scale may have adjusted them.
 */
#include "pages/axes_scale_page.h"

#include "core/automation/convert.h"

namespace korvex::pages {

using namespace resources;

namespace {

constexpr DispId kMinValue = 1, kMaxValue = 2, kInverted = 3, kLowAlarm = 4, kHighAlarm = 5,
                 kLowColor = 6, kHighColor = 7, kNormalColor = 8, kLog = 9, kSetAll = 10,
                 kAlarmOptions = 11;
constexpr DispId kXSpacing = 7;

} // namespace

CAxisScalePropPage::CAxisScalePropPage()
    : CGraphPropPageBase("CAxisScalePropPage", kCapAxesScale, axesScaleDialog(), kSlotScale) {}

void CAxisScalePropPage::onInitDialog() {
    CGraphPropPageBase::onInitDialog();
    setEntries(kIdAlarmOptions, alarmOptionTexts());
}

bool CAxisScalePropPage::alarmsFollowRange() const {
    return isXAxis() && chartKind() == ControlKind::StripChart;
}

bool CAxisScalePropPage::showsXSpacing() const {
    return isXAxis() && chartKind() != ControlKind::Graph;
}

void CAxisScalePropPage::enableForAxis() {
    const ControlKind kind = chartKind();
    // Logarithmic and inverted modes are offered on the Y axis of each chart kind, but on the X
    // axis for a Graph alone.
    const bool modes = !isXAxis() || kind == ControlKind::Graph;
    enable(kIdLog, modes);
    enable(kIdInverted, modes);
    // On a Scope's X axis only the maximum can be edited.
    enable(kIdMin, !(isXAxis() && kind == ControlKind::Scope));
    showField(kIdXSpacing, showsXSpacing());
    showField(kIdXSpacingLabel, showsXSpacing());
    const bool alarms = !alarmsFollowRange();
    for (int id : {kIdLowAlarm, kIdHighAlarm, kIdLowColor, kIdNormalColor, kIdHighColor})
        enable(id, alarms);
    enable(kIdAlarmOptions, !isXAxis());
}

void CAxisScalePropPage::loadAxis() {
    enableForAxis();
    Ref<Dispatch> scale = axisScale();
    showText(kIdMin, floatText(readFloat(*scale, kMinValue)));
    showText(kIdMax, floatText(readFloat(*scale, kMaxValue)));
    showCheck(kIdLog, readBool(*scale, kLog));
    showCheck(kIdInverted, readBool(*scale, kInverted));
    if (alarmsFollowRange()) {
        showText(kIdLowAlarm, field(kIdMin).text);
        showText(kIdHighAlarm, field(kIdMax).text);
    } else {
        showText(kIdLowAlarm, floatText(readFloat(*scale, kLowAlarm)));
        showText(kIdHighAlarm, floatText(readFloat(*scale, kHighAlarm)));
    }
    loadColor(kIdLowColor, readColor(*scale, kLowColor));
    loadColor(kIdNormalColor, readColor(*scale, kNormalColor));
    loadColor(kIdHighColor, readColor(*scale, kHighColor));
    showSelection(kIdAlarmOptions, readLong(*scale, kAlarmOptions));
    // The spacing comes from the control itself, not from the scale; where it isn't shown, the
    // field is emptied.
    showText(kIdXSpacing,
             showsXSpacing() ? floatText(readFloat(*firstObject(), kXSpacing)) : std::string());
    rememberNumbers();
}

void CAxisScalePropPage::rememberNumbers() {
    Ref<Dispatch> scale = axisScale();
    // Drops entries of the previously loaded axis, such as a spacing this one doesn't have.
    read_.clear();
    read_[kIdMin] = readFloat(*scale, kMinValue);
    read_[kIdMax] = readFloat(*scale, kMaxValue);
    // Relies on the range entries having been filled just above.
    read_[kIdLowAlarm] = alarmsFollowRange() ? read_[kIdMin] : readFloat(*scale, kLowAlarm);
    read_[kIdHighAlarm] = alarmsFollowRange() ? read_[kIdMax] : readFloat(*scale, kHighAlarm);
    if (showsXSpacing()) read_[kIdXSpacing] = readFloat(*firstObject(), kXSpacing);
}

std::optional<float> CAxisScalePropPage::numberOf(int id) {
    // Sending an unchanged number through its shown text could lose digits. Ids with no remembered
    // number are parsed.
    if (const auto it = read_.find(id); it != read_.end() && !field(id).changed) return it->second;
    return floatField(id);
}

bool CAxisScalePropPage::applyAxis() {
    if (alarmsFollowRange()) {
        // Brings the shown alarms in line with a range the user may have edited since loading.
        showText(kIdLowAlarm, field(kIdMin).text);
        showText(kIdHighAlarm, field(kIdMax).text);
    }
    std::optional<float> values[4];
    const bool follow = alarmsFollowRange();
    // When the alarms follow the range, the range fields are read twice: a range of 0 to 50 sends
    // 0, 50, 0, 50.
    const int ids[4] = {kIdMin, kIdMax, follow ? kIdMin : kIdLowAlarm,
                        follow ? kIdMax : kIdHighAlarm};
    // The first number that can't be read ends the apply before anything is written.
    for (int i = 0; i < 4; ++i)
        if (!(values[i] = numberOf(ids[i]))) return false;
    // XSpacing is the control's own: written only when the user changed it.
    std::optional<float> xSpacing;
    // The assignment runs only for a shown and changed field; otherwise xSpacing stays empty and
    // the write further down is skipped.
    if (showsXSpacing() && field(kIdXSpacing).changed && !(xSpacing = numberOf(kIdXSpacing)))
        return false;

    Ref<Dispatch> scale = axisScale();
    const bool log = field(kIdLog).checked;
    // A return value that can't be converted to a short counts as -1, a refusal; 0 means accepted.
    const std::int16_t result =
        automation::toShort(scale->call(kSetAll, *values[0], *values[1], *values[2], *values[3],
                                        field(kIdInverted).checked, log))
            .value_or(-1);
    if (field(kIdAlarmOptions).selection >= 0)
        scale->put(kAlarmOptions, static_cast<std::int32_t>(field(kIdAlarmOptions).selection));
    // The scale has told the user why it refused; the page keeps the edits.
    if (result != 0) return false;
    scale->put(kLowColor, colorOf(kIdLowColor));
    scale->put(kNormalColor, colorOf(kIdNormalColor));
    scale->put(kHighColor, colorOf(kIdHighColor));
    if (xSpacing) firstObject()->put(kXSpacing, *xSpacing);
    if (log) {
        // The scale snaps a logarithmic range to whole decades.
        showText(kIdMin, floatText(readFloat(*scale, kMinValue)));
        showText(kIdMax, floatText(readFloat(*scale, kMaxValue)));
        if (alarmsFollowRange()) {
            showText(kIdLowAlarm, field(kIdMin).text);
            showText(kIdHighAlarm, field(kIdMax).text);
        }
    }
    // Without this, an unchanged field would give back the number from before the apply next time.
    rememberNumbers();
    return true;
}

} // namespace korvex::pages
