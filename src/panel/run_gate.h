#pragma once
// The module's event gate while panels run. Stopping a run ends the delivery of every event of
// that run's controls at once (the gate answers "stop" for their connection points) and of no
// other panel's.

#include "core/automation/events.h"

#include <vector>

namespace korvex::panel {

// Installs the gate with the module once; idempotent.
void installRunGate();

// While a run is being stopped, the events of these connection points stop.
void beginStopping(const std::vector<const automation::ConnectionPoint*>& points);
void endStopping(const std::vector<const automation::ConnectionPoint*>& points);

} // namespace korvex::panel
