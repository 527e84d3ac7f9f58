// korvex: renders controls to PNG files, draws the demo panel and prints the type library.
#include "commands.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kUsage =
    "usage:\n"
    "  korvex render PROGID [--size WxH] [--design] [--set NAME=VALUE]... -o FILE.png\n"
    "  korvex demo [-o FILE.png]\n"
    "  korvex typelib\n";

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const korvex::cli::Arguments args(argv + 2, argv + argc);
    if (std::strcmp(argv[1], "render") == 0) return korvex::cli::runRender(args);
    if (std::strcmp(argv[1], "demo") == 0) return korvex::cli::runDemo(args);
    if (std::strcmp(argv[1], "typelib") == 0) return korvex::cli::runTypelib(args);
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    std::fprintf(stderr, "korvex: unknown command \"%s\"\n%s", argv[1], kUsage);
    return 2;
}
