/*
 * Turns the type library and the table of creatable classes into plain Python dicts and lists.
 * typeLibraryData() walks the library section by section and leaves parameter lists and interfaces
 * to paramsData() and interfaceData(), while classList() reads the class table instead. The
 * containers are built anew on each call, so a caller may change a result without affecting the
 * library or the next call. The dict keys are what Python code relies on, so renaming one breaks
 * its readers.
 */
#include "typelib_data.h"

#include "core/automation/typelib.h"
#include "core/registry/class_table.h"

namespace korvex::python {

using namespace automation;

namespace {

// Both typelib() and typelib_text() get the library here, so the data and the text describe the
// same one.
TypeLibrary& completeLibrary() {
    return typeLibrary();
}

// Reading and writing accessors have names of their own, apart from a plain "property". A value
// outside the enumeration gives an empty string.
const char* kindName(MemberKind kind) {
    switch (kind) {
    case MemberKind::Property: return "property";
    case MemberKind::PropertyGet: return "propget";
    case MemberKind::PropertyPut: return "propput";
    case MemberKind::Method: return "method";
    }
    return "";
}

// Shared by interface members, module functions and events, so a parameter has the same three keys
// in all of them. Order is kept because it is the order of the arguments; no parameters gives an
// empty list, not None.
py::list paramsData(const std::vector<ParamInfo>& params) {
    py::list list;
    for (const ParamInfo& p : params) {
        py::dict d;
        d["name"] = p.name;
        d["type"] = p.type.idlName();
        d["optional"] = p.optional;
        list.append(d);
    }
    return list;
}

// Members go into a list and not a dict by name, so that entries sharing a name, such as a propget
// and its propput, would both be kept, in the order of info.members().
py::dict interfaceData(const InterfaceInfo& info) {
    py::list members;
    for (const MemberInfo& m : info.members()) {
        py::dict d;
        d["name"] = m.typeLibraryName();
        d["dispid"] = m.dispid;
        d["kind"] = kindName(m.kind);
        d["type"] = m.type.idlName();
        d["params"] = paramsData(m.params);
        d["hidden"] = m.hidden;
        d["bindable"] = m.bindable;
        d["help"] = m.help;
        members.append(d);
    }
    py::dict d;
    d["help"] = info.help();
    d["members"] = members;
    return d;
}

// Each section is filled in a dict of its own, keyed by name, and then stored in `data`. Python
// dicts keep insertion order, so names come out in the order in which the library yields them.
py::dict typeLibraryData() {
    const TypeLibrary& library = completeLibrary();
    py::dict data;
    data["name"] = TypeLibrary::kName;
    data["help"] = TypeLibrary::kHelp;
    data["version"] = py::make_tuple(TypeLibrary::kMajorVersion, TypeLibrary::kMinorVersion);
    data["locale"] = TypeLibrary::kLocale;

    py::dict enums;
    for (const auto& [name, e] : library.enumerations()) {
        // Constants are keyed by name within their enumeration, so a value is found at
        // data["enumerations"][enumeration]["constants"][constant].
        py::dict constants;
        for (const EnumConstant& c : e.constants)
            constants[py::str(c.name)] = c.value;
        py::dict d;
        d["help"] = e.help;
        d["constants"] = constants;
        enums[py::str(name)] = d;
    }
    data["enumerations"] = enums;

    py::dict modules;
    for (const auto& [name, mod] : library.modules()) {
        // Functions are a list in the module's order, unlike the modules themselves, which are
        // looked up by name.
        py::list functions;
        for (const ModuleFunction& f : mod.functions) {
            py::dict d;
            d["name"] = f.name;
            d["result"] = f.result.idlName();
            d["params"] = paramsData(f.params);
            d["help"] = f.help;
            functions.append(d);
        }
        py::dict d;
        d["dll"] = mod.dllName;
        d["help"] = mod.help;
        d["functions"] = functions;
        modules[py::str(name)] = d;
    }
    data["modules"] = modules;

    py::dict interfaces;
    for (const auto& [name, info] : library.dispatchInterfaces())
        interfaces[py::str(name)] = interfaceData(info);
    data["interfaces"] = interfaces;

    py::dict events;
    for (const auto& [name, info] : library.eventInterfaces()) {
        py::list list;
        // An event has no "kind" or "type" key, unlike an interface member, so code that reads
        // both must not expect them here.
        for (const EventInfo& e : info.events()) {
            py::dict d;
            d["name"] = e.name;
            d["dispid"] = e.dispid;
            d["params"] = paramsData(e.params);
            d["help"] = e.help;
            list.append(d);
        }
        py::dict d;
        d["help"] = info.help();
        d["events"] = list;
        events[py::str(name)] = d;
    }
    data["events"] = events;

    py::dict classes;
    for (const auto& [name, c] : library.coclasses()) {
        py::dict d;
        d["help"] = c.help;
        d["default_interface"] = c.defaultInterface;
        d["dispatch_interface"] = c.dispatchInterface;
        d["source_interface"] = c.sourceInterface;
        d["control"] = c.control;
        d["noncreatable"] = c.noncreatable;
        classes[py::str(name)] = d;
    }
    data["classes"] = classes;
    return data;
}

// The order is that of ClassTable, kept by returning a list. The fields are converted to Python
// objects, so the result holds no pointer into the table.
py::list classList() {
    py::list list;
    for (const registry::ClassInfo* c : registry::ClassTable::instance().classes()) {
        py::dict d;
        d["prog_id"] = c->progId;
        d["class_name"] = c->className;
        d["insertable"] = c->insertable;
        d["misc_status"] = c->miscStatus;
        list.append(d);
    }
    return list;
}

} // namespace

// Nothing is cached between calls: typelib() walks the whole library each time, so a caller that
// needs it often should keep the result.
void bindTypeLibrary(py::module_& m) {
    m.def("typelib", &typeLibraryData,
          "The type library KORVEXLib as data: enumerations, modules, interfaces (with their "
          "members), event interfaces and classes, each a dict by name.");
    m.def(
        "typelib_text", [] { return completeLibrary().print(); },
        "The type library KORVEXLib as IDL-like text.");
    m.def("classes", &classList, "The creatable classes in the module's order.");
}

} // namespace korvex::python
