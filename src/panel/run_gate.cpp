#include "panel/run_gate.h"

#include "core/control/event_delivery.h"
#include "core/control/event_gate.h"

#include <mutex>
#include <unordered_map>

namespace korvex::panel {

namespace {

// A point may belong to two runners at once (a panel stopped twice before it ends), hence a
// count per point. stop() may come from another thread than the run's.
struct StoppingPoints {
    std::mutex mutex;
    std::unordered_map<const automation::ConnectionPoint*, int> count;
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
}

void endStopping(const std::vector<const automation::ConnectionPoint*>& points) {
    StoppingPoints& s = stopping();
    const std::lock_guard lock(s.mutex);
    for (const automation::ConnectionPoint* p : points) {
        auto it = s.count.find(p);
        if (it != s.count.end() && --it->second == 0) s.count.erase(it);
    }
}

} // namespace korvex::panel
