#pragma once
// An event sink that hands each event to Python: to a callable as (name, *args), or to the
// method named after the event on any other object (events it has no method for are ignored);
// a sink for one event calls its callable with the event's arguments only.
// By-reference parameters arrive as korvex.ByRef boxes; the value a handler leaves in a box is
// written back to the control. An exception in a handler is printed to stderr and the sink
// reports a failure, which the control's delivery skips over: the other sinks still get the
// event. Deliveries nest at most kMaxEventNesting deep (event_nesting.h).

#include "core/automation/dispatch.h"
#include "core/automation/events.h"

#include <pybind11/pybind11.h>

#include <optional>

namespace korvex::python {

namespace py = pybind11;

class PythonSink : public automation::Dispatch {
public:
    // `events` (may be null) names the events; it must outlive the sink.
    PythonSink(py::object target, const automation::EventInterfaceInfo* events)
        : target_(std::move(target)), events_(events) {}
    // A sink for the one event `only`: `callable(*args)`.
    PythonSink(py::object callable, const automation::EventInterfaceInfo* events,
               automation::DispId only)
        : target_(std::move(callable)), events_(events), only_(only) {}
    // Python references are released under the interpreter lock.
    ~PythonSink() override;

    const automation::InterfaceInfo& interfaceInfo() const override {
        return automation::InterfaceInfo::none();
    }
    using Dispatch::invoke;
    automation::InvokeResult invoke(automation::DispId id, automation::InvokeKind kind,
                                    std::span<automation::Variant> args) noexcept override;

    const py::object& target() const { return target_; }

private:
    std::string eventName(automation::DispId id) const;

    py::object target_;
    const automation::EventInterfaceInfo* events_;
    std::optional<automation::DispId> only_;
};

} // namespace korvex::python
