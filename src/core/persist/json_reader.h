#pragma once
// Reading JSON that comes from outside (documents, stored bags, the settings file) in time
// linear in its length, with limits checked while reading: a text nested too deeply, holding
// more values than allowed or an array or object longer than allowed is refused at the point
// where it goes over, before the rest is read. Two members of one object with the same name
// are refused: a document that says two things about one member is not guessed at.
//
//   const persist::JsonLimits limits{.maxDepth = 64};
//   const nlohmann::ordered_json doc = persist::readJson(text, limits);   // JsonReadError
//
// Objects keep the order of their members.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace korvex::persist {

// One step of the path to a value: a member name, or an element index in an array.
struct JsonStep {
    std::string key; // empty for an array element
    std::size_t index = 0;
    bool isIndex = false;
};

struct JsonLimits {
    std::size_t maxDepth = 64;                                       // nesting of arrays/objects
    std::size_t maxValues = std::numeric_limits<std::size_t>::max(); // values in the whole text
    std::size_t maxLength = std::numeric_limits<std::size_t>::max(); // elements/members of one
    // A tighter length for a particular array or object (a document's list of controls):
    // called when one opens, with the path to it; returns maxLength when it has no limit of its
    // own.
    std::function<std::size_t(std::span<const JsonStep> path)> lengthAt = {};
};

class JsonReadError : public std::runtime_error {
public:
    enum class Kind { Syntax, TooDeep, TooManyValues, TooLong, DuplicateMember };

    JsonReadError(Kind kind, std::string pointer, std::size_t offset, const std::string& message)
        : std::runtime_error(message), kind_(kind), pointer_(std::move(pointer)), offset_(offset) {}

    Kind kind() const noexcept { return kind_; }
    // The JSON pointer (RFC 6901) of the value where reading stopped; "" for the whole text.
    const std::string& pointer() const noexcept { return pointer_; }
    // The byte offset in the text where the fault was found (for a duplicate member, the
    // opening quote of its second name).
    std::size_t offset() const noexcept { return offset_; }

private:
    Kind kind_;
    std::string pointer_;
    std::size_t offset_;
};

// Throws JsonReadError; what() says what is wrong without the path or place.
nlohmann::ordered_json readJson(std::string_view text, const JsonLimits& limits);

// A JSON pointer from steps, with '~' and '/' in names escaped.
std::string jsonPointer(std::span<const JsonStep> path);
// One member name escaped for a JSON pointer ("a/b" -> "a~1b").
std::string jsonPointerToken(std::string_view name);

// The byte offset of the opening quote of the member name reached by the object member names
// `path` from the root ({"keys", "HKLM"} for {"keys": {"HKLM": ...}}); none when the text has
// no such member (or is not JSON up to it).
std::optional<std::size_t> jsonMemberOffset(std::string_view text,
                                            std::span<const std::string> path);

// "line L, column C" of byte `offset` of `text` (columns count characters, not bytes).
std::string jsonTextPosition(std::string_view text, std::size_t offset);

} // namespace korvex::persist
