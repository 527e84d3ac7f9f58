// korvex run PANEL.json [--iterations N] [--png OUT.png] [--set Name.Prop=V]... [--allow-idle]
// runs a panel document headless and prints its run report; korvex check PANEL.json [--strict]
// validates it and warns where it does something silently.
#include "commands.h"

#include "core/automation/variant.h"
#include "core/gfx/png.h"
#include "panel/panel.h"
#include "panel/panel_warnings.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace korvex::cli {

namespace {

// Problems and warnings go to standard error, which leaves standard output to the run report or
// the `ok` line. The file name leads each line.
void printProblems(const std::string& file, const std::vector<panel::Problem>& problems) {
    for (const panel::Problem& p : problems)
        std::fprintf(stderr, "%s: %s\n", file.c_str(), p.text().c_str());
}

// A --set value as a script would pass it: a number when the whole text is one, true/false,
// else the text.
automation::Variant settingValue(const std::string& text) {
    // These exact spellings alone become booleans: `TRUE` matches neither line, nor is it a
    // number, so it ends up as text.
    if (text == "true" || text == "True") return automation::Variant(true);
    if (text == "false" || text == "False") return automation::Variant(false);
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // The number must use up the whole text. `12` stops at offset 2 of 2 and becomes 12; `12 V`
    // stops at 2 of 4 and stays text. Empty text is ruled out first, because strtod stops at its
    // start, which is also its end, and it would pass as 0.
    if (!text.empty() && end == text.c_str() + text.size()) return automation::Variant(v);
    return automation::Variant(text);
}

struct RunArguments {
    std::string file;
    // Empty unless --iterations was given, so an explicit 0 is kept apart from "use the document's
    // count".
    std::optional<int> iterations;
    std::string png;
    std::vector<std::string> settings;
    bool allowIdle = false;
};

// A block fed by a wire or a source that never ran fails the run unless it was allowed.
bool idleRefused(const panel::RunReport& report, bool allowIdle) {
    // Reached from runPanel() only when the report itself is ok, so these lines do not pile up on
    // a run that failed for another reason.
    const auto idle = report.idleBlocks();
    if (idle.empty() || allowIdle) return false;
    for (const panel::BlockReport* b : idle)
        std::fprintf(stderr, "korvex run: %s never ran%s%s (--allow-idle accepts it)\n",
                     b->name.c_str(), b->waiting.empty() ? "" : ": waiting for ",
                     b->waiting.c_str());
    return true;
}

// Works in a fixed order: load, --set values, run, report, picture. The report is printed before
// the picture is tried, so a failed write does not lose it.
int runPanel(const RunArguments& a) {
    try {
        auto p = panel::Panel::load(a.file);
        for (const std::string& s : a.settings) {
            // The first `=` splits: `Label.Text=a=b` writes `a=b`. Text without `=`, or with no
            // name before it, is a usage error and ends the command before the run.
            const std::size_t eq = s.find('=');
            if (eq == std::string::npos || eq == 0) {
                std::fprintf(stderr, "korvex run: --set takes Name.Property=Value, not \"%s\"\n",
                             s.c_str());
                return kExitUsage;
            }
            p->set(s.substr(0, eq), settingValue(s.substr(eq + 1)));
        }
        panel::RunOptions options = panel::RunOptions::fromSettings(p->runSettings());
        // The document's run settings are the base; the command line replaces just the iteration
        // count.
        if (a.iterations) options.iterations = *a.iterations;
        const panel::RunReport report = p->runner().run(options);
        std::fputs(report.text().c_str(), stdout);
        const bool ok = report.ok() && !idleRefused(report, a.allowIdle);
        if (!a.png.empty()) {
            const std::vector<std::uint8_t> png = gfx::encodePng(p->render());
            // The write stands left of `&&`, so a failed run still leaves its picture for
            // inspection. The exit code is kExitOk only when both the write and the run succeeded.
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

struct CheckArguments {
    std::string file;
    bool strict = false;
};

// Problems refuse the document; a document that loads gets its warnings from a dry run of a
// panel loaded for the purpose.
int checkPanel(const CheckArguments& a) {
    std::vector<panel::Problem> warnings;
    try {
        auto p = panel::Panel::load(a.file);
        warnings = panel::warnings(*p);
    } catch (const panel::PanelError& e) {
        printProblems(a.file, e.problems());
        return kExitFailure;
    }
    for (const panel::Problem& w : warnings)
        std::fprintf(stderr, "%s: %s%swarning: %s\n", a.file.c_str(), w.path.c_str(),
                     w.path.empty() ? "" : ": ", w.message.c_str());
    // `ok` says that the document loads. It is printed even when --strict then turns the warnings
    // into kExitFailure, so a script must look at the exit code.
    std::printf("%s: ok\n", a.file.c_str());
    return a.strict && !warnings.empty() ? kExitFailure : kExitOk;
}

} // namespace

void addPanelCommands(CLI::App& app, int& status) {
    // The options keep references to these fields and fill them during app.parse(), after this
    // function has returned. The callback's copy of the shared_ptr keeps them alive until then.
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

    auto checked = std::make_shared<CheckArguments>();
    CLI::App* check = app.add_subcommand(
        "check", "Validate a panel document: every problem with its JSON path (exit 1); for a "
                 "document that loads, warnings where it does something silently, from its "
                 "wires and a dry run (exit 0, or 1 with --strict).");
    check->add_option("panel", checked->file, "Panel document (JSON)")->required();
    check->add_flag("--strict", checked->strict, "Exit 1 when there are warnings");
    check->callback([checked, &status] { status = checkPanel(*checked); });
}

} // namespace korvex::cli
