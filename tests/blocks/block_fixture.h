#pragma once
// Shared helpers of the general block tests: a recorder of a block's events, wiring a block
// the way a dataflow host does, and reading numbers out of variants.

#include "blocks/general_block.h"
#include "core/automation/events.h"
#include "core/automation/safearray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace korvex::testing {

struct FiredEvent {
    automation::DispId id;
    std::vector<automation::Variant> args;
};

// Connects to a block and keeps every event it fires, in order.
class EventRecorder {
public:
    explicit EventRecorder(automation::Dispatch& block) {
        auto* control = dynamic_cast<control::ControlBase*>(&block);
        control->events().connect(automation::makeRef<automation::CallbackSink>(
            [this](automation::DispId id, std::span<automation::Variant> args) {
                events.push_back({id, {args.begin(), args.end()}});
            }));
    }
    std::vector<automation::DispId> ids() const {
        std::vector<automation::DispId> out;
        for (const FiredEvent& e : events)
            out.push_back(e.id);
        return out;
    }
    int count(automation::DispId id) const {
        int n = 0;
        for (const FiredEvent& e : events)
            n += e.id == id;
        return n;
    }
    // The ErrorOut codes, in order.
    std::vector<std::int32_t> errorCodes() const {
        std::vector<std::int32_t> out;
        for (const FiredEvent& e : events)
            if (e.id == blocks::BlockEvents::kErrorOut) out.push_back(e.args[1].i4());
        return out;
    }
    std::string lastErrorText() const {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->id == blocks::BlockEvents::kErrorOut) return it->args[2].bstr();
        return {};
    }
    void clear() { events.clear(); }

    std::vector<FiredEvent> events;
};

// Wired mode as a host arms it (OrvaneInfo(6) := true): an input write then runs the block.
inline void wire(control::BlockControl& block) {
    block.setOrvaneInfo(automation::Variant(std::int32_t{6}), automation::Variant(true));
}

inline std::vector<double> doublesOf(const automation::Variant& v) {
    const auto data = v.deref().array().data<double>();
    return {data.begin(), data.end()};
}

inline automation::Variant doubles(std::vector<double> values) {
    return automation::Variant(automation::SafeArray::ofDoubles(values));
}

} // namespace korvex::testing
