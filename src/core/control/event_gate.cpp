#include "core/control/event_gate.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace korvex::control {
namespace {

// Each container's calls arrive on its own thread; panels on several threads share the holder.
// Taking and releasing a reference is one atomic step; connecting and letting go of the gate
// (the 0 -> 1 and 1 -> 0 steps) happen under the lock, which re-reads the count.
struct GateState {
    std::mutex mutex;
    EventGateProvider provider;
    std::shared_ptr<EventGate> owner;
    std::atomic<EventGate*> gate{nullptr};
    std::atomic<int> references{0};
};

GateState& state() {
    static GateState s;
    return s;
}

// Under the lock: connects when references are held and no gate is connected.
void connectLocked(GateState& s) {
    if (s.owner || !s.provider || s.references.load() == 0) return;
    try {
        s.owner = s.provider();
    } catch (...) {
        s.owner.reset(); // an unreachable gate: deliver without asking
    }
    s.gate.store(s.owner.get());
}

} // namespace

void EventGateHolder::installProvider(EventGateProvider provider) {
    GateState& s = state();
    const std::lock_guard lock(s.mutex);
    s.provider = std::move(provider);
    // Controls already alive without a gate connect to the new host's gate now.
    connectLocked(s);
}

void EventGateHolder::acquire() {
    GateState& s = state();
    if (s.references.fetch_add(1) != 0) return;
    const std::lock_guard lock(s.mutex);
    connectLocked(s);
}

void EventGateHolder::release() {
    GateState& s = state();
    int count = s.references.load();
    do {
        if (count == 0) return;
    } while (!s.references.compare_exchange_weak(count, count - 1));
    if (count != 1) return;
    std::shared_ptr<EventGate> last;
    {
        const std::lock_guard lock(s.mutex);
        if (s.references.load() != 0) return; // taken again meanwhile
        s.gate.store(nullptr);
        last = std::move(s.owner);
    }
    // The gate goes outside the lock: its destructor belongs to the host.
}

int EventGateHolder::referenceCount() {
    return state().references.load();
}

EventGate* EventGateHolder::gate() {
    return state().gate.load();
}

void EventGateHolder::queryStop(std::int32_t* stop) {
    // The reference keeps the gate connected across the call.
    EventGateReference reference;
    EventGate* gate = state().gate.load();
    if (gate == nullptr) return;
    try {
        gate->queryStop(stop);
    } catch (...) {
        // The gate's result is ignored; a failing gate stops nothing.
    }
}

} // namespace korvex::control
