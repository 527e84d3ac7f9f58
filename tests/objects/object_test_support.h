#pragma once
// Test support for the scale and indicator objects: an owner that records every notification,
// and round trips of an object's exchange routine through both stores.

#include "core/automation/dispatch.h"
#include "core/gfx/system_colors.h"
#include "core/persist/property_bag.h"
#include "core/persist/property_exchange.h"
#include "core/persist/property_stream.h"
#include "objects/owner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace korvex::objects::testing {

struct Notification {
    unsigned command;
    int code;
    automation::Dispatch* source;
    friend bool operator==(const Notification&, const Notification&) = default;
};

class RecordingOwner : public ObjectOwner {
public:
    bool onCmdMsg(unsigned commandId, int code, automation::Dispatch* source) override {
        log.push_back({commandId, code, source});
        return true;
    }
    // The notifications so far as (command, code) pairs; clears the log.
    std::vector<std::pair<unsigned, int>> take() {
        std::vector<std::pair<unsigned, int>> out;
        for (const auto& n : log)
            out.emplace_back(n.command, n.code);
        log.clear();
        return out;
    }

    std::vector<Notification> log;
};

using Notes = std::vector<std::pair<unsigned, int>>;
inline Notes changed(unsigned command) {
    return {{command, 0}};
}
inline Notes refused(int message) {
    return {{kCommandRejected, message}};
}

// Restores the classic system colours around a test that changes them.
class SystemColorsGuard {
public:
    SystemColorsGuard() { gfx::resetSysColors(); }
    ~SystemColorsGuard() { gfx::resetSysColors(); }
};

// An exchange routine as an owner runs it: the version first, then the object.
using ObjectExchange = std::function<void(persist::PropertyExchange&, std::uint32_t version)>;

inline persist::ExchangeRoutine withVersion(const ObjectExchange& exchange,
                                            std::uint32_t current = 0x00040000) {
    return [exchange, current](persist::PropertyExchange& px) {
        std::uint32_t version = current;
        px.exchangeVersion(version, current);
        exchange(px, version);
    };
}

inline std::vector<std::uint8_t> saveStream(const ObjectExchange& exchange,
                                            std::uint32_t version = 0x00040000) {
    persist::PropertyStream stream;
    persist::saveTo(stream, withVersion(exchange, version));
    return stream.bytes();
}

inline void loadStream(const std::vector<std::uint8_t>& bytes, const ObjectExchange& exchange) {
    auto stream = persist::PropertyStream::fromBytes(bytes);
    persist::loadAtomically(stream, withVersion(exchange));
}

inline persist::PropertyBag saveBag(const ObjectExchange& exchange,
                                    std::uint32_t version = 0x00040000) {
    persist::PropertyBag bag;
    persist::saveTo(bag, withVersion(exchange, version));
    return persist::PropertyBag::fromJson(bag.toJson());
}

inline void loadBag(persist::PropertyBag bag, const ObjectExchange& exchange) {
    persist::loadAtomically(bag, withVersion(exchange));
}

inline void resetObject(const ObjectExchange& exchange) {
    persist::resetAll(withVersion(exchange));
}

} // namespace korvex::objects::testing
