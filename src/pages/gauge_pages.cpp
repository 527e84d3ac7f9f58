/*
 * Edits a knob's face colour, and the centre and radius of an analog meter, on the first selected
 * object. The meter's three fields go through one table that ties each field to its property and
 * to the text meaning automatic.
 */
#include "pages/gauge_pages.h"

#include "pages/object_access.h"

#include <array>

namespace korvex::pages {

using namespace resources;

namespace {

constexpr DispId kFaceColor = 5;

struct Placement {
    int fieldId;
    const char* property;
    const char* automatic;
};
constexpr std::array kPlacements = {
    Placement{kIdCenterX, "CenterX", "Center horizontally"},
    Placement{kIdCenterY, "CenterY", "Center vertically"},
    Placement{kIdRadius, "Radius", "Fit in window"},
};

} // namespace

CKnobPropPage::CKnobPropPage() : PropertyPage("CKnobPropPage", kCapOther, knobDialog()) {}

void CKnobPropPage::onLoad() {
    loadColor(kIdFaceColor, readColor(*firstObject(), kFaceColor));
}

bool CKnobPropPage::onApply() {
    firstObject()->put(kFaceColor, colorOf(kIdFaceColor));
    return true;
}

CAnalogMeterPropPage::CAnalogMeterPropPage()
    : PropertyPage("CAnalogMeterPropPage", kCapAnalogMeterOther, analogMeterDialog()) {}

void CAnalogMeterPropPage::onInitDialog() {
    for (const Placement& p : kPlacements)
        setEntries(p.fieldId, {p.automatic});
}

void CAnalogMeterPropPage::onLoad() {
    for (const Placement& p : kPlacements)
        showText(p.fieldId, std::to_string(readLong(*firstObject(), p.property)));
}

bool CAnalogMeterPropPage::onApply() {
    Dispatch& meter = *firstObject();
    for (const Placement& p : kPlacements) {
        // The automatic text is compared exactly, before any number is parsed, and is stored as
        // -1.
        if (field(p.fieldId).text == p.automatic) {
            meter.put(p.property, static_cast<std::int16_t>(-1));
            continue;
        }
        // The bounds are those of a 16-bit integer, so the cast below loses nothing: 32767 passes,
        // 40000 does not.
        const std::optional<int> value = intField(p.fieldId, -32768, 32767);
        if (!value) return false;
        // A number equal to the present value causes no put, so applying an untouched field does
        // not write the property.
        if (*value != readLong(meter, p.property))
            meter.put(p.property, static_cast<std::int16_t>(*value));
    }
    return true;
}

} // namespace korvex::pages
