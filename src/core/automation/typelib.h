#pragma once
// The type library KORVEXLib: a registry of interfaces, classes, enumerations and modules,
// printed as IDL-like text for hosts and property browsers.
//
// Registration is explicit (calls on typeLibrary(), which lives in a function-local static),
// never by static initialisation. Adding an entry under a name that is already registered
// replaces it, so registering twice is harmless. printTypeLibrary() prints in a stable order
// whatever the order of registration: enumerations, modules, dispatch interfaces, dual
// interfaces, event interfaces, classes, each sorted by name.

#include "core/automation/events.h"
#include "core/automation/interface_info.h"
#include "core/automation/type_desc.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace korvex::automation {

struct EnumConstant {
    std::string name{};
    std::int32_t value = 0;
    std::string help{};
};

struct EnumInfo {
    std::string name{};
    std::string help{};
    std::vector<EnumConstant> constants{};
};

struct ModuleFunction {
    std::string name{};
    TypeDesc result{};
    std::vector<ParamInfo> params{};
    std::string help{};
};

struct ModuleInfo {
    std::string name{};    // "KorvexAnalysis"
    std::string dllName{}; // "libkorvex.so"
    std::string help{};
    std::vector<ModuleFunction> functions{}; // in export order
};

struct CoclassInfo {
    std::string name{};              // "Led"
    std::string help{};              // "Led Control"
    std::string defaultInterface{};  // "_DualLed"
    std::string dispatchInterface{}; // "_DLed" (listed as well; may be empty)
    std::string sourceInterface{};   // "_DLedEvents" (may be empty)
    bool control = true;             // an insertable control (false: a sub-object class)
    bool noncreatable = false;       // reached only through its owner
};

class TypeLibrary {
public:
    static constexpr const char* kName = "KORVEXLib";
    static constexpr const char* kHelp = "Quanmet Korvex\u00ae ActiveX Controls";
    static constexpr int kMajorVersion = 4;
    static constexpr int kMinorVersion = 0;
    static constexpr int kLocale = 1033;

    // Dispatch interface (_Dxxx, or Ixxx of a sub-object).
    void addDispatchInterface(const InterfaceInfo& info);
    // Dual interface printed from the members of a dispatch interface.
    void addDualInterface(const std::string& name, const std::string& help,
                          const InterfaceInfo& members);
    void addEventInterface(const EventInterfaceInfo& info);
    void addCoclass(CoclassInfo info);
    void addEnumeration(EnumInfo info);
    void addModule(ModuleInfo info);

    // The usual set for a control or sub-object: dispatch interface, dual interface, the event
    // interface when given, and the class.
    void addAutomationClass(const InterfaceInfo& dispatch, const std::string& dualName,
                            const std::string& dualHelp, const EventInterfaceInfo* events,
                            CoclassInfo coclass);

    bool hasInterface(const std::string& name) const;
    const EnumInfo* findEnumeration(const std::string& name) const;
    const ModuleInfo* findModule(const std::string& name) const;
    const CoclassInfo* findCoclass(const std::string& name) const;

    std::string print() const;

    // Every entry by name, for hosts that present the library as data.
    const std::map<std::string, EnumInfo>& enumerations() const { return enums_; }
    const std::map<std::string, ModuleInfo>& modules() const { return modules_; }
    const std::map<std::string, InterfaceInfo>& dispatchInterfaces() const { return dispatch_; }
    const std::map<std::string, EventInterfaceInfo>& eventInterfaces() const { return events_; }
    const std::map<std::string, CoclassInfo>& coclasses() const { return coclasses_; }

    // Removes everything but the built-in entries (BORDER_STYLE); for tests.
    void clear();

private:
    struct DualEntry {
        std::string help{};
        InterfaceInfo members;
    };
    std::map<std::string, EnumInfo> enums_;
    std::map<std::string, ModuleInfo> modules_;
    std::map<std::string, InterfaceInfo> dispatch_;
    std::map<std::string, DualEntry> dual_;
    std::map<std::string, EventInterfaceInfo> events_;
    std::map<std::string, CoclassInfo> coclasses_;
};

// The module's one type library: BORDER_STYLE and every contribution below.
TypeLibrary& typeLibrary();

// Adds a subsystem's entries to the module's type library. A subsystem declares one at
// namespace scope in its own source file; typeLibrary() applies every contribution once, on
// first use (or at once, for a contribution that arrives after that).
struct TypeLibraryContribution {
    explicit TypeLibraryContribution(void (*contribute)(TypeLibrary&));
};

// typeLibrary().print().
std::string printTypeLibrary();

// Registers the entries of this layer (BORDER_STYLE); typeLibrary() calls it on first use.
void registerCoreTypes(TypeLibrary& library);

} // namespace korvex::automation
