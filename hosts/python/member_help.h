#pragma once
// The help texts that help() and a member's __doc__ show, from the type information.

#include "core/automation/events.h"
#include "core/automation/interface_info.h"

#include <string>
#include <vector>

namespace korvex::python {

// "PropertyValid(long dispidProperty) -> VARIANT_BOOL  [property]".
std::string memberSignature(const automation::MemberInfo& member);
// The signature, then the help string on the next line.
std::string memberDoc(const automation::MemberInfo& member);
// The interface's name and help, then its visible properties and methods.
std::string interfaceDoc(const automation::InterfaceInfo& info);
// "Events:" and each event with its parameters and help.
std::string eventsDoc(const automation::EventInterfaceInfo& events);

// The Python name of parameter `index`, as the stubs and keyword arguments spell it: the
// type library's name, with a trailing "_" when it is a Python keyword or repeats an earlier
// parameter's name.
std::string pythonParamName(const std::vector<automation::ParamInfo>& params, std::size_t index);

} // namespace korvex::python
