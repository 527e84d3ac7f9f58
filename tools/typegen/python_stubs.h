#pragma once
// The Python package's generated parts: the type stubs (__init__.pyi, from the hand-written
// template __init__.pyi.in beside the package sources) and _interfaces.py, the table of class
// names and dispatch interfaces behind korvex.Knob, korvex.Label, ... at run time.

#include "type_model.h"

#include <string>

namespace korvex::typegen {

// Writes __init__.pyi, _interfaces.py and py.typed into `directory`; the template is
// `templatePath`.
void writePythonStubs(const TypeModel& model, const std::string& templatePath,
                      const std::string& directory);

} // namespace korvex::typegen
