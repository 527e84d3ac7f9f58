// korvex typelib: prints the type library of every class in the module.
#include "commands.h"

#include "analysis/analysis_typelib.h"
#include "core/automation/typelib.h"
#include "core/registry/class_table.h"
#include "objects/objects_typelib.h"

#include <cstdio>

namespace korvex::cli {

int runTypelib(const Arguments& args) {
    if (!args.empty()) {
        std::fputs("korvex typelib: takes no arguments\n", stderr);
        return 2;
    }
    automation::TypeLibrary& library = automation::typeLibrary();
    registry::ClassTable::instance().registerTypes(library);
    objects::registerScaleObjectTypes(library);
    analysis::registerAnalysisTypes(library);
    const std::string text = library.print();
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

} // namespace korvex::cli
