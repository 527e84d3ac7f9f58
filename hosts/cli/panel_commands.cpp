// korvex run PANEL.json [--iterations N] [--png OUT.png] [--set Name.Prop=V]... [--allow-idle]
// runs a panel document headless and prints its run report; korvex check PANEL.json only
// validates it.
#include "commands.h"

#include "core/automation/variant.h"
#include "core/gfx/png.h"
#include "panel/panel.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace korvex::cli {

namespace {

void printProblems(const std::string& file, const std::vector<panel::Problem>& problems) {
    for (const panel::Problem& p : problems)
        std::fprintf(stderr, "%s: %s\n", file.c_str(), p.text().c_str());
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

struct RunArguments {
    std::string file;
    std::optional<int> iterations;
    std::string png;
    std::vector<std::string> settings;
    bool allowIdle = false;
};

// A block fed by a wire or a source that never ran fails the run unless it was allowed.
bool idleRefused(const panel::RunReport& report, bool allowIdle) {
    const auto idle = report.idleBlocks();
    if (idle.empty() || allowIdle) return false;
    for (const panel::BlockReport* b : idle)
        std::fprintf(stderr, "korvex run: %s never ran%s%s (--allow-idle accepts it)\n",
                     b->name.c_str(), b->waiting.empty() ? "" : ": waiting for ",
                     b->waiting.c_str());
    return true;
}

int runPanel(const RunArguments& a) {
    try {
        auto p = panel::Panel::load(a.file);
        for (const std::string& s : a.settings) {
            const std::size_t eq = s.find('=');
            if (eq == std::string::npos || eq == 0) {
                std::fprintf(stderr, "korvex run: --set takes Name.Property=Value, not \"%s\"\n",
                             s.c_str());
                return kExitUsage;
            }
            p->set(s.substr(0, eq), settingValue(s.substr(eq + 1)));
        }
        panel::RunOptions options = panel::RunOptions::fromSettings(p->runSettings());
        if (a.iterations) options.iterations = *a.iterations;
        const panel::RunReport report = p->runner().run(options);
        std::fputs(report.text().c_str(), stdout);
        const bool ok = report.ok() && !idleRefused(report, a.allowIdle);
        if (!a.png.empty()) {
            const std::vector<std::uint8_t> png = gfx::encodePng(p->render());
            return runCommand("run", [&] { writeOutputFile(a.png, png); }) == kExitOk && ok
                       ? kExitOk
                       : kExitFailure;
        }
        return ok ? kExitOk : kExitFailure;
    } catch (const panel::PanelError& e) {
        printProblems(a.file, e.problems());
        return kExitFailure;
    }
}

} // namespace

void addPanelCommands(CLI::App& app, int& status) {
    auto run = std::make_shared<RunArguments>();
    CLI::App* runCommandApp = app.add_subcommand(
        "run", "Run a panel document headless: its source blocks each iteration, every wire, "
               "the run report; optionally the final picture.");
    runCommandApp->add_option("panel", run->file, "Panel document (JSON)")->required();
    runCommandApp
        ->add_option("--iterations", run->iterations, "Iterations to run (default: the document's)")
        ->check(CLI::Range(0, 1000000000));
    runCommandApp->add_option("--png", run->png, "Write the panel's final picture to this PNG");
    runCommandApp->add_option("--set", run->settings,
                              "Name.Property=Value written before the run (repeatable)");
    runCommandApp->add_flag("--allow-idle", run->allowIdle,
                            "Succeed even when a block fed by a wire never ran");
    runCommandApp->callback([run, &status] { status = runPanel(*run); });

    auto file = std::make_shared<std::string>();
    CLI::App* check = app.add_subcommand(
        "check", "Validate a panel document: every problem with its JSON path; exit 0 when it "
                 "loads.");
    check->add_option("panel", *file, "Panel document (JSON)")->required();
    check->callback([file, &status] {
        const std::vector<panel::Problem> problems = panel::Panel::checkFile(*file);
        if (!problems.empty()) {
            printProblems(*file, problems);
            status = kExitFailure;
            return;
        }
        std::printf("%s: ok\n", file->c_str());
        status = kExitOk;
    });
}

} // namespace korvex::cli
