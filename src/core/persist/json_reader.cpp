#include "core/persist/json_reader.h"

#include <iterator>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

namespace korvex::persist {

namespace {

using Json = nlohmann::ordered_json;
using Members = Json::object_t::Container; // the vector under an ordered object

// Hands the text to the parser and remembers how far it has read, so that an event can be
// placed in the text.
class TrackingIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    TrackingIterator(const char* at, const char** furthest) : at_(at), furthest_(furthest) {}
    reference operator*() const { return *at_; }
    TrackingIterator& operator++() {
        *furthest_ = ++at_;
        return *this;
    }
    TrackingIterator operator++(int) {
        TrackingIterator before = *this;
        ++*this;
        return before;
    }
    friend bool operator==(const TrackingIterator& a, const TrackingIterator& b) {
        return a.at_ == b.at_;
    }

private:
    const char* at_;
    const char** furthest_;
};

// The offset of the opening quote of the member name that ends at or just before `end`.
std::size_t openingQuoteBefore(std::string_view text, std::size_t end) {
    std::size_t i = std::min(end, text.size());
    if (i > 0) --i; // the closing quote
    while (i > 0) {
        --i;
        if (text[i] != '"') continue;
        std::size_t slashes = 0;
        while (slashes < i && text[i - 1 - slashes] == '\\')
            ++slashes;
        if (slashes % 2 == 0) return i;
    }
    return 0;
}

// Objects longer than this look names up in a hash set instead of scanning their members.
constexpr std::size_t kScanLimit = 16;

// Builds the document from the parser's events. The parser itself keeps no tree and calls no
// filter, so nothing here is more than constant work per event.
class Builder {
public:
    Builder(std::string_view text, const JsonLimits& limits, const char** furthest)
        : text_(text), limits_(limits), furthest_(furthest) {}

    Json take() { return std::move(root_); }

    bool null() { return add(Json(nullptr)); }
    bool boolean(bool v) { return add(Json(v)); }
    bool number_integer(Json::number_integer_t v) { return add(Json(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return add(Json(v)); }
    bool number_float(Json::number_float_t v, const std::string&) { return add(Json(v)); }
    bool string(std::string& v) { return add(Json(std::move(v))); }
    bool binary(Json::binary_t& v) { return add(Json::binary(std::move(v))); }

    bool start_object(std::size_t) {
        Json* at = add(Json::object());
        open(at);
        return true;
    }
    bool start_array(std::size_t) {
        Json* at = add(Json::array());
        open(at);
        return true;
    }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(std::string& name) {
        Frame& f = frames_.back();
        Members& members = *f.value->get_ptr<Json::object_t*>();
        const bool seen = f.names ? f.names->count(name) > 0 : scanFor(members, name);
        path_.back().key = name;
        lastKeyOffset_ = keyOffset();
        if (seen)
            fail(JsonReadError::Kind::DuplicateMember, lastKeyOffset_,
                 "the member \"" + name + "\" is given twice");
        if (f.names) {
            f.names->insert(name);
        } else if (members.size() + 1 > kScanLimit) {
            f.names = std::make_unique<std::unordered_set<std::string>>();
            for (const auto& [k, v] : members)
                f.names->insert(k);
            f.names->insert(name);
        }
        countElement(f);
        // Inserted behind the object's own lookup, which is linear in its length.
        members.emplace_back(std::move(name), nullptr);
        pendingMember_ = &members.back().second;
        return true;
    }

    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& e) {
        // The parser's words without its own prefix ("[json.exception.parse_error.101] parse
        // error at line 1, column 9: ") and position.
        std::string reason = e.what();
        if (reason.starts_with("[json.exception") && reason.find("] ") != std::string::npos)
            reason = reason.substr(reason.find("] ") + 2);
        if (reason.starts_with("parse error") && reason.find(": ") != std::string::npos)
            reason = reason.substr(reason.find(": ") + 2);
        // The parser counts from 1. A number beyond any range (out_of_range.406) is found after
        // it was read: the member it is the value of is the place.
        const std::size_t offset = e.id == 406 && lastKeyOffset_ != kNone ? lastKeyOffset_
                                   : position == 0                        ? 0
                                                                          : position - 1;
        fail(JsonReadError::Kind::Syntax, std::min(offset, text_.size()),
             "not valid JSON (" + reason + ")");
    }

private:
    struct Frame {
        Json* value = nullptr;
        std::size_t length = 0;
        std::size_t maxLength = 0;
        std::unique_ptr<std::unordered_set<std::string>> names; // for long objects
    };

    static bool scanFor(const Members& members, const std::string& name) {
        for (const auto& [k, v] : members)
            if (k == name) return true;
        return false;
    }

    // The place of the opening quote of the name just read.
    std::size_t keyOffset() const { return openingQuoteBefore(text_, here()); }

    std::size_t here() const {
        return std::min(static_cast<std::size_t>(*furthest_ - text_.data()), text_.size());
    }

    [[noreturn]] void fail(JsonReadError::Kind kind, std::size_t offset,
                           const std::string& message) const {
        throw JsonReadError(kind, jsonPointer(path_), offset, message);
    }

    // Counts a new element or member of the innermost container; the fault names the container.
    void countElement(Frame& f) {
        if (++f.length <= f.maxLength) return;
        throw JsonReadError(JsonReadError::Kind::TooLong,
                            jsonPointer(std::span(path_).first(path_.size() - 1)), here(),
                            "more than " + std::to_string(f.maxLength) +
                                (f.value->is_array() ? " elements" : " members"));
    }

    // Places a new value where the document is at, and returns it.
    Json* add(Json&& value) {
        if (!frames_.empty() && frames_.back().value->is_array())
            path_.back().index = frames_.back().length;
        if (++values_ > limits_.maxValues)
            fail(JsonReadError::Kind::TooManyValues, here(),
                 "more than " + std::to_string(limits_.maxValues) + " values");
        if (frames_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Frame& f = frames_.back();
        if (f.value->is_array()) {
            countElement(f);
            auto& elements = *f.value->get_ptr<Json::array_t*>();
            elements.push_back(std::move(value));
            return &elements.back();
        }
        *pendingMember_ = std::move(value);
        return pendingMember_;
    }

    void open(Json* value) {
        if (frames_.size() + 1 > limits_.maxDepth)
            fail(JsonReadError::Kind::TooDeep, here(),
                 "nested deeper than " + std::to_string(limits_.maxDepth) + " levels");
        Frame f;
        f.value = value;
        f.maxLength = limits_.lengthAt ? limits_.lengthAt(path_) : limits_.maxLength;
        frames_.push_back(std::move(f));
        path_.push_back(JsonStep{.key = {}, .index = 0, .isIndex = value->is_array()});
    }

    bool close() {
        frames_.pop_back();
        path_.pop_back();
        return true;
    }

    std::string_view text_;
    const JsonLimits& limits_;
    const char** furthest_;
    Json root_;
    std::vector<Frame> frames_;
    std::vector<JsonStep> path_; // the steps to the value being read
    Json* pendingMember_ = nullptr;
    std::size_t values_ = 0;
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t lastKeyOffset_ = kNone;
};

// Follows the parser's events to the member at a path of names, and stops there.
class MemberFinder {
public:
    MemberFinder(std::string_view text, std::span<const std::string> path, const char** furthest)
        : text_(text), path_(path), furthest_(furthest) {}

    std::optional<std::size_t> found;

    bool null() { return value(); }
    bool boolean(bool) { return value(); }
    bool number_integer(Json::number_integer_t) { return value(); }
    bool number_unsigned(Json::number_unsigned_t) { return value(); }
    bool number_float(Json::number_float_t, const std::string&) { return value(); }
    bool string(std::string&) { return value(); }
    bool binary(Json::binary_t&) { return value(); }
    bool start_object(std::size_t) { return open(); }
    bool start_array(std::size_t) { return open(); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(std::string& name) {
        const std::size_t depth = onPath_.size(); // of the object the name is in
        if (onPath_.back() && depth <= path_.size() && name == path_[depth - 1]) {
            if (depth == path_.size()) {
                found =
                    openingQuoteBefore(text_, static_cast<std::size_t>(*furthest_ - text_.data()));
                return false;
            }
            nextOnPath_ = true;
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;
    }

private:
    bool value() {
        nextOnPath_ = false;
        return true;
    }
    bool open() {
        onPath_.push_back(onPath_.empty() || nextOnPath_);
        nextOnPath_ = false;
        return true;
    }
    bool close() {
        onPath_.pop_back();
        return true;
    }

    std::string_view text_;
    std::span<const std::string> path_;
    const char** furthest_;
    std::vector<bool> onPath_; // whether each open container lies on the path
    bool nextOnPath_ = false;
};

} // namespace

Json readJson(std::string_view text, const JsonLimits& limits) {
    const char* furthest = text.data();
    Builder builder(text, limits, &furthest);
    const TrackingIterator first(text.data(), &furthest);
    const TrackingIterator last(text.data() + text.size(), &furthest);
    Json::sax_parse(first, last, &builder);
    return builder.take();
}

std::optional<std::size_t> jsonMemberOffset(std::string_view text,
                                            std::span<const std::string> path) {
    if (path.empty()) return std::nullopt;
    const char* furthest = text.data();
    MemberFinder finder(text, path, &furthest);
    const TrackingIterator first(text.data(), &furthest);
    const TrackingIterator last(text.data() + text.size(), &furthest);
    try {
        Json::sax_parse(first, last, &finder);
    } catch (const Json::exception&) {
        // Not JSON beyond the member: what was found stands.
    }
    return finder.found;
}

std::string jsonPointerToken(std::string_view name) {
    std::string token;
    token.reserve(name.size());
    for (char c : name) {
        if (c == '~')
            token += "~0";
        else if (c == '/')
            token += "~1";
        else
            token += c;
    }
    return token;
}

std::string jsonPointer(std::span<const JsonStep> path) {
    std::string pointer;
    for (const JsonStep& step : path) {
        pointer += '/';
        pointer += step.isIndex ? std::to_string(step.index) : jsonPointerToken(step.key);
    }
    return pointer;
}

std::string jsonTextPosition(std::string_view text, std::size_t offset) {
    const std::size_t end = std::min(offset, text.size());
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < end; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++line;
            column = 1;
        } else if ((c & 0xC0) != 0x80) {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

} // namespace korvex::persist
