#pragma once
// Event interfaces and connection points.
//
// An EventInterfaceInfo describes a control's outgoing interface (_DxxxEvents) for the type
// library. A ConnectionPoint keeps the connected sinks in connection order. Delivery walks a
// snapshot taken when the walk starts: a sink connected during the walk is not called in it,
// and a sink disconnected during the walk (by itself or by another sink) is not called after
// its disconnection. The snapshot holds references, so a sink that disconnects itself stays
// alive until its call returns.

#include "core/automation/dispatch.h"
#include "core/automation/interface_info.h"
#include "core/automation/ref.h"
#include "core/automation/variant.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace korvex::automation {

struct EventInfo {
    DispId dispid = 0;
    std::string name{};
    std::vector<ParamInfo> params{};
    std::string help{};
};

class EventInterfaceInfo {
public:
    EventInterfaceInfo() = default;
    // Throws std::logic_error on a repeated DISPID or name.
    EventInterfaceInfo(std::string name, std::string help, std::vector<EventInfo> events);

    const std::string& name() const { return name_; }
    const std::string& help() const { return help_; }
    const std::vector<EventInfo>& events() const { return events_; }
    const EventInfo* find(DispId id) const;
    const EventInfo* find(std::string_view name) const; // case-insensitive

private:
    std::string name_;
    std::string help_;
    std::vector<EventInfo> events_;
};

// The stock events, in order: Click (-600), DblClick (-601), KeyDown (-602), KeyPress (-603),
// KeyUp (-604), MouseDown (-605), MouseMove (-606), MouseUp (-607), Error (-608),
// ReadyStateChange (-609).
const std::vector<EventInfo>& stockEvents();

inline constexpr DispId DISPID_CLICK = -600;
inline constexpr DispId DISPID_DBLCLICK = -601;
inline constexpr DispId DISPID_KEYDOWN = -602;
inline constexpr DispId DISPID_KEYPRESS = -603;
inline constexpr DispId DISPID_KEYUP = -604;
inline constexpr DispId DISPID_MOUSEDOWN = -605;
inline constexpr DispId DISPID_MOUSEMOVE = -606;
inline constexpr DispId DISPID_MOUSEUP = -607;
inline constexpr DispId DISPID_ERROREVENT = -608;
inline constexpr DispId DISPID_READYSTATECHANGE = -609;

// Table form of an event interface:
//   EventTable("_DLedEvents", "Event interface for Led Control").stock()
//       .event(1, "DataTrue", {{"nGroup", types::kLong}}).build();
class EventTable {
public:
    EventTable(std::string name, std::string help)
        : name_(std::move(name)), help_(std::move(help)) {}
    EventTable& stock(); // appends the stock events
    EventTable& event(DispId id, std::string name, std::vector<ParamInfo> params = {},
                      std::string help = {});
    EventTable& event(EventInfo row) {
        events_.push_back(std::move(row));
        return *this;
    }
    EventInterfaceInfo build() { return EventInterfaceInfo(name_, help_, std::move(events_)); }

private:
    std::string name_;
    std::string help_;
    std::vector<EventInfo> events_;
};

class ConnectionPoint {
public:
    using Cookie = std::uint32_t; // never 0

    // Throws AutomationError(E_POINTER) for a null sink.
    Cookie connect(Ref<Dispatch> sink);
    // False when the cookie is not (or no longer) connected.
    bool disconnect(Cookie cookie);
    bool isConnected(Cookie cookie) const;

    std::size_t size() const { return connections_.size(); }
    bool empty() const { return connections_.empty(); }

    struct Connection {
        Cookie cookie;
        Ref<Dispatch> sink;
    };
    // The sinks in connection order, each with a reference.
    std::vector<Connection> snapshot() const;

    // Calls visit for each sink of a snapshot that is still connected when its turn comes;
    // visit returns false to end the walk. Exceptions from visit propagate.
    void walk(const std::function<bool(Dispatch& sink)>& visit) const;

private:
    std::vector<Connection> connections_;
    Cookie nextCookie_ = 1;
};

// A sink that hands every call to a function (tests, hosts). Accepts any DISPID.
class CallbackSink : public Dispatch {
public:
    using Callback = std::function<void(DispId, std::span<Variant> args)>;
    explicit CallbackSink(Callback callback) : callback_(std::move(callback)) {}
    const InterfaceInfo& interfaceInfo() const override { return InterfaceInfo::none(); }
    InvokeResult invoke(DispId id, InvokeKind kind, std::span<Variant> args) noexcept override;

private:
    Callback callback_;
};

} // namespace korvex::automation
