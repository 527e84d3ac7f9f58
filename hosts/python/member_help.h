#pragma once
// The help texts that help() and a member's __doc__ show, from the type information.

#include "core/automation/interface_info.h"

#include <string>

namespace korvex::python {

// "PropertyValid(long dispidProperty) -> VARIANT_BOOL  [property]".
std::string memberSignature(const automation::MemberInfo& member);
// The signature, then the help string on the next line.
std::string memberDoc(const automation::MemberInfo& member);
// The interface's name and help, then its visible properties and methods.
std::string interfaceDoc(const automation::InterfaceInfo& info);

} // namespace korvex::python
