#pragma once
// korvex.Dispatch: any automation object seen from Python. Attribute access goes by name
// through the object's member table and invoke: a property without parameters reads and
// writes as an attribute; a method or a parameterised property reads as a korvex.Member,
// which calls it (and indexes a parameterised property). dir() lists the members, help() shows
// their help strings; an unknown member is an AttributeError naming member and interface.

#include "core/automation/dispatch.h"

#include <pybind11/pybind11.h>

#include <memory>
#include <string>

namespace korvex::python {

namespace py = pybind11;

struct DispatchObject {
    explicit DispatchObject(automation::Ref<automation::Dispatch> o) : object(std::move(o)) {}
    virtual ~DispatchObject() = default;
    automation::Ref<automation::Dispatch> object;
};

// A member of an object, as `obj.Member` returns it for methods and parameterised properties.
struct BoundMember {
    automation::Ref<automation::Dispatch> object;
    automation::DispId dispid = 0;
    std::string name;
};

// korvex.ByRef: the box of a by-reference value (an event's float* parameter, or an argument
// passed to a method that takes a pointer).
struct ByRefBox {
    py::object value;
};

// The interface's name for messages ("_DLed"; "object" when it has none).
std::string interfaceName(const automation::Dispatch& object);

// Invokes `member` with Python arguments converted by the declared parameter types; a ByRef
// argument is passed by reference and receives the value the callee left in it.
py::object invokeMember(automation::Dispatch& object, const automation::MemberRef& member,
                        automation::InvokeKind kind, py::args args);

void bindDispatch(py::module_& module);

} // namespace korvex::python
