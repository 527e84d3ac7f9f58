#pragma once
// The module's creatable classes: ProgID, registration data and constructor of each control.
// A control family adds its classes with a ClassRegistration object in its own source file,
// so a new control plugs in without a change here.

#include "core/automation/ref.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace korvex::control {
class ControlBase;
}
namespace korvex::automation {
class TypeLibrary;
}

namespace korvex::registry {

// OLEMISC status sets of the control classes.
enum MiscStatus : std::uint32_t {
    kMiscStatusControl = 0x00020191u,            // A: a visible control
    kMiscStatusInvisibleAtRuntime = 0x00020591u, // B: A | INVISIBLEATRUNTIME
    kMiscStatusIconic = 0x00024593u,             // C: B | ONLYICONIC | NOUIACTIVATE
    kMiscStatusSimpleFrame = 0x00034191u,        // D: A | SIMPLEFRAME | NOUIACTIVATE
};

using ControlFactory = std::function<automation::Ref<control::ControlBase>()>;

struct ClassInfo {
    std::string progId;          // "KORVEX.LedCtrl"
    std::string className;       // "CLedCtrl"
    int order = 0;               // place in the module's class list (Led 1, ThreeDframe 2, ...)
    unsigned userTypeNameId = 0; // string resource
    unsigned bitmapId = 0;       // toolbox bitmap resource
    bool insertable = true;
    std::uint32_t miscStatus = kMiscStatusControl;
    ControlFactory create;
    // Adds the class's interfaces, events, enumerations and coclass to the type library.
    std::function<void(automation::TypeLibrary&)> registerTypes;
};

class ClassTable {
public:
    static ClassTable& instance();

    // False (and nothing added) when the ProgID is taken or the class has no constructor.
    bool add(ClassInfo info);
    // ProgIDs compare without regard to case, as the registry compares them.
    const ClassInfo* find(std::string_view progId) const;
    // A new control of that class; null for an unknown ProgID.
    automation::Ref<control::ControlBase> create(std::string_view progId) const;
    // Every class, in the module's order.
    std::vector<const ClassInfo*> classes() const;
    // Registers every class's types (registering twice is harmless).
    void registerTypes(automation::TypeLibrary& library) const;

private:
    std::vector<ClassInfo> classes_;
};

// Adds a class to the process-wide table at static initialisation.
struct ClassRegistration {
    explicit ClassRegistration(ClassInfo info);
};

} // namespace korvex::registry
