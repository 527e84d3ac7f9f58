#include "panel/run_gate.h"

#include "core/control/event_delivery.h"
#include "core/control/event_gate.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace korvex::panel {

namespace {

// A point may belong to two runners at once (a panel stopped twice before it ends), hence a
// count per point. stop() may come from another thread than the run's.
struct StoppingPoints {
    std::mutex mutex;
    std::unordered_map<const automation::ConnectionPoint*, int> count;
    std::atomic<bool> any{false}; // lets every delivery pass without the lock while none stops
};

StoppingPoints& stopping() {
    static StoppingPoints points;
    return points;
}

class RunEventGate : public control::EventGate {
public:
    void queryStop(std::int32_t* stop) override {
        const automation::ConnectionPoint* point = control::deliveringPoint();
        if (point == nullptr) return;
        StoppingPoints& s = stopping();
        if (!s.any.load(std::memory_order_acquire)) return;
        const std::lock_guard lock(s.mutex);
        if (s.count.find(point) != s.count.end()) *stop = 1;
    }
};

} // namespace

void installRunGate() {
    static std::once_flag once;
    std::call_once(once, [] {
        control::EventGateHolder::installProvider([] { return std::make_shared<RunEventGate>(); });
    });
}

void beginStopping(const std::vector<const automation::ConnectionPoint*>& points) {
    StoppingPoints& s = stopping();
    const std::lock_guard lock(s.mutex);
    for (const automation::ConnectionPoint* p : points)
        ++s.count[p];
    s.any.store(!s.count.empty(), std::memory_order_release);
}

void endStopping(const std::vector<const automation::ConnectionPoint*>& points) {
    StoppingPoints& s = stopping();
    const std::lock_guard lock(s.mutex);
    for (const automation::ConnectionPoint* p : points) {
        auto it = s.count.find(p);
        if (it != s.count.end() && --it->second == 0) s.count.erase(it);
    }
    s.any.store(!s.count.empty(), std::memory_order_release);
}

} // namespace korvex::panel
