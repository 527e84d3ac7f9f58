#include "core/control/event_delivery.h"

#include "core/control/event_gate.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace korvex::control {

using namespace automation;

namespace {

// Each sink gets its own copy of the arguments, except by-reference ones, which refer to the
// caller's variables so a sink can change them.
void invokeSink(Dispatch& sink, DispId dispid, std::span<Variant> args) {
    // Events have a few arguments: copied on the stack, without an allocation.
    constexpr std::size_t kInline = 4;
    if (args.size() <= kInline) {
        std::array<Variant, kInline> copy;
        std::copy(args.begin(), args.end(), copy.begin());
        (void)sink.invoke(dispid, InvokeKind::Method, std::span(copy.data(), args.size()));
        return;
    }
    std::vector<Variant> copy(args.begin(), args.end());
    (void)sink.invoke(dispid, InvokeKind::Method, copy); // failures are ignored
}

thread_local const ConnectionPoint* delivering = nullptr;

struct DeliveringScope {
    const ConnectionPoint* outer;
    explicit DeliveringScope(const ConnectionPoint& point) : outer(delivering) {
        delivering = &point;
    }
    ~DeliveringScope() { delivering = outer; }
};

} // namespace

const ConnectionPoint* deliveringPoint() {
    return delivering;
}

int deliverEvent(const ConnectionPoint& point, DispId dispid, std::span<Variant> args) {
    EventGateReference reference;
    const DeliveringScope scope(point);
    int called = 0;
    std::int32_t stop = 0;
    point.walk([&](Dispatch& sink) {
        if (EventGateHolder::gate() != nullptr) EventGateHolder::queryStop(&stop);
        if (stop != 0) return false;
        try {
            invokeSink(sink, dispid, args);
        } catch (...) {
            // invoke does not throw; a copy that cannot be made skips this sink only
        }
        ++called;
        return true;
    });
    return called;
}

int fireStockEvent(const ConnectionPoint& point, DispId dispid, std::span<Variant> args) {
    int called = 0;
    point.walk([&](Dispatch& sink) {
        try {
            invokeSink(sink, dispid, args);
        } catch (...) {
        }
        ++called;
        return true;
    });
    return called;
}

} // namespace korvex::control
