#pragma once
// The rows of a label list: one per major tick position 0 ... N + 1 of a tick object on its
// scale, with the tick's own label or the value formatted with the page's precision and unit.

#include "core/automation/dispatch.h"

#include <string>
#include <vector>

namespace korvex::pages {

// Columns "Label", "MajorTick" ("%2d") and "Value" ("%f"). `scale` has MinValue (1) and
// MaxValue (2), and "Log" when it is a linear scale.
std::vector<std::vector<std::string>> labelRows(automation::Dispatch& majorTick,
                                                automation::Dispatch& scale, int precision,
                                                const std::string& unit);

} // namespace korvex::pages
