// libFuzzer target: the property bag (JSON document) of every control. The first byte picks the
// control, the rest is the document. A document loads or is refused with PersistError; a
// control that loaded paints, saves and loads its own saves again.
#include "fuzz_support.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvex;
    if (size < 1) return 0;
    const auto& classes = fuzzing::controlClasses();
    const registry::ClassInfo& info = *classes[data[0] % classes.size()];
    fuzzing::HostedControl hosted(info);
    const std::string before = fuzzing::savedBag(*hosted.control);
    try {
        hosted.control->load(persist::PropertyBag::fromJson(
            std::string_view(reinterpret_cast<const char*>(data + 1), size - 1)));
    } catch (const persist::PersistError&) {
        if (fuzzing::savedBag(*hosted.control) != before)
            fuzzing::fail(info.progId + ": a refused document changed the control");
        return 0;
    }
    fuzzing::checkLoadedControl(*hosted.control, info);
    return 0;
}
