// libFuzzer target: the settings store's file. A document decodes or is refused with
// SettingsError; a decoded tree encodes to a document that decodes to the same tree, and key
// paths taken from the input are looked up, created and deleted without harm.
#include "core/host/settings_error.h"
#include "core/host/settings_json.h"

#include "fuzz_support.h"

#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvex;
    // The first byte splits the input into a key path and the document.
    if (size < 1) return 0;
    const std::size_t pathLength = std::min<std::size_t>(data[0], size - 1);
    const std::string keyPath(reinterpret_cast<const char*>(data + 1), pathLength);
    const std::string_view text(reinterpret_cast<const char*>(data + 1 + pathLength),
                                size - 1 - pathLength);
    host::SettingsTree tree;
    try {
        tree = host::decodeSettings(text, "fuzz.json");
    } catch (const host::SettingsError&) {
        return 0;
    }
    const std::string encoded = host::encodeSettings(tree);
    try {
        if (!(host::decodeSettings(encoded, "again.json") == tree))
            fuzzing::fail("a decoded settings tree does not survive encoding");
    } catch (const host::SettingsError& e) {
        fuzzing::fail(std::string("an encoded settings tree is refused: ") + e.what());
    }
    try {
        (void)tree.keyExists(keyPath);
        (void)tree.subkeys(keyPath);
        (void)tree.valueNames(keyPath);
        (void)tree.value(keyPath, keyPath);
        tree.createKey(keyPath);
        tree.setValue(keyPath, "Value", host::SettingValue{std::string(keyPath)});
        tree.deleteValue(keyPath, "Value");
        tree.deleteKey(keyPath);
        (void)host::encodeSettings(tree);
    } catch (const std::invalid_argument&) {
        // A key path that is empty, too long or badly formed is refused as such.
    }
    return 0;
}
