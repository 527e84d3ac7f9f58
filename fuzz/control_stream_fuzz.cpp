// libFuzzer target: the positional stream of every control. The first byte picks the control,
// the rest is its stored stream. A stream loads or is refused with PersistError; a control
// that loaded paints, saves and loads its own saves again.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvex;
    if (size < 1) return 0;
    const auto& classes = fuzzing::controlClasses();
    const registry::ClassInfo& info = *classes[data[0] % classes.size()];
    fuzzing::HostedControl hosted(info);
    const std::vector<std::uint8_t> before = fuzzing::savedStream(*hosted.control);
    try {
        hosted.control->load(persist::PropertyStream::fromBytes({data + 1, size - 1}));
    } catch (const persist::PersistError&) {
        if (fuzzing::savedStream(*hosted.control) != before)
            fuzzing::fail(info.progId + ": a refused stream changed the control");
        return 0;
    }
    fuzzing::checkLoadedControl(*hosted.control, info);
    return 0;
}
