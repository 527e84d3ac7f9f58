/*
 * Edits the alarm settings of the first selected object's scale and keeps them in step with other
 * pages through ScalePageRegistry. Loading and refreshing cache the scale's range, against which
 * the two outer colour buttons are enabled or disabled as the user types. Applying reads the range
 * afresh, checks the limits, and only then writes; limits and colours go to the first object, the
 * alarm options to each selected control.
 */
#include "pages/alarm_page.h"

#include "core/automation/convert.h"
#include "pages/object_access.h"
#include "pages/page_registry.h"
#include "resources/string_table.h"

namespace korvex::pages {

using namespace resources;

namespace {

constexpr DispId kScale = 1;
constexpr DispId kMinValue = 1, kMaxValue = 2, kLowAlarm = 4, kHighAlarm = 5;
constexpr DispId kLowColor = 6, kHighColor = 7, kNormalColor = 8, kAlarmOptions = 11;

} // namespace

CAlarmPropPage::CAlarmPropPage() : PropertyPage("CAlarmPropPage", kCapAlarms, alarmDialog()) {}

CAlarmPropPage::~CAlarmPropPage() {
    // The registry was given this page's bare pointer, so it has to be withdrawn before the page
    // is gone.
    ScalePageRegistry::instance().remove(this);
}

void CAlarmPropPage::onInitDialog() {
    ScalePageRegistry::instance().add(this);
    setEntries(kIdAlarmOptions, alarmOptionTexts());
    const ControlKind kind = controlKindOf(firstObject());
    // Chooses between the two help contexts.
    circular_ = kind == ControlKind::AnalogMeter || kind == ControlKind::Knob;
    // For other kinds the field stays disabled, which also makes onApply skip it.
    enable(kIdAlarmOptions, kind == ControlKind::AnalogMeter || kind == ControlKind::BarMeter);
}

void CAlarmPropPage::onLoad() {
    Ref<Dispatch> scale = subObject(*firstObject(), kScale);
    scaleMin_ = readFloat(*scale, kMinValue);
    scaleMax_ = readFloat(*scale, kMaxValue);
    showText(kIdLowAlarm, floatText(readFloat(*scale, kLowAlarm)));
    showText(kIdHighAlarm, floatText(readFloat(*scale, kHighAlarm)));
    loadColor(kIdLowColor, readColor(*scale, kLowColor));
    loadColor(kIdNormalColor, readColor(*scale, kNormalColor));
    loadColor(kIdHighColor, readColor(*scale, kHighColor));
    showSelection(kIdAlarmOptions, readLong(*scale, kAlarmOptions));
    // Has to follow the two alarm texts and the cached range, because it compares them.
    enableColorButtons();
}

void CAlarmPropPage::onRefresh(const PageMessage&) {
    // Only the alarm values follow the other pages; edits in progress elsewhere stay.
    if (firstObject() == nullptr) return;
    Ref<Dispatch> scale = subObject(*firstObject(), kScale);
    scaleMin_ = readFloat(*scale, kMinValue);
    scaleMax_ = readFloat(*scale, kMaxValue);
    showText(kIdLowAlarm, trimmedNumber(readFloat(*scale, kLowAlarm)));
    showText(kIdHighAlarm, trimmedNumber(readFloat(*scale, kHighAlarm)));
    enableColorButtons();
}

void CAlarmPropPage::onFieldChanged(int id) {
    if (id == kIdLowAlarm || id == kIdHighAlarm) enableColorButtons();
}

void CAlarmPropPage::enableColorButtons() {
    const auto value = [&](int id) {
        return automation::toFloat(automation::Variant(field(id).text));
    };
    const std::optional<float> low = value(kIdLowAlarm);
    const std::optional<float> high = value(kIdHighAlarm);
    // An alarm at the end of the range leaves no band to colour: on a scale of 0 to 100, a low
    // alarm of 0 disables the low colour. Text that isn't a number leaves the button enabled.
    enable(kIdLowColor, !low || *low != scaleMin_);
    enable(kIdHighColor, !high || *high != scaleMax_);
}

bool CAlarmPropPage::onApply() {
    Ref<Dispatch> scale = subObject(*firstObject(), kScale);
    const std::optional<float> low = floatField(kIdLowAlarm);
    if (!low) return false;
    const std::optional<float> high = floatField(kIdHighAlarm);
    if (!high) return false;
    const float min = readFloat(*scale, kMinValue);
    const float max = readFloat(*scale, kMaxValue);
    // Limits may touch the range ends and each other: 0 and 100 pass on a scale of 0 to 100, as do
    // two equal alarms. A refusal here leaves the scale unwritten.
    if (*low < min || *high > max || *low > *high) return fail(kMsgScaleLimits, kIdLowAlarm);
    writeRange(*scale, kLowAlarm, kHighAlarm, *low, *high);
    scale->put(kLowColor, colorOf(kIdLowColor));
    scale->put(kNormalColor, colorOf(kIdNormalColor));
    scale->put(kHighColor, colorOf(kIdHighColor));
    // The alarm options live on each control's scale: written to every selected control's.
    const PageField& options = field(kIdAlarmOptions);
    // Without a change by the user, controls whose options differ keep their own.
    if (options.enabled && options.changed && options.selection >= 0) {
        for (const Ref<Dispatch>& control : objects())
            subObject(*control, kScale)
                ->put(kAlarmOptions, static_cast<std::int32_t>(options.selection));
    }
    return true;
}

} // namespace korvex::pages
