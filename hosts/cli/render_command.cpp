// korvex render PROGID [--size WxH] [--design] [--set NAME=VALUE]... -o FILE.png
#include "commands.h"
#include "control_session.h"

#include "core/gfx/png.h"

#include <cstdio>
#include <optional>

namespace korvex::cli {
namespace {

struct RenderOptions {
    std::string progId;
    gfx::Size size;
    bool design = false;
    std::vector<Setting> settings;
    std::string output;
};

std::optional<gfx::Size> parseSize(const std::string& text) {
    int w = 0;
    int h = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &tail) != 2) return std::nullopt;
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192) return std::nullopt;
    return gfx::Size{w, h};
}

RenderOptions parse(const Arguments& args) {
    RenderOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto next = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw CommandError{a + " needs a value"};
            return args[++i];
        };
        if (a == "--size") {
            const std::string& text = next();
            std::optional<gfx::Size> size = parseSize(text);
            if (!size) throw CommandError{"bad size \"" + text + "\" (WxH, 1 to 8192)"};
            options.size = *size;
        } else if (a == "--design") {
            options.design = true;
        } else if (a == "--set") {
            const std::string& text = next();
            const std::size_t eq = text.find('=');
            if (eq == std::string::npos || eq == 0)
                throw CommandError{"--set needs NAME=VALUE, got \"" + text + "\""};
            options.settings.emplace_back(text.substr(0, eq), text.substr(eq + 1));
        } else if (a == "-o" || a == "--output") {
            options.output = next();
        } else if (!a.empty() && a[0] == '-') {
            throw CommandError{"unknown option " + a};
        } else if (options.progId.empty()) {
            options.progId = a;
        } else {
            throw CommandError{"unexpected argument \"" + a + "\""};
        }
    }
    if (options.progId.empty()) throw CommandError{"render needs a PROGID"};
    if (options.output.empty()) throw CommandError{"render needs -o FILE.png"};
    return options;
}

} // namespace

int runRender(const Arguments& args) {
    try {
        const RenderOptions options = parse(args);
        ControlSession session(options.progId, options.design);
        for (const Setting& setting : options.settings)
            session.apply(setting);
        const gfx::Bitmap picture = session.render(options.size);
        if (!gfx::writePng(picture, options.output))
            throw CommandError{"cannot write " + options.output};
        return 0;
    } catch (const CommandError& e) {
        std::fprintf(stderr, "korvex render: %s\n", e.message.c_str());
        return 1;
    }
}

} // namespace korvex::cli
