// The control classes' interfaces, events and coclasses join the module's type library.
#include "core/automation/typelib.h"
#include "core/registry/class_table.h"

namespace korvex::registry {
namespace {

const automation::TypeLibraryContribution kClassTypes(
    [](automation::TypeLibrary& library) { ClassTable::instance().registerTypes(library); });

} // namespace
} // namespace korvex::registry
