#pragma once
// The demo: a panel document with every kind of control at work. Generators drive the Scope,
// the spectrum on the Graph, the scrolling StripChart, the meters, the DVMs and the BarMeters,
// whose alarms light the Leds; the Knob, the Slider and the ToggleSwitch change the run.
// `korvex demo` draws it after kDemoPictureIterations; korvex-view runs it live.

#include <string_view>

namespace korvex::cli {

std::string_view demoPanelDocument();

// The picture's moment: the recorder has filled its ten seconds and the ramp is above its
// high alarm (the "Ramp high" Led lit, the DVM in its alarm colour).
inline constexpr int kDemoPictureIterations = 290;

} // namespace korvex::cli
