// korvex run PANEL.json [--iterations N] [--png OUT.png] [--set Name.Prop=V]... and
// korvex check PANEL.json: run a panel document headless, or only validate it.
#include "commands.h"

#include "core/automation/variant.h"
#include "core/gfx/png.h"
#include "panel/panel.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace korvex::cli {

namespace {

void printProblems(const std::string& file, const std::vector<panel::Problem>& problems) {
    for (const panel::Problem& p : problems)
        std::fprintf(stderr, "%s: %s\n", file.c_str(), p.text().c_str());
}

bool parseCount(const std::string& text, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < 0 || v > 1000000000) return false;
    out = static_cast<int>(v);
    return true;
}

// A --set value as a script would pass it: a number when the whole text is one, true/false,
// else the text.
automation::Variant settingValue(const std::string& text) {
    if (text == "true" || text == "True") return automation::Variant(true);
    if (text == "false" || text == "False") return automation::Variant(false);
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (!text.empty() && end == text.c_str() + text.size()) return automation::Variant(v);
    return automation::Variant(text);
}

} // namespace

int runPanelCheck(const Arguments& args) {
    if (args.size() != 1) {
        std::fputs("usage: korvex check PANEL.json\n", stderr);
        return 2;
    }
    const std::vector<panel::Problem> problems = panel::Panel::checkFile(args[0]);
    if (!problems.empty()) {
        printProblems(args[0], problems);
        return 1;
    }
    std::printf("%s: ok\n", args[0].c_str());
    return 0;
}

int runPanelRun(const Arguments& args) {
    std::string file, png;
    int iterations = -1;
    std::vector<std::pair<std::string, std::string>> settings;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--iterations" && hasValue) {
            if (!parseCount(args[++i], iterations)) {
                std::fprintf(stderr, "korvex run: --iterations takes a count, not \"%s\"\n",
                             args[i].c_str());
                return 2;
            }
        } else if (a == "--png" && hasValue) {
            png = args[++i];
        } else if (a == "--set" && hasValue) {
            const std::string& s = args[++i];
            const std::size_t eq = s.find('=');
            if (eq == std::string::npos || eq == 0) {
                std::fprintf(stderr, "korvex run: --set takes Name.Property=Value, not \"%s\"\n",
                             s.c_str());
                return 2;
            }
            settings.emplace_back(s.substr(0, eq), s.substr(eq + 1));
        } else if (file.empty() && !a.starts_with("--")) {
            file = a;
        } else {
            std::fputs("usage: korvex run PANEL.json [--iterations N] [--png OUT.png] "
                       "[--set Name.Prop=V]...\n",
                       stderr);
            return 2;
        }
    }
    if (file.empty()) {
        std::fputs("usage: korvex run PANEL.json [--iterations N] [--png OUT.png] "
                   "[--set Name.Prop=V]...\n",
                   stderr);
        return 2;
    }
    try {
        auto p = panel::Panel::load(file);
        for (const auto& [path, value] : settings) p->set(path, settingValue(value));
        panel::RunOptions options;
        options.iterations = iterations >= 0 ? iterations : p->runSettings().iterations;
        options.rate = p->runSettings().rate;
        options.stopOnError = p->runSettings().stopOnError;
        const panel::RunReport report = p->runner().run(options);
        std::fputs(report.text().c_str(), stdout);
        if (!png.empty() && !gfx::writePng(p->render(), png)) {
            std::fprintf(stderr, "korvex run: cannot write \"%s\"\n", png.c_str());
            return 1;
        }
        return report.ok() ? 0 : 1;
    } catch (const panel::PanelError& e) {
        printProblems(file, e.problems());
        return 1;
    }
}

} // namespace korvex::cli
