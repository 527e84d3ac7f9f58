// korvex demo [-o FILE.png]: the demo panel (demo_panel.h) run to the moment its picture is
// taken, then drawn as it shows at run time.
#include "commands.h"
#include "demo_panel.h"

#include "core/gfx/png.h"
#include "panel/panel.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>

namespace korvex::cli {

void addDemoCommand(CLI::App& app, int& status) {
    CLI::App* command = app.add_subcommand(
        "demo", "Run the demo panel, every control at work, and draw it into a PNG file.");
    // The parser fills this string after the function has returned, so it lives on the heap and
    // the callback holds a share of it.
    auto output = std::make_shared<std::string>("demo.png");
    command->add_option("-o,--output", *output, "Picture to write (PNG)")
        ->type_name("FILE")
        ->capture_default_str();
    // `status` is captured by reference and must outlive the parsing.
    command->callback([&status, output] {
        status = runCommand("demo", [&] {
            auto panel = panel::Panel::fromJson(demoPanelDocument());
            // A fixed number of iterations, not elapsed time, decides the moment that is drawn.
            const panel::RunReport report =
                panel->runner().run({.iterations = kDemoPictureIterations});
            if (!report.ok()) throw CommandError{"the demo panel failed:\n" + report.text()};
            const gfx::Bitmap picture = panel->render();
            const std::vector<std::uint8_t> png = gfx::encodePng(picture);
            if (png.empty()) throw CommandError{"cannot encode the panel picture"};
            // Written only after the run and the encoding have succeeded, so a failure there
            // leaves an earlier picture untouched.
            writeOutputFile(*output, png);
            std::printf("wrote %s (%d x %d)\n", output->c_str(), picture.width(), picture.height());
        });
    });
}

} // namespace korvex::cli
