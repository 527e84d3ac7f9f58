#pragma once
// Reaching the edited objects through their dispatch interfaces: sub-objects by DISPID (with
// an index), typed reads, the kind of a control (what the platform finds with FromIDispatch),
// and the range write that keeps a minimum below its maximum at every step.

#include "core/automation/dispatch.h"
#include "core/gfx/color.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvex::pages {

using automation::Dispatch;
using automation::DispId;
using automation::Ref;

// The object held by an object-valued property; throws AutomationError when there is none.
Ref<Dispatch> subObject(Dispatch& owner, DispId id);
Ref<Dispatch> subObject(Dispatch& owner, DispId id, std::int16_t index);

float readFloat(Dispatch& object, const automation::MemberRef& member);
std::int32_t readLong(Dispatch& object, const automation::MemberRef& member);
bool readBool(Dispatch& object, const automation::MemberRef& member);
gfx::OleColor readColor(Dispatch& object, const automation::MemberRef& member);
std::string readText(Dispatch& object, const automation::MemberRef& member);

enum class ControlKind {
    Unknown,
    Led,
    ToggleSwitch,
    ThreeDframe,
    Dvm,
    BarMeter,
    Slider,
    AnalogMeter,
    Knob,
    Graph,
    Scope,
    StripChart,
    FirFilter,
    Fft,
    Statistics,
};

// The class of a selected object, from the dispatch interface it implements.
ControlKind controlKindOf(const Dispatch* object);

// Writes a pair of limits to an object that refuses a minimum not below its maximum: the lower
// first when the current upper limit is greater than the new lower limit, else the upper first.
void writeRange(Dispatch& object, DispId lowerId, DispId upperId, float lower, float upper);

// "%.4f" without trailing zeros and then without a trailing point.
std::string trimmedNumber(double value);
// A float as an edit shows it ("%g" with six significant digits).
std::string floatText(float value);

// The three alarm-option texts, for the values 0, 1 and 2.
std::vector<std::string> alarmOptionTexts();

} // namespace korvex::pages
