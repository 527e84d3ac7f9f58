#pragma once
// The classes of the type library as the generators see them: every control and sub-object
// class with its members and events, and for each member that returns an object the class of
// that object, found by creating the controls and reading those members.

#include "core/automation/events.h"
#include "core/automation/interface_info.h"
#include "core/automation/typelib.h"

#include <map>
#include <string>
#include <vector>

namespace korvex::typegen {

struct ClassModel {
    std::string name;      // the wrapper's name: "Knob", "Slider", "Label", "Font"
    std::string coclass;   // the type library's class ("slider"); empty for an interface only
    std::string help;      // the class's help string (the interface's when there is no class)
    std::string progId;    // "KORVEX.KnobCtrl"; empty for a sub-object
    std::string className; // "CKnobCtrl"; empty for a sub-object
    bool control = false;
    const automation::InterfaceInfo* dispatch = nullptr;
    const automation::EventInterfaceInfo* events = nullptr; // null: no events
    // DISPID of a member returning an object -> the wrapper name of that object's class.
    std::map<automation::DispId, std::string> objectClass;
    // The classes whose members lead here ("Knob.CircularScale"), for the reference.
    std::vector<std::string> reachedFrom;
};

struct TypeModel {
    std::vector<ClassModel> controls;   // in the module's class order
    std::vector<ClassModel> subObjects; // by name
    const automation::TypeLibrary* library = nullptr;

    const ClassModel* find(const std::string& name) const;
    std::vector<const ClassModel*> all() const; // controls, then sub-objects
};

// Builds the model from the module's class table and type library.
TypeModel buildTypeModel();

// "Value" -> "value", "DVMValue" -> "dvmValue", "XAxis" -> "xAxis", "hWnd" -> "hWnd".
std::string lowerCamel(const std::string& name);
// "value" -> "Value".
std::string upperFirst(const std::string& name);

} // namespace korvex::typegen
