/*
 * Delivers automation events to a Python object and carries by-reference results back. invoke
 * filters by event id, takes the GIL, checks the nesting depth, converts the arguments, calls the
 * target and copies the boxes into the caller's variants, in that order. Failures during delivery
 * become a DISP_E_EXCEPTION result; a handler's exception is also printed to sys.stderr, except
 * the nesting error.
 */
#include "python_sink.h"

#include "dispatch_object.h"
#include "event_nesting.h"
#include "value_conversion.h"

#include "core/automation/convert.h"

#include <vector>

namespace korvex::python {

using namespace automation;

namespace {

void reportOnStderr(const std::string& what, py::error_already_set& error) {
    try {
        py::module_ sys = py::module_::import("sys");
        sys.attr("stderr").attr("write")("korvex: " + what + "\n");
        py::module_::import("traceback")
            .attr("print_exception")(error.type(), error.value(), error.trace());
        sys.attr("stderr").attr("flush")();
    } catch (py::error_already_set&) {
        PyErr_Clear();
    }
}

} // namespace

PythonSink::~PythonSink() {
    // Dropping the last reference can run Python code, so it needs the GIL. Members are destroyed
    // after this body has released it, hence target_ is emptied here.
    py::gil_scoped_acquire gil;
    target_ = py::object();
}

std::string PythonSink::eventName(DispId id) const {
    if (events_)
        if (const EventInfo* e = events_->find(id)) return e->name;
    // An id of 7 with no known name gives "Event7".
    return "Event" + std::to_string(id);
}

InvokeResult PythonSink::invoke(DispId id, InvokeKind, std::span<Variant> args) noexcept {
    if (only_ && *only_ != id) return {};
    const std::string name = eventName(id);
    try {
        py::gil_scoped_acquire gil;
        const EventNestingLevel level;
        if (!level.entered())
            return InvokeResult::failure(
                DISP_E_EXCEPTION, "event delivery nested too deep: " + name + " not delivered");
        py::list pyArgs;
        // Each box is the same Python object the handler receives, so a change to its value is
        // seen after the call.
        std::vector<std::pair<py::object, Variant*>> boxes;
        for (Variant& a : args) {
            if (a.isByRef()) {
                py::object box = py::cast(ByRefBox{fromVariant(a.deref())});
                boxes.emplace_back(box, &a.deref());
                pyArgs.append(box);
            } else {
                pyArgs.append(fromVariant(a));
            }
        }
        try {
            if (only_) {
                target_(*py::tuple(pyArgs));
            } else if (PyCallable_Check(target_.ptr())) {
                // A bare callable can receive different events, so the name goes first; with only_
                // set it is left out.
                py::list all;
                all.append(py::str(name));
                for (py::handle h : pyArgs)
                    all.append(h);
                target_(*py::tuple(all));
            } else if (py::hasattr(target_, name.c_str())) {
                target_.attr(name.c_str())(*py::tuple(pyArgs));
            }
            // Written back in argument order, each converted to the type its target already has. A
            // box that fails leaves its own and later arguments untouched, while earlier ones keep
            // their new values.
            for (auto& [box, target] : boxes) {
                Variant given = toVariant(box.cast<ByRefBox&>().value);
                Variant converted;
                if (failed(changeType(converted, given, baseType(target->vt()))))
                    throw py::type_error(name + ": a by-reference value must stay a " +
                                         varTypeName(target->vt()));
                *target = std::move(converted);
            }
        } catch (py::error_already_set& e) {
            // The nesting error climbs to the call that started the chain; it is raised there.
            if (!(eventNestingExceeded() && e.matches(PyExc_RecursionError)))
                reportOnStderr("exception in the handler of event " + name, e);
            return InvokeResult::failure(DISP_E_EXCEPTION, "Python handler of " + name + " failed");
        } catch (const std::exception& e) {
            py::module_::import("sys").attr("stderr").attr("write")(
                "korvex: exception in the handler of event " + name + ": " + e.what() + "\n");
            return InvokeResult::failure(DISP_E_EXCEPTION, e.what());
        }
        return {};
    } catch (...) {
        return InvokeResult::failure(DISP_E_EXCEPTION, "Python handler of " + name + " failed");
    }
}

} // namespace korvex::python
