#include "core/control/event_gate.h"

#include <utility>

namespace korvex::control {
namespace {

struct GateState {
    EventGateProvider provider;
    std::shared_ptr<EventGate> gate;
    int references = 0;
};

GateState& state() {
    static GateState s;
    return s;
}

} // namespace

void EventGateHolder::installProvider(EventGateProvider provider) {
    GateState& s = state();
    s.provider = std::move(provider);
    // Controls already alive without a gate connect to the new host's gate now.
    if (s.references > 0 && !s.gate && s.provider) {
        try {
            s.gate = s.provider();
        } catch (...) {
            s.gate.reset();
        }
    }
}

void EventGateHolder::acquire() {
    GateState& s = state();
    if (s.references++ == 0 && s.provider) {
        try {
            s.gate = s.provider();
        } catch (...) {
            s.gate.reset(); // an unreachable gate: deliver without asking
        }
    }
}

void EventGateHolder::release() {
    GateState& s = state();
    if (s.references == 0) return;
    if (--s.references == 0) s.gate.reset();
}

int EventGateHolder::referenceCount() {
    return state().references;
}

EventGate* EventGateHolder::gate() {
    return state().gate.get();
}

void EventGateHolder::queryStop(std::int32_t* stop) {
    EventGateReference reference;
    // Keeps the gate alive across the call even when the gate's host lets go of it meanwhile.
    std::shared_ptr<EventGate> gate = state().gate;
    if (!gate) return;
    try {
        gate->queryStop(stop);
    } catch (...) {
        // The gate's result is ignored; a failing gate stops nothing.
    }
}

} // namespace korvex::control
