/*
 * Keeps one label text per tick index with a running count of the non-empty ones, and converts the
 * texts to and from a single string. A write through set adjusts the count by the difference,
 * while resize and decode change entries in bulk and recount afterwards. Decoding into an array of
 * the same size gives back what was encoded, as long as no text contains "@".
 */
#include "objects/custom_labels.h"

#include <charconv>

namespace korvex::objects {

const std::string& CustomLabels::at(std::size_t index) const {
    // Static, so that the reference returned for an index outside the array outlives the call.
    static const std::string empty;
    return index < texts_.size() ? texts_[index] : empty;
}

void CustomLabels::resize(std::size_t count) {
    texts_.resize(count);
    countTexts();
}

void CustomLabels::countTexts() {
    withText_ = 0;
    for (const std::string& text : texts_)
        withText_ += !text.empty();
}

bool CustomLabels::set(std::size_t index, std::string text) {
    if (index >= texts_.size()) return false;
    withText_ += !text.empty();
    // The old text must still be in place here, as it decides whether the count drops: replacing
    // "Lo" with an empty text adds 0 and takes away 1.
    withText_ -= !texts_[index].empty();
    texts_[index] = std::move(text);
    return true;
}

std::string CustomLabels::encode() const {
    std::string out;
    for (std::size_t i = 0; i < texts_.size(); ++i) {
        if (texts_[i].empty()) continue;
        out += '@';
        out += std::to_string(i);
        out += '#';
        out += texts_[i];
    }
    return out;
}

namespace {

// The leading decimal integer of text, as the C library's atoi reads it: optional blanks and
// sign, then digits; no digits gives 0. Values beyond the range of long give nothing.
std::optional<long> leadingInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long value = 0;
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec == std::errc::result_out_of_range) return std::nullopt;
    if (end == first) return 0L;
    return negative ? -value : value;
}

} // namespace

void CustomLabels::decode(std::string_view stored) {
    for (auto& text : texts_)
        text.clear();
    std::size_t cursor = 0;
    // For "@0#Lo@2#Hi" the first pass finds "#" at 2 and the next "@" at 5, stores the two
    // characters between them at index 0 and moves on to 5. If an index occurs twice, the later
    // piece wins.
    while (cursor + 1 < stored.size() && stored[cursor] == '@') {
        const std::size_t hash = stored.find('#', cursor + 1);
        if (hash == std::string_view::npos || hash + 1 >= stored.size()) break;
        std::size_t next = stored.find('@', hash + 1);
        if (next == std::string_view::npos) next = stored.size();
        const auto index = leadingInteger(stored.substr(cursor + 1, hash - cursor - 1));
        if (index && *index >= 0 && static_cast<unsigned long>(*index) < texts_.size())
            texts_[static_cast<std::size_t>(*index)] =
                std::string(stored.substr(hash + 1, next - hash - 1));
        cursor = next;
    }
    countTexts();
}

} // namespace korvex::objects
