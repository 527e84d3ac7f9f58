// korvex classes: the creatable classes of the module, one a line: ProgID, class name and the
// class's help string.
#include "commands.h"

#include "core/automation/typelib.h"
#include "core/registry/class_table.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace korvex::cli {
namespace {

// The help string of the control class `info` adds to the type library.
std::string helpOf(const registry::ClassInfo& info) {
    if (!info.registerTypes) return {};
    automation::TypeLibrary library;
    info.registerTypes(library);
    for (const auto& [name, coclass] : library.coclasses())
        if (coclass.control) return coclass.help;
    return {};
}

} // namespace

void addClassesCommand(CLI::App& app, int& status) {
    CLI::App* command = app.add_subcommand(
        "classes", "List the creatable classes: ProgID, class name and help string.");
    command->callback([&status] {
        std::vector<const registry::ClassInfo*> classes =
            registry::ClassTable::instance().classes();
        std::sort(classes.begin(), classes.end(),
                  [](const auto* a, const auto* b) { return a->order < b->order; });
        std::size_t progIdWidth = 0;
        std::size_t classWidth = 0;
        for (const registry::ClassInfo* info : classes) {
            progIdWidth = std::max(progIdWidth, info->progId.size());
            classWidth = std::max(classWidth, info->className.size());
        }
        for (const registry::ClassInfo* info : classes)
            std::printf("%-*s  %-*s  %s\n", static_cast<int>(progIdWidth), info->progId.c_str(),
                        static_cast<int>(classWidth), info->className.c_str(),
                        helpOf(*info).c_str());
        status = kExitOk;
    });
}

} // namespace korvex::cli
