/*
 * Finds the character marked by "&" in a UTF-8 caption and builds the Alt accelerators that send
 * its command. captionMnemonic scans the bytes and has codePointAt decode the character after the
 * mark; mnemonicAccelerators turns the result into table entries. A missing or broken mnemonic
 * passes through as an empty optional and ends as an empty table.
 */
#include "core/window/mnemonic.h"

#include "core/window/virtual_keys.h"

#include <vector>

namespace korvex::window {

namespace {

// The code point starting at text[i] (UTF-8); nothing for a broken sequence.
std::optional<char32_t> codePointAt(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    const int length = lead < 0x80           ? 1
                       : (lead >> 5) == 0x6  ? 2
                       : (lead >> 4) == 0xE  ? 3
                       : (lead >> 3) == 0x1E ? 4
                                             : 0;
    if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) return std::nullopt;
    if (length == 1) return lead;
    // The mask keeps the lead byte's payload. For C3 A9 it is 0x1F, leaving 0x03; adding 0x29 from
    // the second byte gives 0xE9.
    char32_t c = lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        const unsigned char b = byte(i + static_cast<std::size_t>(k));
        if ((b & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (b & 0x3F);
    }
    return c;
}

} // namespace

std::optional<char32_t> captionMnemonic(std::string_view caption) {
    // A trailing "&" marks nothing. "A&&B&C" skips the pair and yields 'c'.
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] == '&') {
            ++i;
            continue;
        }
        std::optional<char32_t> c = codePointAt(caption, i + 1);
        if (c && *c >= U'A' && *c <= U'Z') *c = *c - U'A' + U'a';
        return c;
    }
    return std::nullopt;
}

AcceleratorTable mnemonicAccelerators(std::string_view caption, unsigned command) {
    const std::optional<char32_t> c = captionMnemonic(caption);
    if (!c) return {};
    std::vector<Accelerator> entries;
    // The low byte is the virtual key; the shift state above it is dropped.
    const int scan = vkKeyScan(*c);
    if (scan != -1) entries.push_back({FVIRTKEY | FALT, scan & 0xff, command});
    entries.push_back({FALT, static_cast<int>(*c), command});
    return AcceleratorTable(std::move(entries));
}

} // namespace korvex::window
