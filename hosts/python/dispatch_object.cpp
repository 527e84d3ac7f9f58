/*
 * Maps Python's attribute, call and index syntax onto automation objects. Attribute access,
 * calling or indexing a korvex.Member, and the get, set and call methods lead to invokeMember,
 * which first checks that the object may be used now, then converts the arguments, invokes, copies
 * by-reference results back and turns a failure into a Python exception. Attribute access resolves
 * the name to a DISPID beforehand; get, set and call pass on the name or DISPID they were given.
 * The object's member table supplies parameter names and types, but a member missing from it can
 * still be invoked, with fewer checks.
 */
#include "dispatch_object.h"

#include "automation_errors.h"
#include "event_nesting.h"
#include "member_help.h"
#include "usage_checks.h"
#include "value_conversion.h"

#include <pybind11/stl.h>

#include <deque>
#include <limits>
#include <optional>
#include <set>
#include <vector>

namespace korvex::python {

using namespace automation;

namespace {

// Looks in the member table only, without asking the object. Null means the table has no such
// member, and callers must then do without parameter names and declared types.
const MemberInfo* findMember(const Dispatch& object, const MemberRef& member) {
    const InterfaceInfo& info = object.interfaceInfo();
    if (const DispId* id = member.id()) return info.find(*id);
    return info.find(*member.name());
}

[[noreturn]] void throwNoMember(const Dispatch& object, std::string_view name) {
    throw py::attribute_error("'" + interfaceName(object) + "' object has no member '" +
                              std::string(name) + "'");
}

// The member a Python name refers to: its DISPID and, when the table has it, its description.
struct Resolved {
    DispId dispid = 0;
    // Null when the object itself knows the name but its table does not describe it. Callers then
    // skip the method, readable and writable tests and leave the outcome to the invoke.
    const MemberInfo* info = nullptr;
};

// Tries the table first and asks the object only for names it lacks, which finds members known at
// run time alone. An exception from that lookup counts as "no such member", so callers can report
// it as an AttributeError.
std::optional<Resolved> resolve(const Dispatch& object, std::string_view name) {
    if (const MemberInfo* m = object.interfaceInfo().find(name)) return Resolved{m->dispid, m};
    std::optional<DispId> id;
    try {
        id = object.idOfName(name);
    } catch (...) {
        id.reset();
    }
    if (!id) return std::nullopt;
    return Resolved{*id, object.interfaceInfo().find(*id)};
}

MemberRef memberRefOf(py::handle key) {
    // bool is a subclass of int in Python, so without the second test True would be taken as
    // DISPID 1. The index check also admits integer-like objects that are not int.
    if (!PyIndex_Check(key.ptr()) || PyBool_Check(key.ptr()))
        throw py::type_error(
            std::string("member: a member is named by a str or a DISPID (int), not ") +
            Py_TYPE(key.ptr())->tp_name);
    py::int_ number = py::reinterpret_steal<py::int_>(PyNumber_Index(key.ptr()));
    if (!number) throw py::error_already_set();
    int overflow = 0;
    const long long id = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
    // Two tests are needed: 2**40 fits a long long and fails only the range comparison, while
    // 2**70 does not fit and is reported through overflow, with -1 returned and no Python
    // exception set.
    if (overflow != 0 || id < std::numeric_limits<DispId>::min() ||
        id > std::numeric_limits<DispId>::max()) {
        PyErr_SetString(PyExc_OverflowError, ("member: a DISPID is a 32-bit integer, not " +
                                              py::str(number).cast<std::string>())
                                                 .c_str());
        throw py::error_already_set();
    }
    return MemberRef(static_cast<DispId>(id));
}

py::object invokeByKey(const DispatchObject& self, py::handle key, InvokeKind kind, py::args args,
                       py::kwargs kwargs = {}) {
    // A str is always a name, even "5"; any other key has to pass memberRefOf as a DISPID.
    if (PyUnicode_Check(key.ptr())) {
        const std::string name = key.cast<std::string>();
        return invokeMember(self, MemberRef(std::string_view(name)), kind, std::move(args),
                            std::move(kwargs));
    }
    return invokeMember(self, memberRefOf(key), kind, std::move(args), std::move(kwargs));
}

// Python hands obj.Member[1, 2] over as one tuple key, which becomes two arguments; obj.Member[3]
// arrives as a bare 3 and is wrapped as (3,).
py::args argsOf(py::handle key) {
    if (PyTuple_Check(key.ptr())) return py::reinterpret_borrow<py::args>(key);
    return py::reinterpret_steal<py::args>(py::make_tuple(key).release());
}

// Puts the new value after the index arguments, where invokeMember expects it for a property put:
// obj.Member[1, 2] = 9 becomes (1, 2, 9). The detour through a list is needed because a tuple
// cannot grow.
py::args withValue(py::args args, py::handle value) {
    py::list list(args);
    list.append(value);
    return py::reinterpret_steal<py::args>(PyList_AsTuple(list.ptr()));
}

// The arguments in parameter order: positional ones, then keyword ones by parameter name (as
// the stubs spell it, or the type library's name in any case). A null object is a parameter
// left out; trailing ones are dropped.
std::vector<py::object> argumentsInOrder(const MemberInfo* info, InvokeKind kind, py::args args,
                                         py::kwargs kwargs) {
    std::vector<py::object> out;
    for (py::handle a : args)
        out.push_back(py::reinterpret_borrow<py::object>(a));
    // With positional arguments alone nothing is checked here: too few or too many go on to the
    // object, which decides. The missing-argument test below runs only when keywords were given.
    if (!kwargs || kwargs.empty()) return out;
    const std::string callee = info ? info->name : std::string("member");
    // Keywords need the table to find their positions. A property put takes none, since its last
    // argument is the value and not a named parameter.
    if (!info || kind == InvokeKind::PropertyPut)
        throw py::type_error(callee + "() takes no keyword arguments");
    for (auto [key, value] : kwargs) {
        const std::string word = key.cast<std::string>();
        std::optional<std::size_t> index;
        // The first parameter that matches in either spelling wins; the Python spelling must match
        // exactly, the type library's in any case.
        for (std::size_t i = 0; i < info->params.size() && !index; ++i)
            if (pythonParamName(info->params, i) == word ||
                equalsIgnoreCase(info->params[i].name, word))
                index = i;
        if (!index) {
            std::string names;
            for (std::size_t i = 0; i < info->params.size(); ++i)
                names += (i ? ", " : "") + pythonParamName(info->params, i);
            throw py::type_error(callee + "() got an unexpected keyword argument '" + word +
                                 "' (its parameters: " + (names.empty() ? "none" : names) + ")");
        }
        // A slot already holding an object was filled by position or by another spelling of the
        // same parameter; a null slot is only a gap and may still be filled.
        if (*index < out.size() && out[*index])
            throw py::type_error(callee + "() got multiple values for argument '" +
                                 pythonParamName(info->params, *index) + "'");
        // Growing the vector leaves null objects in the skipped slots. For parameters a, b, c, a
        // call (1, c=3) gives [1, null, 3].
        if (out.size() <= *index) out.resize(*index + 1);
        out[*index] = py::reinterpret_borrow<py::object>(value);
    }
    // Finds both gaps and parameters past the end. In [1, null, 3] the null is accepted only if b
    // is optional.
    for (std::size_t i = 0; i < info->params.size(); ++i)
        if ((i >= out.size() || !out[i]) && !info->params[i].optional)
            throw py::type_error(callee + "() missing required argument '" +
                                 pythonParamName(info->params, i) + "'");
    return out;
}

// The inspect.Signature of a method or parameterised property: its parameters by the names
// keyword arguments use, the optional ones defaulting to None.
py::object signatureOf(const MemberInfo& info) {
    py::module_ inspect = py::module_::import("inspect");
    py::object parameter = inspect.attr("Parameter");
    py::list parameters;
    for (std::size_t i = 0; i < info.params.size(); ++i) {
        py::dict options;
        // None is an honest default, because invokeMember passes None for an optional parameter as
        // missing. A required parameter gets no default at all.
        if (info.params[i].optional) options["default"] = py::none();
        parameters.append(parameter(pythonParamName(info.params, i),
                                    parameter.attr("POSITIONAL_OR_KEYWORD"), **options));
    }
    return inspect.attr("Signature")(parameters);
}

} // namespace

void DispatchObject::ensureUsable() const {
    // An object outside any container has no session and is not restricted here.
    if (session) ensureOpen(*session);
}

std::string interfaceName(const Dispatch& object) {
    const std::string& name = object.interfaceInfo().name();
    return name.empty() ? std::string("object") : name;
}

std::string className(const Dispatch& object) {
    const std::string& interface = object.interfaceInfo().name();
    if (interface.empty()) return {};
    try {
        py::dict table = py::module_::import("korvex._interfaces").attr("INTERFACES");
        // The table is keyed by class name, so finding a class by its interface takes a scan; the
        // first item of each entry is the interface name, and the first match is returned.
        for (auto [name, entry] : table)
            if (entry.cast<py::tuple>()[0].cast<std::string>() == interface)
                return name.cast<std::string>();
    } catch (py::error_already_set&) {
        // The compiled part alone, without its package: no class names.
    }
    return {};
}

py::object invokeMember(const DispatchObject& self, const MemberRef& member, InvokeKind kind,
                        py::args args, py::kwargs kwargs) {
    self.ensureUsable();
    Dispatch& object = *self.object;
    const MemberInfo* info = findMember(object, member);
    // Besides ordering the arguments, this vector keeps the Python objects alive, so the ByRefBox
    // pointers collected below stay valid until the values are written back.
    std::vector<py::object> given =
        argumentsInOrder(info, kind, std::move(args), std::move(kwargs));
    const std::size_t count = given.size();
    std::vector<Variant> list(count);
    std::deque<Variant> referenced; // stable addresses for by-reference arguments
    std::vector<std::pair<ByRefBox*, Variant*>> boxes;
    for (std::size_t i = 0; i < count; ++i) {
        // The last argument of a put is the new value and is converted by the property's own type,
        // not a parameter's. With (2, 7.5) on a property with one parameter, 2 uses that
        // parameter's type and 7.5 the property's.
        const bool isValue = kind == InvokeKind::PropertyPut && i + 1 == count;
        const ParamInfo* param =
            info && !isValue && i < info->params.size() ? &info->params[i] : nullptr;
        const TypeDesc* declared = isValue && info ? &info->type : (param ? &param->type : nullptr);
        py::handle arg = given[i];
        // DISP_E_PARAMNOTFOUND in a VT_ERROR variant is how automation marks an omitted argument.
        // None means "left out" only for an optional parameter; for a required one, or as the
        // value of a put, it is converted like any other object.
        if (!arg || (param && param->optional && arg.is_none())) {
            list[i] = Variant::error(DISP_E_PARAMNOTFOUND);
        } else if (py::isinstance<ByRefBox>(arg)) {
            ByRefBox& box = arg.cast<ByRefBox&>();
            Variant& target = referenced.emplace_back(toVariant(box.value, declared));
            list[i] = Variant::byRef(target);
            boxes.emplace_back(&box, &target);
        } else {
            list[i] = toVariant(arg, declared);
        }
    }
    // Optional arguments left out at the end are not passed at all.
    std::size_t passed = count;
    // [1, missing, missing] is passed as one argument, but [missing, 5] keeps both, since the gap
    // holds the position of 5. A put is never trimmed because its last element is the value.
    if (kind != InvokeKind::PropertyPut)
        while (passed > 0 && list[passed - 1].vt() == VT_ERROR &&
               list[passed - 1].scode() == DISP_E_PARAMNOTFOUND)
            --passed;
    InvokeResult result = object.invoke(member, kind, std::span<Variant>(list.data(), passed));
    // Runs before the result is examined, so a box receives what the callee left in it even when
    // the call then raises for a failed result.
    for (auto& [box, value] : boxes)
        box->value = fromVariant(*value, self.session);
    // Comes before the result is looked at, so an exception raised here takes precedence over an
    // error of the call itself.
    raiseIfEventNestingExceeded();
    // Gives an unknown name the same AttributeError as attribute access; it has to be caught
    // before valueOrRaise handles the other failures.
    if (result.hr == DISP_E_UNKNOWNNAME) throwNoMember(object, member.text());
    return fromVariant(valueOrRaise(result), self.session);
}

void bindDispatch(py::module_& m) {
    py::class_<ByRefBox>(m, "ByRef", "A by-reference value: a callee may change .value.")
        .def(py::init([](py::object value) { return ByRefBox{std::move(value)}; }),
             py::arg("value") = py::none())
        .def_readwrite("value", &ByRefBox::value)
        .def("__repr__", [](const ByRefBox& b) {
            return "korvex.ByRef(" + py::repr(b.value).cast<std::string>() + ")";
        });

    py::class_<BoundMember>(m, "Member",
                            "A method or parameterised property of an automation object: call "
                            "it to invoke or read it (keyword arguments by parameter name); "
                            "index it to read or write it.")
        .def("__call__",
             [](const BoundMember& b, py::args args, py::kwargs kwargs) {
                 const MemberInfo* info = b.owner->object->interfaceInfo().find(b.dispid);
                 // Calling a parameterised property reads it. A member without a table entry is
                 // invoked as a method.
                 const InvokeKind kind =
                     info && !info->isMethod() ? InvokeKind::PropertyGet : InvokeKind::Method;
                 return invokeMember(*b.owner, MemberRef(b.dispid), kind, std::move(args),
                                     std::move(kwargs));
             })
        .def("__getitem__",
             [](const BoundMember& b, py::handle key) {
                 return invokeMember(*b.owner, MemberRef(b.dispid), InvokeKind::PropertyGet,
                                     argsOf(key));
             })
        .def("__setitem__",
             [](const BoundMember& b, py::handle key, py::handle value) {
                 invokeMember(*b.owner, MemberRef(b.dispid), InvokeKind::PropertyPut,
                              withValue(argsOf(key), value));
             })
        .def_readonly("name", &BoundMember::name)
        .def_readonly("dispid", &BoundMember::dispid)
        .def_property_readonly("__signature__",
                               [](const BoundMember& b) -> py::object {
                                   const MemberInfo* info =
                                       b.owner->object->interfaceInfo().find(b.dispid);
                                   if (!info) return py::none();
                                   return signatureOf(*info);
                               })
        .def_property_readonly("__doc__",
                               [](const BoundMember& b) -> py::object {
                                   const MemberInfo* info =
                                       b.owner->object->interfaceInfo().find(b.dispid);
                                   if (!info) return py::none();
                                   return py::str(memberDoc(*info));
                               })
        .def("__repr__", [](const BoundMember& b) {
            const MemberInfo* info = b.owner->object->interfaceInfo().find(b.dispid);
            return "<korvex member " + interfaceName(*b.owner->object) + "." +
                   (info ? memberSignature(*info) : b.name) + ">";
        });

    py::class_<DispatchObject, std::shared_ptr<DispatchObject>>(
        m, "Dispatch",
        "An automation object. Its members are attributes: properties read and write by name, "
        "methods and parameterised properties are korvex.Member objects.")
        .def("__getattr__",
             [](std::shared_ptr<DispatchObject> self, const std::string& name) -> py::object {
                 // Python and its libraries probe objects for double-underscore names. Refusing
                 // them first keeps such probes from reaching the automation object or raising a
                 // thread or closed error. A name with a single underscore still goes to the
                 // object.
                 if (name.size() > 1 && name[0] == '_' && name[1] == '_')
                     throw py::attribute_error(name);
                 self->ensureUsable();
                 Dispatch& object = *self->object;
                 std::optional<Resolved> r = resolve(object, name);
                 if (!r) throwNoMember(object, name);
                 // Nothing is invoked yet: the returned member holds the owner, so the object
                 // outlives the expression, and calling or indexing it does the work.
                 if (r->info && (r->info->isMethod() || !r->info->params.empty()))
                     return py::cast(BoundMember{self, r->dispid, r->info->name});
                 if (r->info && !r->info->readable())
                     throw py::attribute_error("'" + interfaceName(object) + "' member '" +
                                               r->info->name + "' is write-only");
                 return invokeMember(*self, MemberRef(r->dispid), InvokeKind::PropertyGet,
                                     py::args());
             })
        .def("__setattr__",
             [](py::object pySelf, py::str name, py::object value) {
                 // The Python side's own attributes (a Control's `name`) come first.
                 PyObject* own = _PyType_Lookup(Py_TYPE(pySelf.ptr()), name.ptr());
                 // Only class attributes with a setter slot, such as properties, are handled on
                 // the Python side; a read-only one then raises there. Plain methods have no such
                 // slot, so assigning to obj.get goes to an automation member of that name.
                 if (own && Py_TYPE(own)->tp_descr_set) {
                     if (PyObject_GenericSetAttr(pySelf.ptr(), name.ptr(), value.ptr()) != 0)
                         throw py::error_already_set();
                     return;
                 }
                 const DispatchObject& self = pySelf.cast<const DispatchObject&>();
                 self.ensureUsable();
                 Dispatch& object = *self.object;
                 const std::string member = name.cast<std::string>();
                 std::optional<Resolved> r = resolve(object, member);
                 if (!r) throwNoMember(object, member);
                 if (r->info && !r->info->writable())
                     throw py::attribute_error("'" + interfaceName(object) + "' member '" +
                                               r->info->name + "' is read-only");
                 // Wrapping the value in a one-element tuple keeps it a single argument even when
                 // it is a tuple itself: obj.X = (1, 2) writes one value.
                 invokeMember(self, MemberRef(r->dispid), InvokeKind::PropertyPut,
                              py::reinterpret_steal<py::args>(py::make_tuple(value).release()));
             })
        .def(
            "get",
            [](const DispatchObject& self, py::handle member, py::args args) {
                return invokeByKey(self, member, InvokeKind::PropertyGet, std::move(args));
            },
            "get(member, *index): reads a property (by name or DISPID) with index arguments.")
        .def(
            "set",
            [](const DispatchObject& self, py::handle member, py::args args) {
                // The last argument is the value and those before it are indices, so set("Item",
                // 2, 7) writes 7 at index 2. With no arguments there would be no value to write.
                if (args.size() == 0)
                    throw py::type_error("set(member, *index, value) needs a value");
                invokeByKey(self, member, InvokeKind::PropertyPut, std::move(args));
            },
            "set(member, *index, value): writes a property (by name or DISPID).")
        .def(
            "call",
            [](const DispatchObject& self, py::handle member, py::args args, py::kwargs kwargs) {
                return invokeByKey(self, member, InvokeKind::Method, std::move(args),
                                   std::move(kwargs));
            },
            "call(member, *args, **kwargs): calls a method (by name or DISPID).")
        .def_property_readonly(
            "interface_name",
            [](const DispatchObject& self) { return interfaceName(*self.object); })
        .def("__dir__",
             [](py::object self) {
                 std::set<std::string> names;
                 // Uses object's own __dir__ because dir(self) would call this function again. The
                 // set merges names found on both sides and leaves them sorted.
                 for (py::handle n :
                      py::module_::import("builtins").attr("object").attr("__dir__")(self))
                     names.insert(n.cast<std::string>());
                 for (const MemberInfo& member :
                      self.cast<DispatchObject&>().object->interfaceInfo().members())
                     if (!member.hidden) names.insert(member.name);
                 return std::vector<std::string>(names.begin(), names.end());
             })
        .def_property_readonly(
            "__doc__",
            [](const DispatchObject& self) { return interfaceDoc(self.object->interfaceInfo()); })
        .def("__eq__",
             [](const DispatchObject& a, py::object b) {
                 // Compares the underlying automation objects, so two Python wrappers of the same
                 // object are equal. Any other kind of Python object compares unequal instead of
                 // raising.
                 return py::isinstance<DispatchObject>(b) &&
                        a.object.get() == b.cast<DispatchObject&>().object.get();
             })
        .def("__hash__",
             [](const DispatchObject& self) { return std::hash<const void*>()(self.object.get()); })
        .def("__repr__", [](const DispatchObject& self) {
            const std::string name = className(*self.object);
            if (name.empty()) return "<korvex.Dispatch " + interfaceName(*self.object) + ">";
            return "<korvex." + name + ">";
        });
}

} // namespace korvex::python
