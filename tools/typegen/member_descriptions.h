#pragma once
// Descriptions of the members and events whose type-library entry has no help string, in
// Korvex's own words: one table, merged by the generators (a type-library help string, when
// there is one, wins).

#include <string_view>

namespace korvex::typegen {

// The description of `member` (a property, method or event) of `className` ("Knob", "Font"):
// the class's own entry, else the entry every class shares; empty when the table has none.
std::string_view memberDescription(std::string_view className, std::string_view member);

} // namespace korvex::typegen
