/*
 * Counts the characters of UTF-8 text and reads a single stored number through the block value
 * parser.
 */
#include "blocks/block_text.h"

#include "blocks/block_value.h"

#include <cmath>

namespace korvex::blocks {

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    // Continuation bytes have the form 10xxxxxx, so a two-byte character adds one to the count.
    // The text is not checked for being well formed.
    for (unsigned char c : text)
        if ((c & 0xC0u) != 0x80u) ++count;
    return count;
}

std::optional<double> parseFiniteNumber(std::string_view text) {
    const std::optional<BlockValue> v = parseValueText(text, 1);
    // A limit of 1 still lets "[5]" through the parser as an array, so arrays are refused here, as
    // are "inf" and "nan", which it reads as numbers.
    if (!v || v->array || !std::isfinite(v->samples.front())) return std::nullopt;
    return v->samples.front();
}

} // namespace korvex::blocks
