#pragma once
// Shared by the fuzz targets: reading typed values off the fuzzer's bytes, the controls of the
// module, a control in a headless container, and the checks every loaded control must pass.

#include "core/automation/safearray.h"
#include "core/control/control_base.h"
#include "core/control/offscreen_render.h"
#include "core/host/headless_container.h"
#include "core/persist/persist_error.h"
#include "core/persist/property_bag.h"
#include "core/persist/property_stream.h"
#include "core/registry/class_table.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace korvex::fuzzing {

// A finding that is not a crash: say what broke and stop, so that libFuzzer keeps the input.
[[noreturn]] inline void fail(const std::string& what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    std::abort();
}

// Consumes the input front to back; past its end every read gives zero.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return at_ >= size_; }
    std::size_t remaining() const { return empty() ? 0 : size_ - at_; }

    template <class T> T read() {
        T value{};
        const std::size_t n = std::min(sizeof(T), remaining());
        if (n) std::memcpy(&value, data_ + at_, n);
        at_ += sizeof(T);
        return value;
    }
    std::uint8_t byte() { return read<std::uint8_t>(); }
    bool flag() { return (byte() & 1) != 0; }
    // An integer in [lo, hi].
    std::int32_t between(std::int32_t lo, std::int32_t hi) {
        const auto span = static_cast<std::uint32_t>(hi - lo) + 1u;
        return lo + static_cast<std::int32_t>(read<std::uint32_t>() % span);
    }
    std::string text(std::size_t maxLength) {
        const std::size_t n = std::min<std::size_t>(byte() % (maxLength + 1), remaining());
        std::string s(reinterpret_cast<const char*>(data_ + at_), n);
        at_ += n;
        return s;
    }
    std::span<const std::uint8_t> rest() {
        std::span<const std::uint8_t> r(data_ + std::min(at_, size_), remaining());
        at_ = size_;
        return r;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Every creatable control, in the module's order.
inline const std::vector<const registry::ClassInfo*>& controlClasses() {
    static const std::vector<const registry::ClassInfo*> classes = [] {
        std::vector<const registry::ClassInfo*> out;
        for (const registry::ClassInfo* info : registry::ClassTable::instance().classes())
            if (info->create) out.push_back(info);
        return out;
    }();
    return classes;
}

// A control of the class in a headless container, reset as a host starts a new one.
struct HostedControl {
    explicit HostedControl(const registry::ClassInfo& info, bool userMode = true)
        : control(info.create()) {
        container.setUserMode(userMode);
        site = container.createSite("Fuzzed");
        control->setSite(site);
        control->resetState();
    }
    host::HeadlessContainer container;
    std::shared_ptr<host::Site> site;
    automation::Ref<control::ControlBase> control;
};

inline std::vector<std::uint8_t> savedStream(control::ControlBase& c) {
    persist::PropertyStream out;
    c.save(out);
    return out.bytes();
}
inline std::string savedBag(control::ControlBase& c) {
    persist::PropertyBag out;
    c.save(out);
    return out.toJson();
}

// Paints the control at its size, limited so that a stored extent of 32767 pixels does not
// turn into gigabytes of bitmap.
inline void paint(control::ControlBase& c) {
    const gfx::Size e = c.extent();
    control::renderControl(c, {std::clamp(e.cx, 1, 320), std::clamp(e.cy, 1, 240)});
}

// What every control that loaded must do: paint, save in both stores, load its own saves
// again, and then save exactly what it loaded.
inline void checkLoadedControl(control::ControlBase& c, const registry::ClassInfo& info) {
    paint(c);
    const std::vector<std::uint8_t> bytes = savedStream(c);
    const std::string json = savedBag(c);
    HostedControl fromStream(info);
    HostedControl fromBag(info);
    try {
        fromStream.control->load(persist::PropertyStream::fromBytes(bytes));
        fromBag.control->load(persist::PropertyBag::fromJson(json));
    } catch (const std::exception& e) {
        fail(info.progId + " refuses its own stored form: " + e.what());
    }
    if (savedStream(*fromStream.control) != bytes)
        fail(info.progId + ": the reloaded stream saves other bytes");
    if (savedBag(*fromBag.control) != json)
        fail(info.progId + ": the reloaded bag saves another document");
    paint(*fromStream.control);
}

} // namespace korvex::fuzzing
