/*
 * Describes a control's outgoing events and delivers calls to connected sinks. EventTable gathers
 * rows, and building it runs the EventInterfaceInfo constructor, where repeats are rejected.
 * ConnectionPoint keeps sinks under cookies; walk passes them to a visitor, which may connect or
 * disconnect sinks on the same point while the walk runs. CallbackSink is a ready-made sink that
 * forwards calls to a function.
 */
#include "core/automation/events.h"

#include "core/automation/error.h"

#include <algorithm>
#include <stdexcept>

namespace korvex::automation {

EventInterfaceInfo::EventInterfaceInfo(std::string name, std::string help,
                                       std::vector<EventInfo> events)
    : name_(std::move(name)), help_(std::move(help)), events_(std::move(events)) {
    // Compares each event with the ones before it, so every pair is checked once. Names are
    // compared without case because find by name is too: with "Click" and "click" both present,
    // the second could never be found.
    for (std::size_t i = 0; i < events_.size(); ++i)
        for (std::size_t j = 0; j < i; ++j) {
            if (events_[i].dispid == events_[j].dispid)
                throw std::logic_error(name_ + ": event DISPID " +
                                       std::to_string(events_[i].dispid) + " repeated");
            if (equalsIgnoreCase(events_[i].name, events_[j].name))
                throw std::logic_error(name_ + ": event " + events_[i].name + " repeated");
        }
}

const EventInfo* EventInterfaceInfo::find(DispId id) const {
    for (const EventInfo& e : events_)
        if (e.dispid == id) return &e;
    return nullptr;
}

const EventInfo* EventInterfaceInfo::find(std::string_view name) const {
    for (const EventInfo& e : events_)
        if (equalsIgnoreCase(e.name, name)) return &e;
    return nullptr;
}

const std::vector<EventInfo>& stockEvents() {
    using namespace types;
    // Built once, on the first call, and shared from then on. By-reference parameters let a sink
    // hand a value back, such as a changed KeyCode or CancelDisplay.
    static const std::vector<EventInfo> events = {
        {DISPID_CLICK, "Click", {}, ""},
        {DISPID_DBLCLICK, "DblClick", {}, ""},
        {DISPID_KEYDOWN, "KeyDown", {{"KeyCode", byRef(kShort)}, {"Shift", kShort}}, ""},
        {DISPID_KEYPRESS, "KeyPress", {{"KeyAscii", byRef(kShort)}}, ""},
        {DISPID_KEYUP, "KeyUp", {{"KeyCode", byRef(kShort)}, {"Shift", kShort}}, ""},
        {DISPID_MOUSEDOWN,
         "MouseDown",
         {{"Button", kShort},
          {"Shift", kShort},
          {"x", named(kLong, "OLE_XPOS_PIXELS")},
          {"y", named(kLong, "OLE_YPOS_PIXELS")}},
         ""},
        {DISPID_MOUSEMOVE,
         "MouseMove",
         {{"Button", kShort},
          {"Shift", kShort},
          {"x", named(kLong, "OLE_XPOS_PIXELS")},
          {"y", named(kLong, "OLE_YPOS_PIXELS")}},
         ""},
        {DISPID_MOUSEUP,
         "MouseUp",
         {{"Button", kShort},
          {"Shift", kShort},
          {"x", named(kLong, "OLE_XPOS_PIXELS")},
          {"y", named(kLong, "OLE_YPOS_PIXELS")}},
         ""},
        {DISPID_ERROREVENT,
         "Error",
         {{"Number", kShort},
          {"Description", byRef(kBstr)},
          {"Scode", named(kLong, "SCODE")},
          {"Source", kBstr},
          {"HelpFile", kBstr},
          {"HelpContext", kLong},
          {"CancelDisplay", byRef(kBool)}},
         ""},
        {DISPID_READYSTATECHANGE, "ReadyStateChange", {}, ""},
    };
    return events;
}

// Copies the rows without checking them: calling this twice, or adding an event with a stock
// DISPID or name, makes build throw.
EventTable& EventTable::stock() {
    for (const EventInfo& e : stockEvents())
        events_.push_back(e);
    return *this;
}

EventTable& EventTable::event(DispId id, std::string name, std::vector<ParamInfo> params,
                              std::string help) {
    events_.push_back({id, std::move(name), std::move(params), std::move(help)});
    return *this;
}

// The same sink may be connected more than once; each connection gets its own cookie and its own
// turn in a walk.
ConnectionPoint::Cookie ConnectionPoint::connect(Ref<Dispatch> sink) {
    if (!sink) throw AutomationError(E_POINTER, "no sink to connect");
    const Cookie cookie = nextCookie_++;
    // After 4294967295 the unsigned counter wraps to 0, which is skipped so that no connection
    // gets the cookie 0.
    if (nextCookie_ == 0) nextCookie_ = 1;
    connections_.push_back({cookie, std::move(sink)});
    return cookie;
}

bool ConnectionPoint::disconnect(Cookie cookie) {
    auto it = std::find_if(connections_.begin(), connections_.end(),
                           [&](const Connection& c) { return c.cookie == cookie; });
    if (it == connections_.end()) return false;
    // Move the reference out first: releasing the sink may re-enter this connection point.
    Ref<Dispatch> released = std::move(it->sink);
    connections_.erase(it);
    return true;
}

bool ConnectionPoint::isConnected(Cookie cookie) const {
    return std::any_of(connections_.begin(), connections_.end(),
                       [&](const Connection& c) { return c.cookie == cookie; });
}

std::vector<ConnectionPoint::Connection> ConnectionPoint::snapshot() const {
    return connections_;
}

void ConnectionPoint::walk(const std::function<bool(Dispatch& sink)>& visit) const {
    if (connections_.empty()) return;
    if (connections_.size() == 1) {
        // The common case of one sink, without a snapshot to allocate; the reference keeps the
        // sink alive when it disconnects itself.
        const Connection only = connections_.front();
        // The visitor's answer does not matter here, as there is no further sink to hold back.
        visit(*only.sink);
        return;
    }
    // visit may change connections_, which would invalidate iterators into it, so the loop runs
    // over a copy.
    const std::vector<Connection> sinks = snapshot();
    for (const Connection& c : sinks) {
        // Looks in the live list, not the copy: with sinks A, B and C, if A's call disconnects B,
        // B is skipped and C is still called.
        if (!isConnected(c.cookie)) continue;
        if (!visit(*c.sink)) break;
    }
}

InvokeResult CallbackSink::invoke(DispId id, InvokeKind, std::span<Variant> args) noexcept {
    try {
        // An empty callback counts as success, where calling an empty std::function would throw.
        // args is passed on unconverted, so the callback can write to the caller's variants.
        if (callback_) callback_(id, args);
        return {};
    } catch (const AutomationError& e) {
        return InvokeResult::failure(e.scode(), e.description(), e.helpContext());
    } catch (const std::exception& e) {
        return InvokeResult::failure(DISP_E_EXCEPTION, e.what());
    } catch (...) {
        return InvokeResult::failure(DISP_E_EXCEPTION, "sink failed");
    }
}

} // namespace korvex::automation
