/*
 * Reads and writes properties of dispatch objects for the pages and formats numbers for their
 * fields. The typed readers fetch a variant, convert it and pass the result through require, so a
 * caller gets a plain value or an AutomationError. subObject does the same for properties that
 * hold objects. No state is kept apart from a constant table of interface names.
 */
#include "pages/object_access.h"

#include "core/automation/convert.h"
#include "core/automation/error.h"

#include <cstdio>
#include <string_view>

namespace korvex::pages {

using automation::AutomationError;
using automation::Variant;

namespace {

Ref<Dispatch> objectOf(const Variant& v) {
    // The type is tested before the pointer, and an object variant holding null is refused too, so
    // callers may dereference the result at once.
    if (v.deref().vt() != automation::VT_DISPATCH || !v.deref().dispatch())
        throw AutomationError(automation::E_NOINTERFACE, "The property holds no object.");
    return v.deref().dispatch();
}

// Turns an empty conversion result into an exception, which spares each reader its own check.
template <class T> T require(std::optional<T> v) {
    if (!v) throw AutomationError(automation::DISP_E_TYPEMISMATCH, "Type mismatch.");
    return *v;
}

} // namespace

Ref<Dispatch> subObject(Dispatch& owner, DispId id) {
    return objectOf(owner.get(id));
}

Ref<Dispatch> subObject(Dispatch& owner, DispId id, std::int16_t index) {
    return objectOf(owner.get(id, index));
}

float readFloat(Dispatch& object, const automation::MemberRef& member) {
    return require(automation::toFloat(object.get(member)));
}
std::int32_t readLong(Dispatch& object, const automation::MemberRef& member) {
    return require(automation::toLong(object.get(member)));
}
bool readBool(Dispatch& object, const automation::MemberRef& member) {
    return require(automation::toBool(object.get(member)));
}
gfx::OleColor readColor(Dispatch& object, const automation::MemberRef& member) {
    Variant v = object.get(member);
    // An unsigned value is taken as it is: a colour with its top bit set, such as 0x80000005, lies
    // outside the range of a signed 32-bit number.
    if (v.vt() == automation::VT_UI4) return v.ui4();
    return static_cast<gfx::OleColor>(require(automation::toLong(v)));
}
std::string readText(Dispatch& object, const automation::MemberRef& member) {
    return require(automation::toText(object.get(member)));
}

ControlKind controlKindOf(const Dispatch* object) {
    if (object == nullptr) return ControlKind::Unknown;
    static const std::pair<std::string_view, ControlKind> kKinds[] = {
        {"_DLed", ControlKind::Led},
        {"_DToggleSwitch", ControlKind::ToggleSwitch},
        {"_DThreeDframe", ControlKind::ThreeDframe},
        {"_DDVM", ControlKind::Dvm},
        {"_DBarMeter", ControlKind::BarMeter},
        {"_Dslider", ControlKind::Slider},
        {"_DAnalogMeter", ControlKind::AnalogMeter},
        {"_DKnob", ControlKind::Knob},
        {"_DGraph", ControlKind::Graph},
        {"_DScope", ControlKind::Scope},
        {"_DStripChart", ControlKind::StripChart},
        {"_DFIRFilter", ControlKind::FirFilter},
        {"_DFFT", ControlKind::Fft},
        {"_DStatistics", ControlKind::Statistics},
    };
    // The interface name decides, compared without regard to case; a name not in the table gives
    // Unknown, as null does.
    const std::string& name = object->interfaceInfo().name();
    for (const auto& [interfaceName, kind] : kKinds)
        if (automation::equalsIgnoreCase(name, interfaceName)) return kind;
    return ControlKind::Unknown;
}

void writeRange(Dispatch& object, DispId lowerId, DispId upperId, float lower, float upper) {
    // Going from 0...10 to 20...30, 10 is not above 20, so the upper goes first and the object
    // passes through 0...30. Going to -20...-10, the lower goes first, through -20...10.
    if (readFloat(object, upperId) > lower) {
        object.put(lowerId, lower);
        object.put(upperId, upper);
    } else {
        object.put(upperId, upper);
        object.put(lowerId, lower);
    }
}

std::string trimmedNumber(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.4f", value);
    std::string text = buffer;
    // Only zeros after a point may go: "2.5000" becomes "2.5", and "100.0000" becomes "100." and
    // then "100", since the loop stops at the point.
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
    return text;
}

std::string floatText(float value) {
    char buffer[64];
    // Six digits hide the rounding of a float, so 0.1f gives "0.1"; large values turn to
    // exponents, as 1000000 gives "1e+06".
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    return buffer;
}

std::vector<std::string> alarmOptionTexts() {
    return {"Fire alarms on each data update", "Fire alarms once on each alarm transition",
            "Fire alarms once on first alarm transition"};
}

} // namespace korvex::pages
