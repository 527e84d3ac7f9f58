#pragma once
// The reference pages (docs/reference): an index, one page per class with every member,
// parameter, help string and event, and pictures of every control in several states.

#include "type_model.h"

#include <string>

namespace korvex::typegen {

void writeReferencePages(const TypeModel& model, const std::string& directory);

} // namespace korvex::typegen
