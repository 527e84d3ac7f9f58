// korvex typelib: prints the type library of every class in the module.
#include "commands.h"

#include "core/automation/typelib.h"

#include <CLI/CLI.hpp>

#include <cstdio>

namespace korvex::cli {

void addTypelibCommand(CLI::App& app, int& status) {
    CLI::App* command = app.add_subcommand(
        "typelib", "Print the type library KORVEXLib (interfaces, events, enumerations, classes).");
    command->callback([&status] {
        const std::string text = automation::printTypeLibrary();
        std::fwrite(text.data(), 1, text.size(), stdout);
        status = kExitOk;
    });
}

} // namespace korvex::cli
