#include "core/control/event_gate.h"

#include <mutex>
#include <utility>

namespace korvex::control {
namespace {

// Calls arrive on each container's own thread; panels on several threads share the holder, so
// its state is guarded.
struct GateState {
    std::mutex mutex;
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
    const std::lock_guard lock(s.mutex);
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
    const std::lock_guard lock(s.mutex);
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
    std::shared_ptr<EventGate> last;
    {
        const std::lock_guard lock(s.mutex);
        if (s.references == 0) return;
        if (--s.references == 0) last = std::move(s.gate);
    }
    // The gate goes outside the lock: its destructor belongs to the host.
}

int EventGateHolder::referenceCount() {
    GateState& s = state();
    const std::lock_guard lock(s.mutex);
    return s.references;
}

EventGate* EventGateHolder::gate() {
    GateState& s = state();
    const std::lock_guard lock(s.mutex);
    return s.gate.get();
}

void EventGateHolder::queryStop(std::int32_t* stop) {
    EventGateReference reference;
    // Keeps the gate alive across the call even when the gate's host lets go of it meanwhile.
    std::shared_ptr<EventGate> gate;
    {
        GateState& s = state();
        const std::lock_guard lock(s.mutex);
        gate = s.gate;
    }
    if (!gate) return;
    try {
        gate->queryStop(stop);
    } catch (...) {
        // The gate's result is ignored; a failing gate stops nothing.
    }
}

} // namespace korvex::control
