#include "dispatch_object.h"

#include "automation_errors.h"
#include "member_help.h"
#include "value_conversion.h"

#include <pybind11/stl.h>

#include <deque>
#include <optional>
#include <set>
#include <vector>

namespace korvex::python {

using namespace automation;

namespace {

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
    const MemberInfo* info = nullptr;
};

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
    if (PyLong_Check(key.ptr())) return MemberRef(key.cast<DispId>());
    throw py::type_error("a member is named by a str or a DISPID (int)");
}

py::object invokeByKey(Dispatch& object, py::handle key, InvokeKind kind, py::args args) {
    if (PyUnicode_Check(key.ptr())) {
        const std::string name = key.cast<std::string>();
        return invokeMember(object, MemberRef(std::string_view(name)), kind, std::move(args));
    }
    return invokeMember(object, memberRefOf(key), kind, std::move(args));
}

py::args argsOf(py::handle key) {
    if (PyTuple_Check(key.ptr())) return py::reinterpret_borrow<py::args>(key);
    return py::reinterpret_steal<py::args>(py::make_tuple(key).release());
}

py::args withValue(py::args args, py::handle value) {
    py::list list(args);
    list.append(value);
    return py::reinterpret_steal<py::args>(PyList_AsTuple(list.ptr()));
}

} // namespace

std::string interfaceName(const Dispatch& object) {
    const std::string& name = object.interfaceInfo().name();
    return name.empty() ? std::string("object") : name;
}

py::object invokeMember(Dispatch& object, const MemberRef& member, InvokeKind kind,
                        py::args args) {
    const MemberInfo* info = findMember(object, member);
    const std::size_t count = args.size();
    std::vector<Variant> list(count);
    std::deque<Variant> referenced; // stable addresses for by-reference arguments
    std::vector<std::pair<ByRefBox*, Variant*>> boxes;
    for (std::size_t i = 0; i < count; ++i) {
        const TypeDesc* declared = nullptr;
        if (info) {
            if (kind == InvokeKind::PropertyPut && i + 1 == count)
                declared = &info->type;
            else if (i < info->params.size())
                declared = &info->params[i].type;
        }
        py::handle arg = args[i];
        if (py::isinstance<ByRefBox>(arg)) {
            ByRefBox& box = arg.cast<ByRefBox&>();
            Variant& target = referenced.emplace_back(toVariant(box.value, declared));
            list[i] = Variant::byRef(target);
            boxes.emplace_back(&box, &target);
        } else {
            list[i] = toVariant(arg, declared);
        }
    }
    InvokeResult result = object.invoke(member, kind, list);
    for (auto& [box, value] : boxes)
        box->value = fromVariant(*value);
    if (result.hr == DISP_E_UNKNOWNNAME) throwNoMember(object, member.text());
    return fromVariant(valueOrRaise(result));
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
                            "it to invoke or read it; index it to read or write it.")
        .def("__call__",
             [](const BoundMember& b, py::args args) {
                 const MemberInfo* info = b.object->interfaceInfo().find(b.dispid);
                 const InvokeKind kind =
                     info && !info->isMethod() ? InvokeKind::PropertyGet : InvokeKind::Method;
                 return invokeMember(*b.object, MemberRef(b.dispid), kind, std::move(args));
             })
        .def("__getitem__",
             [](const BoundMember& b, py::handle key) {
                 return invokeMember(*b.object, MemberRef(b.dispid), InvokeKind::PropertyGet,
                                     argsOf(key));
             })
        .def("__setitem__",
             [](const BoundMember& b, py::handle key, py::handle value) {
                 invokeMember(*b.object, MemberRef(b.dispid), InvokeKind::PropertyPut,
                              withValue(argsOf(key), value));
             })
        .def_readonly("name", &BoundMember::name)
        .def_readonly("dispid", &BoundMember::dispid)
        .def_property_readonly("__doc__",
                               [](const BoundMember& b) -> py::object {
                                   const MemberInfo* info =
                                       b.object->interfaceInfo().find(b.dispid);
                                   if (!info) return py::none();
                                   return py::str(memberDoc(*info));
                               })
        .def("__repr__", [](const BoundMember& b) {
            const MemberInfo* info = b.object->interfaceInfo().find(b.dispid);
            return "<korvex member " + interfaceName(*b.object) + "." +
                   (info ? memberSignature(*info) : b.name) + ">";
        });

    py::class_<DispatchObject, std::shared_ptr<DispatchObject>>(
        m, "Dispatch",
        "An automation object. Its members are attributes: properties read and write by name, "
        "methods and parameterised properties are korvex.Member objects.")
        .def("__getattr__",
             [](DispatchObject& self, const std::string& name) -> py::object {
                 Dispatch& object = *self.object;
                 if (name.size() > 1 && name[0] == '_' && name[1] == '_')
                     throw py::attribute_error(name);
                 std::optional<Resolved> r = resolve(object, name);
                 if (!r) throwNoMember(object, name);
                 if (r->info && (r->info->isMethod() || !r->info->params.empty()))
                     return py::cast(BoundMember{self.object, r->dispid, r->info->name});
                 if (r->info && !r->info->readable())
                     throw py::attribute_error("'" + interfaceName(object) + "' member '" +
                                               r->info->name + "' is write-only");
                 return invokeMember(object, MemberRef(r->dispid), InvokeKind::PropertyGet,
                                     py::args());
             })
        .def("__setattr__",
             [](DispatchObject& self, const std::string& name, py::object value) {
                 Dispatch& object = *self.object;
                 std::optional<Resolved> r = resolve(object, name);
                 if (!r) throwNoMember(object, name);
                 if (r->info && !r->info->writable())
                     throw py::attribute_error("'" + interfaceName(object) + "' member '" +
                                               r->info->name + "' is read-only");
                 invokeMember(object, MemberRef(r->dispid), InvokeKind::PropertyPut,
                              py::reinterpret_steal<py::args>(py::make_tuple(value).release()));
             })
        .def(
            "get",
            [](DispatchObject& self, py::handle member, py::args args) {
                return invokeByKey(*self.object, member, InvokeKind::PropertyGet, std::move(args));
            },
            "get(member, *index): reads a property (by name or DISPID) with index arguments.")
        .def(
            "set",
            [](DispatchObject& self, py::handle member, py::args args) {
                if (args.size() == 0) throw py::type_error("set(member, *index, value) needs a value");
                invokeByKey(*self.object, member, InvokeKind::PropertyPut, std::move(args));
            },
            "set(member, *index, value): writes a property (by name or DISPID).")
        .def(
            "call",
            [](DispatchObject& self, py::handle member, py::args args) {
                return invokeByKey(*self.object, member, InvokeKind::Method, std::move(args));
            },
            "call(member, *args): calls a method (by name or DISPID).")
        .def_property_readonly(
            "interface_name", [](const DispatchObject& self) { return interfaceName(*self.object); })
        .def("__dir__",
             [](py::object self) {
                 std::set<std::string> names;
                 for (py::handle n : py::module_::import("builtins").attr("object").attr("__dir__")(self))
                     names.insert(n.cast<std::string>());
                 for (const MemberInfo& member : self.cast<DispatchObject&>().object->interfaceInfo().members())
                     if (!member.hidden) names.insert(member.name);
                 return std::vector<std::string>(names.begin(), names.end());
             })
        .def_property_readonly("__doc__",
                               [](const DispatchObject& self) {
                                   return interfaceDoc(self.object->interfaceInfo());
                               })
        .def("__eq__",
             [](const DispatchObject& a, py::object b) {
                 return py::isinstance<DispatchObject>(b) &&
                        a.object.get() == b.cast<DispatchObject&>().object.get();
             })
        .def("__hash__",
             [](const DispatchObject& self) {
                 return std::hash<const void*>()(self.object.get());
             })
        .def("__repr__", [](const DispatchObject& self) {
            return "<korvex.Dispatch " + interfaceName(*self.object) + ">";
        });
}

} // namespace korvex::python
