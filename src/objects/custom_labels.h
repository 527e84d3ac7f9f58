#pragma once
// The custom label texts of the major ticks, one per tick index, and their stored form: every
// non-empty entry i contributes "@" + i + "#" + text, concatenated without separator. A text
// that itself contains "@" is cut there when loaded (the stated loss of this encoding).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvex::objects {

class CustomLabels {
public:
    explicit CustomLabels(std::size_t count = 0) : texts_(count) {}

    std::size_t size() const { return texts_.size(); }
    // Entries are kept by index; new ones are empty, surplus ones dropped.
    void resize(std::size_t count);
    // Whether any entry has a text (so that drawing need not look at every tick index).
    bool anyText() const { return withText_ > 0; }
    // The text at index, or an empty string outside the array.
    const std::string& at(std::size_t index) const;
    // Returns false (nothing stored) outside the array.
    bool set(std::size_t index, std::string text);

    std::string encode() const;
    // Clears every entry, then stores the pieces of the stored form whose index lies in the
    // array; parsing stops at the first piece without "#" or without a character after "#".
    void decode(std::string_view stored);

    friend bool operator==(const CustomLabels&, const CustomLabels&) = default;

private:
    void countTexts();

    std::vector<std::string> texts_;
    std::size_t withText_ = 0;
};

} // namespace korvex::objects
