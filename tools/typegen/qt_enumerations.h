#pragma once
// The type library's enumerations as the typed Qt widgets use them: one Q_GADGET class,
// korvex::qt::Enums, holding every enumeration with Q_ENUM (names and values as the library
// declares them), and the rule that says which members take an enumeration's values.

#include "core/automation/interface_info.h"
#include "core/automation/typelib.h"

#include <string>

namespace korvex::typegen {

// The enumeration whose values the property `m` of `owner` takes; null when it takes plain
// numbers. A member names its enumeration by its declared type, by its help string ("... one
// of the enumerated types in DIGITAL_WINDOW"), or as the stock BorderStyle (BORDER_STYLE); a
// hidden default member ("_Type") takes the enumeration of its named twin ("Type").
const automation::EnumInfo* memberEnumeration(const automation::TypeLibrary& library,
                                              const automation::InterfaceInfo& owner,
                                              const automation::MemberInfo& m);

// The C++ spelling of an enumeration of the holder: "korvex::qt::Enums::DIGITAL_WINDOW".
std::string qtEnumerationType(const automation::EnumInfo& e);

// The declaration of korvex::qt::Enums, to stand in namespace korvex::qt before the widgets.
std::string qtEnumerationHolder(const automation::TypeLibrary& library);

} // namespace korvex::typegen
