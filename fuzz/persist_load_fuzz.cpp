// libFuzzer target: stored data of either form must load or be refused, never crash.
// Build: clang++ -std=c++20 -fsanitize=fuzzer,address -I src fuzz/persist_load_fuzz.cpp
//        src/core/persist/*.cpp src/core/automation/*.cpp
#include "core/persist/property_bag.h"
#include "core/persist/property_exchange.h"
#include "core/persist/property_stream.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

struct Everything {
    std::uint32_t version = 0;
    bool flag = false;
    std::int16_t s = 0;
    std::int32_t l = 0;
    float f = 0;
    std::uint32_t color = 0;
    std::string text;
    korvex::automation::FontHolder font;
    std::vector<float> data;
    std::vector<std::uint8_t> blob;

    // The stream is positional, so the order of these calls is its layout: moving one changes what
    // the bytes of stored inputs mean. The version comes first.
    void exchange(korvex::persist::PropertyExchange& px) {
        px.exchangeVersion(version, 0x00040000);
        px.exchangeBool("Flag", flag, false);
        px.exchangeShort("Short", s, 0);
        px.exchangeLong("Long", l, 0);
        px.exchangeFloat("Float", f, 0);
        px.exchangeColor("Color", color, 0);
        px.exchangeString("Text", text, "");
        px.exchangeFont("Font", font, {});
        px.exchangeFloatArray("Data", data, {}, 4096);
        px.exchangeBlob("Blob", blob, {}, 4096);
    }
};

// Starts from a fresh Everything for each store. Only PersistError counts as a refusal; any other
// exception escapes and ends the run.
template <class Store> void load(Store& store) {
    Everything e;
    try {
        korvex::persist::loadAtomically(store, [&](auto& px) { e.exchange(px); });
    } catch (const korvex::persist::PersistError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Guards fromBytes, as load() handles its own refusals. The separate try blocks let bytes
    // refused as a stream still be tried as JSON.
    try {
        auto stream = korvex::persist::PropertyStream::fromBytes({data, size});
        load(stream);
    } catch (const korvex::persist::PersistError&) {
    }
    try {
        auto bag = korvex::persist::PropertyBag::fromJson(
            std::string_view(reinterpret_cast<const char*>(data), size));
        load(bag);
    } catch (const korvex::persist::PersistError&) {
    }
    return 0;
}
