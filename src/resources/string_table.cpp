/*
 * Looks up fixed texts by number in a compile-time table searched by bisection. The numbers have
 * gaps, so an entry's position says nothing about its number and each lookup compares ids. One
 * lookup reports a missing number as an empty optional, and the other builds on it and turns that
 * case into an empty text. Nothing is built or changed at run time, so lookups need no
 * initialisation and no locking.
 */
#include "resources/string_table.h"

#include <algorithm>
#include <array>
#include <utility>

namespace korvex::resources {
namespace {

// One row of the table. The text is a view of a string literal, which lives as long as the
// program, so a view handed out by a lookup stays valid without a copy and the caller has nothing
// to free.
struct Entry {
    unsigned id;
    std::string_view text;
};

// Sorted by id.
constexpr std::array kStrings = std::to_array<Entry>({
    {1, "Korvex\u00ae Led Control (Quanmet Inc.)"},
    {2, "Korvex\u00ae ThreeDframe Control (Quanmet Inc.)"},
    {3, "Korvex\u00ae ToggleSwitch Control (Quanmet Inc.)"},
    {4, "Korvex\u00ae Knob Control (Quanmet Inc.)"},
    {5, "Korvex\u00ae AnalogMeter Control (Quanmet Inc.)"},
    {6, "Korvex\u00ae BarMeter Control (Quanmet Inc.)"},
    {7, "Korvex\u00ae Slider Control (Quanmet Inc.)"},
    {8, "Korvex\u00ae DVM Control (Quanmet Inc.)"},
    {9, "Korvex\u00ae Graph Control (Quanmet Inc.)"},
    {10, "Korvex\u00ae Oscilloscope Control (Quanmet Inc.)"},
    {11, "Korvex\u00ae StripChart Control (Quanmet Inc.)"},
    {12, "Korvex\u00ae FIRFIlter Control (Quanmet Inc.)"},
    {13, "Base Control"},
    {50, "0 - None"},
    {51, "1 - Simple"},
    {52, "2 - Sunken"},
    {53, "3 - Raised"},
    {54, "4 - Three D"},
    {60, "Round"},
    {61, "Rectangle"},
    {64, "0 - Top left"},
    {65, "1 - Top center"},
    {66, "2 - Top right"},
    {67, "3 - Bottom left"},
    {68, "4 - Bottom center"},
    {69, "5 - Bottom right"},
    {71, "0 - None"},
    {72, "1 - Bump"},
    {73, "2 - Etched"},
    {74, "3 - Raised"},
    {75, "4 - Sunken"},
    {76, "0 - Vertical"},
    {77, "1 - Horizontal"},
    {80, "3  1/2  digits           "},
    {81, "4  1/2 digits"},
    {82, "5  1/2 digits"},
    {83, "6  1/2 digits"},
    {85, "0 = Low pass filter"},
    {86, "1 = High pass filter"},
    {87, "2 = Band pass filter"},
    {88, "3 = Band stop filter"},
    {89, "0 - Rectangle"},
    {90, "1 - Parzen"},
    {91, "2 - Bartlett"},
    {92, "3 - Hanning"},
    {93, "4 - Welch"},
    {94, "5 - Hamming"},
    {95, "6 - Blackman"},
    {100, "Led shape must be one of these\n0 (round) \n1 (rectangle)"},
    {101,
     "Border style must be one of\n0 (none), 1 (simple), 2 (sunken)\n3 (raised), 4 (Three D)."},
    {102, "Caption position must be 0-5."},
    {103, "Style must be 0 (vertical) or 1 (horizontal)"},
    {104,
     "One or more of the properties MinValue, MaxValue,\n LowAlarmValue and HighAlarmValue are "
     "invalid.\nThe relation among these must be "
     "MinValue<=LowAlarmValue<=HighAlarmValue<=MaxValue.\nAlso MinValue < MaxValue."},
    {105, "MinAngle cannot be equal to MaxAngle."},
    {106, "Number of ticks cannot be less than 0"},
    {107, "Major tick indeces must be\n 0 through (NumOfTicks+1)."},
    {108, "Pointer index must be 0-3"},
    {109, "Scale minimum and maximum must be greater\nthan 0 when scale is logarithmic."},
    {110, "Resolution must be between 3 and 6."},
    {111, "Low alarm cannot be greater than high alarm."},
    {112, "Y axis index must be 0-7."},
    {113, "Plot index must be 0-31."},
    {114, "Memory allocation failed"},
    {115, "XSpacing must be positive and\nwithin the XAxis range."},
    {116, "LowFrequencyCutoff and HighFrequencyCutoff must each be between 0.0 and 0.5. Also "
          "LowFrequencyCutoff must be less than HighFrequencyCutoff for band-pass and band-stop "
          "filters."},
    {117, "Number of coeffecients in the FIR filter must be between 2 and 64."},
    {118, "Korvex TypeLibrary could not be registered. The registry file may be corrupted."},
    {119, "Korvex TypeLibrary was not un-registered. The registry file may be corrupted."},
    {120, "Failed to register Korvex component classes. The registry file may be corrupted."},
    {121, "Failed to un-register Korvex component classes. The registry file may be corrupted."},
    {123, "YIndex cannot be greater than 7."},
    {124, "Alarm option value must be 0, 1 or 2."},
    {125, "Pointer value must be a number."},
    {219, "Input data is not the correct format. "},
    {223, "Korvex\u00ae FFT Control (Quanmet Inc.)"},
    {224, "Korvex\u00ae Statistics Control (Quanmet Inc.)"},
    {225, "Korvex\u00ae SignalGenerator Control (Quanmet Inc.)"},
    {226, "Korvex\u00ae Constant Control (Quanmet Inc.)"},
    {227, "Korvex\u00ae ScaleOffset Control (Quanmet Inc.)"},
    {228, "Korvex\u00ae Compare Control (Quanmet Inc.)"},
    {229, "Korvex\u00ae Select Control (Quanmet Inc.)"},
    {230, "Korvex\u00ae Formula Control (Quanmet Inc.)"},
    {231, "Korvex\u00ae MovingAverage Control (Quanmet Inc.)"},
    {232, "Korvex\u00ae Logger Control (Quanmet Inc.)"},
    {240, "Korvex\u00ae MqttSubscriber Control (Quanmet Inc.)"},
    {241, "Korvex\u00ae MqttPublisher Control (Quanmet Inc.)"},
    {242, "Korvex\u00ae ModbusPoller Control (Quanmet Inc.)"},
    {243, "Korvex\u00ae ModbusWriter Control (Quanmet Inc.)"},
    {244, "Korvex\u00ae ScpiInstrument Control (Quanmet Inc.)"},
});

// The bisection in findString relies on ascending ids, so an entry added out of order stops the
// build here instead of making lookups miss at run time. Equal neighbouring ids pass this check;
// lower_bound would then stop at the first of them and the second would never be returned.
static_assert(std::is_sorted(kStrings.begin(), kStrings.end(),
                             [](const Entry& a, const Entry& b) { return a.id < b.id; }));

} // namespace

// Finds the entry in a number of steps that grows with the logarithm of the table size. The result
// tells a number without an entry apart from an entry whose text is empty.
std::optional<std::string_view> findString(unsigned id) {
    // lower_bound gives the first entry whose id is not less than the wanted one, which need not
    // be a match. For 55 it passes 54 and stops at 60; for 54 it stops at 54 itself.
    auto it = std::lower_bound(kStrings.begin(), kStrings.end(), id,
                               [](const Entry& e, unsigned key) { return e.id < key; });
    // The end test must come first, because a number above the last id, such as 245, leaves no
    // entry to read. The second test rejects a number that falls in a gap, as 55 does when the
    // search stops at 60.
    if (it == kStrings.end() || it->id != id) return std::nullopt;
    return it->text;
}

// For callers that can show an empty text and need not know whether the number exists; those that
// must know use findString.
std::string_view loadString(unsigned id) {
    return findString(id).value_or(std::string_view{});
}

} // namespace korvex::resources
