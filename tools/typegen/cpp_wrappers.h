#pragma once
// The typed C++ wrappers (korvex/wrappers.h) of every class of the model.

#include "type_model.h"

#include <string>

namespace korvex::typegen {

std::string cppWrappers(const TypeModel& model);

} // namespace korvex::typegen
