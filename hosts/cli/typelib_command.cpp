// korvex typelib: prints the type library of every class in the module.
#include "commands.h"

#include "core/automation/typelib.h"

#include <cstdio>

namespace korvex::cli {

int runTypelib(const Arguments& args) {
    if (!args.empty()) {
        std::fputs("korvex typelib: takes no arguments\n", stderr);
        return 2;
    }
    const std::string text = automation::printTypeLibrary();
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

} // namespace korvex::cli
