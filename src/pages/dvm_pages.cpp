/*
 * Edits a meter's resolution, unit and alarm settings. Both pages work on the first selected
 * object by dispatch id: loading copies its properties into the fields, and applying converts the
 * fields and puts them back. The alarm options are the exception, being bound by name.
 */
#include "pages/dvm_pages.h"

#include "pages/object_access.h"

namespace korvex::pages {

using namespace resources;

namespace {

constexpr DispId kResolution = 1, kUnit = 3, kLowAlarm = 4, kHighAlarm = 5, kLowColor = 6,
                 kHighColor = 7, kLowMessage = 8, kHighMessage = 9;

} // namespace

CDVMPropPage::CDVMPropPage() : PropertyPage("CDVMPropPage", kCapDvmScale, dvmDialog()) {}

void CDVMPropPage::onInitDialog() {
    // Each entry carries its whole digit count as data, so "4 1/2 digits" sits at position 1 but
    // stands for 4. Loading and applying use that data, not the position.
    setEntries(kIdResolution, {"3 1/2 digits", "4 1/2 digits", "5 1/2 digits", "6 1/2 digits"},
               {3, 4, 5, 6});
    setLimit(kIdUnit, 16);
}

void CDVMPropPage::onLoad() {
    showSelectionByData(kIdResolution, readLong(*firstObject(), kResolution));
    showText(kIdUnit, readText(*firstObject(), kUnit));
}

bool CDVMPropPage::onApply() {
    // The entries carry 3 to 6, so a negative value matches none of them and Resolution is left as
    // it is. The unit is written in either case.
    if (field(kIdResolution).selectedData() >= 0)
        firstObject()->put(kResolution,
                           static_cast<std::int16_t>(field(kIdResolution).selectedData()));
    firstObject()->put(kUnit, field(kIdUnit).text);
    return true;
}

CDVMAlarmPPg::CDVMAlarmPPg() : PropertyPage("CDVMAlarmPPg", kCapAlarms, dvmAlarmDialog()) {}

void CDVMAlarmPPg::onInitDialog() {
    setLimit(kIdLowMessage, 32);
    setLimit(kIdHighMessage, 32);
    setEntries(kIdAlarmOptions, alarmOptionTexts());
    // Bound by name, which is why onLoad and onApply do not mention the options.
    bindList(kIdAlarmOptions, "AlarmOptions");
}

void CDVMAlarmPPg::onLoad() {
    Dispatch& dvm = *firstObject();
    showText(kIdLowAlarm, floatText(readFloat(dvm, kLowAlarm)));
    showText(kIdHighAlarm, floatText(readFloat(dvm, kHighAlarm)));
    showText(kIdLowMessage, readText(dvm, kLowMessage));
    showText(kIdHighMessage, readText(dvm, kHighMessage));
    loadColor(kIdLowColor, readColor(dvm, kLowColor));
    loadColor(kIdHighColor, readColor(dvm, kHighColor));
}

bool CDVMAlarmPPg::onApply() {
    Dispatch& dvm = *firstObject();
    // Both alarm values are read from their fields before the first put, so a bad number in either
    // one ends the method with the object's alarm values, colours and messages still unwritten by
    // it.
    const std::optional<float> low = floatField(kIdLowAlarm);
    if (!low) return false;
    const std::optional<float> high = floatField(kIdHighAlarm);
    if (!high) return false;
    writeRange(dvm, kLowAlarm, kHighAlarm, *low, *high);
    dvm.put(kLowColor, colorOf(kIdLowColor));
    dvm.put(kHighColor, colorOf(kIdHighColor));
    dvm.put(kLowMessage, field(kIdLowMessage).text);
    dvm.put(kHighMessage, field(kIdHighMessage).text);
    return true;
}

} // namespace korvex::pages
