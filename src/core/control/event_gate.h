#pragma once
// The dataflow host's event gate: before each event sink, event delivery asks the gate whether
// delivery of that event is to stop. A host installs a provider; the process-wide holder
// connects to the gate when its first reference is taken (the first control, or a delivery
// when none exists) and lets it go when the last is released. With no provider, or a provider
// that gives no gate, every event reaches every sink.
//
// Each container's calls arrive on its own thread; the holder is shared by every container of
// the process, so its count is atomic and connecting is guarded by a lock.

#include <cstdint>
#include <functional>
#include <memory>

namespace korvex::control {

class EventGate {
public:
    virtual ~EventGate() = default;
    // Sets *stop to a non-zero value to end the delivery of the current event; leaving it
    // alone lets the delivery go on.
    virtual void queryStop(std::int32_t* stop) = 0;
};

// Creates the host's gate; may return null (no gate reachable).
using EventGateProvider = std::function<std::shared_ptr<EventGate>()>;

class EventGateHolder {
public:
    // Installs (or with an empty function removes) the provider used on the next connection;
    // when references are held and no gate is connected, it connects at once. A gate already
    // connected stays until the last reference is released.
    static void installProvider(EventGateProvider provider);

    static void acquire();
    static void release();
    static int referenceCount();
    // The connected gate; null when none is connected.
    static EventGate* gate();

    // Asks the gate; takes and releases a reference around the call. No gate: no change.
    static void queryStop(std::int32_t* stop);
};

// A reference on the holder for the lifetime of the object.
class EventGateReference {
public:
    EventGateReference() { EventGateHolder::acquire(); }
    ~EventGateReference() { EventGateHolder::release(); }
    EventGateReference(const EventGateReference&) : EventGateReference() {}
    EventGateReference& operator=(const EventGateReference&) { return *this; }
};

} // namespace korvex::control
