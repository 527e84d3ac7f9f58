#pragma once
// The one routine through which every custom event of a control reaches the host's sinks:
// the event gate is asked before each sink whether to stop, and a failing sink is ignored.

#include "core/automation/events.h"

#include <span>

namespace korvex::control {

// Delivers event `dispid` with `args` (a method invoke without result) to the sinks of
// `point` in connection order. Returns the number of sinks called.
int deliverEvent(const automation::ConnectionPoint& point, automation::DispId dispid,
                 std::span<automation::Variant> args);

// The connection point whose custom event this thread is delivering (the innermost one when
// a sink fires another event); null outside a delivery. An event gate uses it to stop the
// events of some controls only.
const automation::ConnectionPoint* deliveringPoint();

// Stock events go to every sink without asking the gate; failures are ignored as well.
int fireStockEvent(const automation::ConnectionPoint& point, automation::DispId dispid,
                   std::span<automation::Variant> args);

} // namespace korvex::control
