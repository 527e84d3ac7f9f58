#pragma once
// Numbers of the signal blocks' property-browser texts in the string table: the FIR filter
// types and the digital windows.

namespace korvex::resources {

enum SignalStringId : unsigned {
    kStrFirLowPass = 85, // "0 = Low pass filter" .. 88 "3 = Band stop filter": 85 + Type
    kStrFirHighPass = 86,
    kStrFirBandPass = 87,
    kStrFirBandStop = 88,
    kStrWindowRectangle = 89, // "0 - Rectangle" .. 95 "6 - Blackman": 89 + WindowType
    kStrWindowBlackman = 95,
};

} // namespace korvex::resources
