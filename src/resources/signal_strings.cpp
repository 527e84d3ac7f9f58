/*
 * Serves the string numbers 85 to 95 from a compile-time array indexed by offset.
 */
#include "resources/signal_strings.h"

#include <array>

namespace korvex::resources {
namespace {

constexpr std::array<std::string_view, 11> kSignalStrings = {
    "0 = Low pass filter", "1 = High pass filter", "2 = Band pass filter", "3 = Band stop filter",
    "0 - Rectangle",       "1 - Parzen",           "2 - Bartlett",         "3 - Hanning",
    "4 - Welch",           "5 - Hamming",          "6 - Blackman",
};
static_assert(kSignalStrings.size() == kStrWindowBlackman - kStrFirLowPass + 1);

} // namespace

// Checking the range first keeps the unsigned subtraction from wrapping; 88 gives index 3, and 96
// gives an empty view.
std::string_view signalString(unsigned id) {
    if (id < kStrFirLowPass || id > kStrWindowBlackman) return {};
    return kSignalStrings[id - kStrFirLowPass];
}

} // namespace korvex::resources
