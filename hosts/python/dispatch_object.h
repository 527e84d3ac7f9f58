#pragma once
// korvex.Dispatch: any automation object seen from Python. Attribute access goes by name
// through the object's member table and invoke: a property without parameters reads and
// writes as an attribute; a method or a parameterised property reads as a korvex.Member,
// which calls it (and indexes a parameterised property), with keyword arguments by the type
// library's parameter names. dir() lists the members, help() shows their help strings; an
// unknown member is an AttributeError naming member and interface. An object of a container
// is usable only from the container's thread and while the container is open.

#include "container_session.h"

#include "core/automation/dispatch.h"

#include <pybind11/pybind11.h>

#include <memory>
#include <string>

namespace korvex::python {

namespace py = pybind11;

struct DispatchObject {
    // `s`: the container the object belongs to (none for an object outside any container).
    explicit DispatchObject(automation::Ref<automation::Dispatch> o,
                            std::shared_ptr<ContainerSession> s = nullptr)
        : object(std::move(o)), session(std::move(s)) {}
    virtual ~DispatchObject() = default;
    // Raises korvex.ThreadError or korvex.ClosedError when the object may not be used now.
    virtual void ensureUsable() const;
    automation::Ref<automation::Dispatch> object;
    std::shared_ptr<ContainerSession> session;
};

// A member of an object, as `obj.Member` returns it for methods and parameterised properties.
struct BoundMember {
    std::shared_ptr<DispatchObject> owner;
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

// The class name of the type library's class with this interface ("Graph" for "_DGraph");
// empty when none has it.
std::string className(const automation::Dispatch& object);

// Invokes `member` of `self` with Python arguments converted by the declared parameter types;
// keyword arguments go by parameter name, and an optional parameter left out (or given None)
// is passed as missing. A ByRef argument is passed by reference and receives the value the
// callee left in it. Objects in the result belong to the caller's container.
py::object invokeMember(const DispatchObject& self, const automation::MemberRef& member,
                        automation::InvokeKind kind, py::args args, py::kwargs kwargs = {});

void bindDispatch(py::module_& module);

} // namespace korvex::python
