// libFuzzer target: panel documents. A document loads or is refused with PanelError (never
// anything else); a panel that loaded runs one iteration, and the document it saves loads again
// and saves the same text.
#include "fuzz_support.h"

#include "panel/panel.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvex;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Replay files are looked for in a folder that does not exist.
    const std::filesystem::path folder = "/nonexistent-korvex-fuzz";
    std::unique_ptr<panel::Panel> p;
    try {
        p = panel::Panel::fromJson(text, folder);
    } catch (const panel::PanelError& e) {
        if (e.problems().empty()) fuzzing::fail("a refused document without a problem");
        return 0;
    }
    panel::RunOptions once;
    once.iterations = 1;
    (void)p->runner().run(once);
    const std::string saved = p->toJson();
    std::unique_ptr<panel::Panel> again;
    try {
        again = panel::Panel::fromJson(saved, folder);
    } catch (const panel::PanelError& e) {
        fuzzing::fail(std::string("a saved panel does not load again: ") + e.what());
    }
    if (again->toJson() != saved) fuzzing::fail("a saved panel does not save the same again");
    return 0;
}
