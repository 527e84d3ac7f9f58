// korvex render PROGID [options]: one control, from its reset values or stored data, with
// settings and arrays applied in this order: --bag/--stream, --set, --data, --plot; then its
// picture (-o) and its stored forms (--save-bag, --save-stream).
#include "commands.h"
#include "control_session.h"
#include "data_arguments.h"

#include "core/gfx/png.h"
#include "pages/control_pages.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <optional>

namespace korvex::cli {
namespace {

// An empty string means that the option was not given. Each repeatable option keeps its own order,
// but the order between, say, a --set and a --data on the command line is lost; render() imposes a
// fixed one.
struct RenderOptions {
    std::string progId;
    std::string output;
    std::string size;
    bool design = false;
    bool window = false;
    std::vector<std::string> settings;
    std::vector<std::string> data;
    std::vector<std::string> plots;
    std::string bag;
    std::string stream;
    std::string saveBag;
    std::string saveStream;
    // Optional because page 0, the first tab, is a real choice and must differ from no --page.
    std::optional<int> page;
};

// Used twice: by the validator of --size and again by render(), which dereferences the result
// without a check because the validator has already refused what fails here.
std::optional<gfx::Size> parseSize(const std::string& text) {
    int w = 0;
    int h = 0;
    char tail = 0;
    // The trailing %c catches leftovers. `320x200` gives two conversions and passes; `320x200px`
    // gives three and `320` gives one, so both are refused.
    if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &tail) != 2) return std::nullopt;
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192) return std::nullopt;
    return gfx::Size{w, h};
}

// Needs an `=` in the text, which the check on --set ensures. Without one, `eq + 1` would wrap to
// 0 and the whole text would become both name and value. The first `=` splits, so a value may
// contain more of them.
Setting splitSetting(const std::string& text) {
    const std::size_t eq = text.find('=');
    return {text.substr(0, eq), text.substr(eq + 1)};
}

// A CLI11 check from a parser that throws DataSyntaxError.
template <class Parse> CLI::Validator syntaxCheck(Parse parse) {
    // CLI11 takes an empty string as accepted and any other as the error message. The parsed
    // result is dropped here: the check makes bad syntax a usage error before a control is
    // created, and render() parses the text again.
    return CLI::Validator(
        [parse](std::string& text) -> std::string {
            try {
                parse(text);
                return {};
            } catch (const DataSyntaxError& e) {
                return e.what();
            }
        },
        "");
}

// The control's property frame with that page shown.
gfx::Bitmap propertyPagePicture(ControlSession& session, std::size_t page) {
    // No picture means no such page. The message then gives the valid range: --page 5 on a control
    // with three pages ends in "3 property pages (0 to 2)". With no pages the range is left out,
    // as `count - 1` would wrap.
    std::optional<gfx::Bitmap> picture = pages::renderControlPage(session.control(), page);
    if (!picture) {
        const std::size_t count = session.control().propertyPages().size();
        throw CommandError{"--page " + std::to_string(page) + ": the control has " +
                           std::to_string(count) + " property page" + (count == 1 ? "" : "s") +
                           (count == 0 ? "" : " (0 to " + std::to_string(count - 1) + ")")};
    }
    return std::move(*picture);
}

// Applies every change to one session before writing anything, so the picture and the stored forms
// come from the same settings and arrays. An exception stops the rest: if the picture fails, no
// bag or stream is written.
void render(const RenderOptions& options) {
    ControlSession session(options.progId, options.design);
    if (!options.bag.empty()) session.loadBag(readInputFile(options.bag), options.bag);
    if (!options.stream.empty()) session.loadStream(readInputFile(options.stream), options.stream);
    for (const std::string& setting : options.settings)
        session.apply(splitSetting(setting));
    for (const std::string& call : options.data)
        runDataCall(session.control(), parseDataCall(call));
    for (const std::string& plot : options.plots)
        runPlotFile(session.control(), parsePlotFile(plot));
    // One redraw after the last plot file serves them all. Calls given with --data get no such
    // redraw, so they need their own `DrawPlots()`.
    if (!options.plots.empty()) {
        runDataCall(session.control(), parseDataCall("DrawPlots()"));
    }
    if (!options.output.empty()) {
        // An empty size asks for the control's own. It reaches the two control pictures but not a
        // property page, which is drawn without a size.
        const gfx::Size size = options.size.empty() ? gfx::Size{} : *parseSize(options.size);
        const gfx::Bitmap picture =
            options.page     ? propertyPagePicture(session, static_cast<std::size_t>(*options.page))
            : options.window ? session.renderInWindow(size)
                             : session.render(size);
        const std::vector<std::uint8_t> png = gfx::encodePng(picture);
        // Checked before the write, so a failed encoding is reported instead of leaving an empty
        // file.
        if (png.empty()) throw CommandError{"cannot encode the picture"};
        writeOutputFile(options.output, png);
    }
    if (!options.saveBag.empty()) writeOutputFile(options.saveBag, session.saveBag());
    if (!options.saveStream.empty()) writeOutputFile(options.saveStream, session.saveStream());
}

} // namespace

void addRenderCommand(CLI::App& app, int& status) {
    auto options = std::make_shared<RenderOptions>();
    CLI::App* command = app.add_subcommand(
        "render", "Create one control, apply stored data, settings and arrays, and write its "
                  "picture and stored forms.");
    command->footer(
        "Order: --bag/--stream, then every --set, every --data, every --plot (and DrawPlots).\n"
        "Examples:\n"
        "  korvex render KORVEX.LedCtrl --set Value=1 --set OnLabel.Text=ON -o led.png\n"
        "  korvex render KORVEX.GraphCtrl.1 --plot 0=curve.csv -o graph.png\n"
        "  korvex render KORVEX.GraphCtrl.1 --data 'UpdatePlot(0,100,@t.npy,@y.npy)' "
        "--data 'DrawPlots()' -o graph.png\n"
        "  korvex render KORVEX.KnobCtrl --bag knob.json -o knob.png\n"
        "  korvex render KORVEX.SliderCtrl --page 3 -o slider-ticks.png");
    command->add_option("progid", options->progId, "Class to create, e.g. KORVEX.LedCtrl")
        ->required();
    command->add_option("-o,--output", options->output, "Picture to write (PNG)")
        ->type_name("FILE");
    command->add_option("--size", options->size, "Picture size (default: the control's own)")
        ->type_name("WxH")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                return parseSize(text) ? std::string() : "expected WxH, 1 to 8192 each";
            },
            ""));
    command->add_flag("--design", options->design, "Design mode (the container's user mode off)");
    CLI::Option* window =
        command->add_flag("--window", options->window,
                          "Draw the control in a window, with the frame its border style gives");
    // The range is a coarse limit at parse time that also rules out negative numbers before the
    // cast to size_t. Whether the control has that page is known only once it exists, in
    // propertyPagePicture().
    command
        ->add_option("--page", options->page,
                     "Draw the control's property frame with page N shown (0 = the first tab) "
                     "instead of the control")
        ->type_name("N")
        ->check(CLI::Range(0, 99))
        ->excludes(window);
    command
        ->add_option("--set", options->settings,
                     "Write a property by its dotted name, the value as text (repeatable)")
        ->type_name("NAME=VALUE")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                // A name is required but a value is not: `OnLabel.Text=` is accepted and writes
                // empty text.
                const std::size_t eq = text.find('=');
                return eq == std::string::npos || eq == 0 ? "expected NAME=VALUE" : "";
            },
            ""));
    command
        ->add_option("--data", options->data,
                     "Call a method or write a property with arrays: 'Method(args)' or "
                     "'Path=@FILE'; an argument is a number, \"text\", true/false or "
                     "@FILE[:COLUMN] (CSV or .npy; @- reads standard input) (repeatable)")
        ->type_name("CALL")
        ->check(syntaxCheck([](const std::string& t) { parseDataCall(t); }));
    command
        ->add_option(
            "--plot", options->plots,
            "UpdatePlot from a file: PLOT=FILE, one column (y) or two (x, y) of a CSV "
            "or .npy file (- reads standard input); the plot is made visible and DrawPlots "
            "follows (repeatable)")
        ->type_name("PLOT=FILE")
        ->check(syntaxCheck([](const std::string& t) { parsePlotFile(t); }));
    CLI::Option* bag =
        command->add_option("--bag", options->bag, "Load stored properties: a property bag (JSON)")
            ->type_name("FILE");
    CLI::Option* stream =
        command
            ->add_option("--stream", options->stream, "Load stored properties: a positional stream")
            ->type_name("FILE");
    // Both options load the control's stored properties, so at most one may supply the starting
    // state.
    bag->excludes(stream);
    command->add_option("--save-bag", options->saveBag, "Write the properties as a bag (JSON)")
        ->type_name("FILE");
    command
        ->add_option("--save-stream", options->saveStream,
                     "Write the properties as a positional stream")
        ->type_name("FILE");
    command->callback([&status, options] {
        // Thrown outside runCommand() on purpose: RequiredError is a CLI::ParseError, so it
        // travels through app.parse() to main(), which turns it into kExitUsage. Failures of the
        // rendering itself go through runCommand() below.
        if (options->output.empty() && options->saveBag.empty() && options->saveStream.empty())
            throw CLI::RequiredError("render needs -o, --save-bag or --save-stream",
                                     CLI::ExitCodes::RequiredError);
        status = runCommand("render", [&] { render(*options); });
    });
}

} // namespace korvex::cli
