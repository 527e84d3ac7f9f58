#pragma once
// String resources of the discrete controls' property-browser texts.

namespace korvex::resources {

enum DiscreteStringId : unsigned {
    kStrCaptionPositionTopLeft = 64, // "0 - Top left" .. 69 "5 - Bottom right": 64 + position
    kStrInsideBorderNone = 71,       // "0 - None" .. 75 "4 - Sunken": 71 + InsideBorder
    kStrToggleVertical = 76,         // "0 - Vertical", 77 "1 - Horizontal": 76 + Style
    kStrToggleHorizontal = 77,
    kStrResolutionFirst = 80, // "3  1/2  digits ..." .. 83: 77 + Resolution
};

} // namespace korvex::resources
