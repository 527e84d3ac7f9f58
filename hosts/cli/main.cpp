// korvex: renders controls to PNG files, draws the demo panel, lists the classes and prints
// the type library.
#include "commands.h"

#include "korvex/version.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// One line per subcommand, in the order `korvex --help` lists them.
constexpr void (*kCommands[])(CLI::App&, int&) = {
    korvex::cli::addRenderCommand,  korvex::cli::addDemoCommand,   korvex::cli::addClassesCommand,
    korvex::cli::addTypelibCommand, korvex::cli::addPanelCommands, korvex::cli::addServeCommand,
};

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Instrument-style controls from the command line: render a control to PNG, "
                 "draw the demo panel, list the classes, print the type library.",
                 "korvex"};
    app.set_version_flag("--version", "korvex " KORVEX_VERSION_STRING);
    app.require_subcommand(0, 1);
    int status = korvex::cli::kExitOk;
    for (auto add : kCommands)
        add(app, status);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version are "errors" with status 0; every other parse error is a usage error.
        const int code = app.exit(e);
        return code == 0 ? korvex::cli::kExitOk : korvex::cli::kExitUsage;
    }
    if (app.get_subcommands().empty()) { // `korvex` alone: the overview, as a usage error
        std::fputs(app.help().c_str(), stderr);
        return korvex::cli::kExitUsage;
    }
    // What was printed must have reached its reader (a full disk, a closed pipe).
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        const int error = errno;
        std::fprintf(stderr, "korvex %s: cannot write standard output: %s\n",
                     app.get_subcommands().front()->get_name().c_str(),
                     std::strerror(error != 0 ? error : EIO));
        return korvex::cli::kExitFailure;
    }
    return status;
}
