/*
 * Collects descriptions of interfaces, events, enumerations, modules and coclasses under their
 * names and prints them as one IDL library. The print functions each write one kind of block and
 * share quoted, attributes and paramList for the pieces. A single process-wide library is built on
 * the first call of typeLibrary: core types go in first, then the contributions queued by
 * TypeLibraryContribution objects. Contributions made after that run at once. One mutex guards the
 * queue and the switch from queueing to running.
 */
#include "core/automation/typelib.h"

#include <mutex>
#include <sstream>

namespace korvex::automation {

namespace {

// IDL string literal: quotes and backslashes escaped, control characters as \n, \t or \xNN.
std::string quoted(const std::string& s) {
    std::string r = "\"";
    for (char c : s) {
        switch (c) {
        case '"':
            r += "\\\"";
            break;
        case '\\':
            r += "\\\\";
            break;
        case '\n':
            r += "\\n";
            break;
        case '\t':
            r += "\\t";
            break;
        default:
            // The cast matters where char is signed: bytes from 0x80 up would be negative there
            // and be taken for control characters. They are copied unchanged instead. A carriage
            // return, 0x0d, comes out as \x0d.
            if (static_cast<unsigned char>(c) < 0x20) {
                static const char* hex = "0123456789abcdef";
                r += "\\x";
                r += hex[(c >> 4) & 0xf];
                r += hex[c & 0xf];
            } else {
                r += c;
            }
        }
    }
    return r + "\"";
}

// Builds the bracketed list in front of a member; a null accessor adds no propget or propput.
// Dispid 5 with "propget" on a bindable member gives "[id(5), propget, bindable, requestedit]".
// The closing bracket must stay the last character, because printDispatch inserts text just before
// it.
std::string attributes(const MemberInfo& m, const char* accessor) {
    std::string a = "[id(" + std::to_string(m.dispid) + ")";
    if (accessor) a += std::string(", ") + accessor;
    if (m.bindable) a += ", bindable, requestedit";
    if (m.hidden) a += ", hidden";
    if (!m.help.empty()) a += ", helpstring(" + quoted(m.help) + ")";
    return a + "]";
}

// Dual interfaces ask for directions, the other blocks do not. No parameters gives an empty
// string, which printDual tests before adding a comma.
std::string paramList(const std::vector<ParamInfo>& params, bool withDirections) {
    std::string s;
    for (const ParamInfo& p : params) {
        if (!s.empty()) s += ", ";
        if (withDirections)
            s += p.optional ? "[in, optional] " : "[in] ";
        else if (p.optional)
            s += "[optional] ";
        s += p.type.idlName() + " " + p.name;
    }
    return s;
}

// Splits the members between the two sections of a dispinterface. A readable property without
// parameters is listed as a property; methods, parameterized properties and write-only properties
// are written as functions.
void printDispatch(std::ostream& o, const InterfaceInfo& info) {
    o << "    [\n";
    if (!info.help().empty()) o << "        helpstring(" << quoted(info.help()) << ")\n";
    o << "    ]\n    dispinterface " << info.name() << " {\n        properties:\n";
    for (const MemberInfo& m : info.members())
        if (!m.isMethod() && m.params.empty() && m.readable()) {
            std::string a = attributes(m, nullptr);
            // Goes in front of the closing bracket: "[id(3)]" becomes "[id(3), readonly]".
            if (m.kind == MemberKind::PropertyGet) a.insert(a.size() - 1, ", readonly");
            o << "            " << a << " " << m.type.idlName() << " " << m.typeLibraryName()
              << ";\n";
        }
    o << "        methods:\n";
    for (const MemberInfo& m : info.members()) {
        // Must stay the same condition as in the loop above, or a member would be printed in both
        // sections or in neither.
        const bool variable = !m.isMethod() && m.params.empty() && m.readable();
        if (variable) continue;
        if (m.isMethod()) {
            o << "            " << attributes(m, nullptr) << " " << m.type.idlName() << " "
              << m.typeLibraryName() << "(" << paramList(m.params, false) << ");\n";
            continue;
        }
        if (m.readable())
            o << "            " << attributes(m, "propget") << " " << m.type.idlName() << " "
              << m.typeLibraryName() << "(" << paramList(m.params, false) << ");\n";
        if (m.writable()) {
            // Works on a copy, so the new value can follow the index parameters without changing
            // the stored member.
            std::vector<ParamInfo> params = m.params;
            params.push_back({"newValue", m.type});
            o << "            " << attributes(m, "propput") << " void " << m.typeLibraryName()
              << "(" << paramList(params, false) << ");\n";
        }
    }
    o << "    };\n\n";
}

// Prints the same members in vtable style: every function returns HRESULT, and the real result
// becomes a trailing [out, retval] pointer. A read-write float property without parameters yields
// a propget taking "[out, retval] float* pVal" and a propput taking "[in] float newValue", both
// with the same id.
void printDual(std::ostream& o, const std::string& name, const std::string& help,
               const InterfaceInfo& info) {
    o << "    [\n        odl,\n        dual,\n        oleautomation";
    if (!help.empty()) o << ",\n        helpstring(" << quoted(help) << ")";
    o << "\n    ]\n    interface " << name << " : IDispatch {\n";
    for (const MemberInfo& m : info.members()) {
        const std::string n = m.typeLibraryName();
        if (m.isMethod()) {
            std::string params = paramList(m.params, true);
            // A void method has no result to hand back, so it gets no retval parameter.
            if (m.type.base != BaseType::Void) {
                if (!params.empty()) params += ", ";
                params += "[out, retval] " + m.type.idlName() + "* pResult";
            }
            o << "        " << attributes(m, nullptr) << " HRESULT " << n << "(" << params
              << ");\n";
            continue;
        }
        if (m.readable()) {
            std::string params = paramList(m.params, true);
            if (!params.empty()) params += ", ";
            params += "[out, retval] " + m.type.idlName() + "* pVal";
            o << "        " << attributes(m, "propget") << " HRESULT " << n << "(" << params
              << ");\n";
        }
        if (m.writable()) {
            std::string params = paramList(m.params, true);
            if (!params.empty()) params += ", ";
            params += "[in] " + m.type.idlName() + " newValue";
            o << "        " << attributes(m, "propput") << " HRESULT " << n << "(" << params
              << ");\n";
        }
    }
    o << "    };\n\n";
}

// Events are printed as void methods only; the properties heading is still written, with nothing
// under it.
void printEvents(std::ostream& o, const EventInterfaceInfo& info) {
    o << "    [\n";
    if (!info.help().empty()) o << "        helpstring(" << quoted(info.help()) << ")\n";
    o << "    ]\n    dispinterface " << info.name()
      << " {\n        properties:\n        methods:\n";
    for (const EventInfo& e : info.events()) {
        o << "            [id(" << e.dispid << ")";
        if (!e.help.empty()) o << ", helpstring(" << quoted(e.help) << ")";
        o << "] void " << e.name << "(" << paramList(e.params, false) << ");\n";
    }
    o << "    };\n\n";
}

void printEnum(std::ostream& o, const EnumInfo& e) {
    o << "    typedef [";
    if (!e.help.empty()) o << "helpstring(" << quoted(e.help) << ")";
    o << "] enum {\n";
    for (std::size_t i = 0; i < e.constants.size(); ++i) {
        const EnumConstant& c = e.constants[i];
        o << "        ";
        if (!c.help.empty()) o << "[helpstring(" << quoted(c.help) << ")] ";
        // The separator follows each constant but the last.
        o << c.name << " = " << c.value << (i + 1 < e.constants.size() ? "," : "") << "\n";
    }
    o << "    } " << e.name << ";\n\n";
}

void printModule(std::ostream& o, const ModuleInfo& m) {
    o << "    [\n        dllname(" << quoted(m.dllName) << ")";
    if (!m.help.empty()) o << ",\n        helpstring(" << quoted(m.help) << ")";
    o << "\n    ]\n    module " << m.name << " {\n";
    for (const ModuleFunction& f : m.functions) {
        // The entry attribute repeats the function's name, so the name printed here is also the
        // one looked up in the DLL.
        o << "        [entry(" << quoted(f.name) << ")";
        if (!f.help.empty()) o << ", helpstring(" << quoted(f.help) << ")";
        o << "] " << f.result.idlName() << " " << f.name << "(" << paramList(f.params, false)
          << ");\n";
    }
    o << "    };\n\n";
}

void printCoclass(std::ostream& o, const CoclassInfo& c) {
    // Attributes are gathered before printing so that commas fall only between those present.
    std::vector<std::string> attrs;
    if (!c.help.empty()) attrs.push_back("helpstring(" + quoted(c.help) + ")");
    if (c.control) attrs.push_back("control");
    if (c.noncreatable) attrs.push_back("noncreatable");
    o << "    [";
    for (std::size_t i = 0; i < attrs.size(); ++i)
        o << (i ? ",\n        " : "\n        ") << attrs[i];
    o << "\n    ]\n    coclass " << c.name << " {\n";
    // An empty name means the coclass has no such interface, and its line is left out.
    if (!c.defaultInterface.empty())
        o << "        [default] interface " << c.defaultInterface << ";\n";
    if (!c.dispatchInterface.empty()) o << "        dispinterface " << c.dispatchInterface << ";\n";
    if (!c.sourceInterface.empty())
        o << "        [default, source] dispinterface " << c.sourceInterface << ";\n";
    o << "    };\n\n";
}

} // namespace

// Keyed by name: adding a second interface of the same name replaces the first. The other add
// functions behave the same way within their own containers.
void TypeLibrary::addDispatchInterface(const InterfaceInfo& info) {
    dispatch_[info.name()] = info;
}

void TypeLibrary::addDualInterface(const std::string& name, const std::string& help,
                                   const InterfaceInfo& members) {
    dual_[name] = DualEntry{help, members};
}

void TypeLibrary::addEventInterface(const EventInterfaceInfo& info) {
    events_[info.name()] = info;
}
void TypeLibrary::addCoclass(CoclassInfo info) {
    // The key is read before info is emptied: std::move is only a cast, and the assignment itself
    // runs after the lookup.
    coclasses_[info.name] = std::move(info);
}
void TypeLibrary::addEnumeration(EnumInfo info) {
    enums_[info.name] = std::move(info);
}
void TypeLibrary::addModule(ModuleInfo info) {
    modules_[info.name] = std::move(info);
}

// Registers everything one class needs, using the same member list for its dispatch and dual
// interfaces. Interface names already set in coclass are kept; only empty ones are filled in. With
// null events no event interface is added and sourceInterface stays as given.
void TypeLibrary::addAutomationClass(const InterfaceInfo& dispatch, const std::string& dualName,
                                     const std::string& dualHelp, const EventInterfaceInfo* events,
                                     CoclassInfo coclass) {
    addDispatchInterface(dispatch);
    addDualInterface(dualName, dualHelp, dispatch);
    if (events) addEventInterface(*events);
    if (coclass.defaultInterface.empty()) coclass.defaultInterface = dualName;
    if (coclass.dispatchInterface.empty()) coclass.dispatchInterface = dispatch.name();
    if (events && coclass.sourceInterface.empty()) coclass.sourceInterface = events->name();
    addCoclass(std::move(coclass));
}

// Covers dispatch, dual and event interfaces; enumerations, modules and coclasses do not count.
bool TypeLibrary::hasInterface(const std::string& name) const {
    return dispatch_.count(name) || dual_.count(name) || events_.count(name);
}

// Returns null for an unknown name. The pointer leads into the library's own storage and does not
// survive clear(); the same holds for findModule and findCoclass.
const EnumInfo* TypeLibrary::findEnumeration(const std::string& name) const {
    auto it = enums_.find(name);
    return it == enums_.end() ? nullptr : &it->second;
}

const ModuleInfo* TypeLibrary::findModule(const std::string& name) const {
    auto it = modules_.find(name);
    return it == modules_.end() ? nullptr : &it->second;
}

const CoclassInfo* TypeLibrary::findCoclass(const std::string& name) const {
    auto it = coclasses_.find(name);
    return it == coclasses_.end() ? nullptr : &it->second;
}

// Enumerations come first because members may use their names as types, and coclasses last because
// they refer to the interfaces by name.
std::string TypeLibrary::print() const {
    std::ostringstream o;
    o << "[\n    version(" << kMajorVersion << "." << kMinorVersion << "),\n    lcid(" << kLocale
      << "),\n    helpstring(" << quoted(kHelp) << "),\n    control\n]\nlibrary " << kName
      << "\n{\n    importlib(\"stdole2.tlb\");\n\n";
    for (const auto& [name, e] : enums_)
        printEnum(o, e);
    for (const auto& [name, m] : modules_)
        printModule(o, m);
    for (const auto& [name, i] : dispatch_)
        printDispatch(o, i);
    for (const auto& [name, d] : dual_)
        printDual(o, name, d.help, d.members);
    for (const auto& [name, e] : events_)
        printEvents(o, e);
    for (const auto& [name, c] : coclasses_)
        printCoclass(o, c);
    o << "};\n";
    return o.str();
}

// Restores only the core types. Contributions that have already run are not replayed.
void TypeLibrary::clear() {
    enums_.clear();
    modules_.clear();
    dispatch_.clear();
    dual_.clear();
    events_.clear();
    coclasses_.clear();
    registerCoreTypes(*this);
}

// Called both when the shared library is built and by clear(). Members spelled with the
// BORDER_STYLE alias rely on this entry for the declaration.
void registerCoreTypes(TypeLibrary& library) {
    library.addEnumeration({"BORDER_STYLE",
                            "Border types for each control",
                            {{"BORDER_STYLE_NONE", 0, "No border"},
                             {"BORDER_STYLE_SIMPLE", 1, "Simple black border"},
                             {"BORDER_STYLE_SUNKEN", 2, "Sunken border"},
                             {"BORDER_STYLE_RAISED", 3, "Raised border"},
                             {"BORDER_STYLER_3D", 4, "Three dimensional (picture-frame) border"}}});
}

namespace {

// Until library is set, contributions wait in pending; afterwards pending stays empty. Both fields
// are accessed under mutex.
struct Contributions {
    std::mutex mutex;
    std::vector<void (*)(TypeLibrary&)> pending;
    TypeLibrary* library = nullptr; // set once the library is built
};

// A local static is built on first use, so contributors constructed during static initialization
// in other source files find it ready, whatever the initialization order.
Contributions& contributions() {
    static Contributions c;
    return c;
}

} // namespace

// Runs the function at once if the library exists, otherwise queues it. In both cases it is called
// with the mutex held, so it must work on the library it is given and not call typeLibrary() or
// construct another contribution.
TypeLibraryContribution::TypeLibraryContribution(void (*contribute)(TypeLibrary&)) {
    Contributions& c = contributions();
    std::lock_guard lock(c.mutex);
    if (c.library)
        contribute(*c.library);
    else
        c.pending.push_back(contribute);
}

TypeLibrary& typeLibrary() {
    // Core types are registered before any contribution, so a contributed enumeration of the same
    // name replaces the core one.
    static TypeLibrary library = [] {
        TypeLibrary l;
        registerCoreTypes(l);
        return l;
    }();
    Contributions& c = contributions();
    std::lock_guard lock(c.mutex);
    // Only the first caller to get the lock runs the queue; others wait and then find library set.
    if (!c.library) {
        for (auto contribute : c.pending)
            contribute(library);
        c.pending.clear();
        // Set after the loop: if a contribution throws, the queue is kept and the next call runs
        // it again from the start.
        c.library = &library;
    }
    return library;
}

std::string printTypeLibrary() {
    return typeLibrary().print();
}

} // namespace korvex::automation
