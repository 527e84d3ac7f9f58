/*
 * Turns one message from a browser into a typed ClientMessage or into the reason it was refused.
 * parseClientMessage checks the length and parses the JSON; build then picks a branch by "t",
 * refuses members that branch does not take and reads the values through small checking helpers. A
 * helper that finds a fault throws Refusal, which parseClientMessage catches and turns into the
 * error text, so no caller in between has to pass failures on. Nothing is kept from one message to
 * the next.
 */
#include "web/client_message.h"

#include "web/key_names.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <initializer_list>

namespace korvex::web {

using nlohmann::json;

namespace {

// Not derived from std::exception, so it needs its own catch in parseClientMessage; `reason`
// becomes ParsedMessage::error.
struct Refusal {
    std::string reason;
};

// Nesting deeper than a message ever needs is refused while parsing, before it is built.
constexpr int kMaxDepth = 2;

// The reference points into `object` and is good only while the parsed document lives.
const json& member(const json& object, const char* name) {
    const auto it = object.find(name);
    if (it == object.end()) throw Refusal{std::string("\"") + name + "\" is missing"};
    return *it;
}

// A misspelled optional member is refused here instead of passing for an absent one.
void onlyMembers(const json& object, std::initializer_list<std::string_view> names) {
    for (const auto& [key, value] : object.items())
        if (std::find(names.begin(), names.end(), key) == names.end())
            throw Refusal{"unexpected member \"" + key + "\""};
}

// nlohmann stores non-negative literals as unsigned, and a plain cast could turn a huge one
// negative. Capped at 2^62 it stays positive and above every `high` used here:
// 18446744073709551615 becomes 4611686018427387904 and is out of range. A number written as 1.0 or
// 1e3 is a float and refused.
long long integer(const json& object, const char* name, long long low, long long high) {
    const json& v = member(object, name);
    if (!v.is_number_integer()) throw Refusal{std::string("\"") + name + "\" is no integer"};
    const long long n = v.is_number_unsigned()
                            ? static_cast<long long>(std::min<std::uint64_t>(
                                  v.get<std::uint64_t>(), std::uint64_t{1} << 62))
                            : v.get<long long>();
    if (n < low || n > high) throw Refusal{std::string("\"") + name + "\" is out of range"};
    return n;
}

// Only a missing member gives `absent`; a null is checked and refused like any other wrong kind.
// `absent` itself is not held to the range, so "fps" can yield 0 although its range starts at 1.
long long optionalInteger(const json& object, const char* name, long long low, long long high,
                          long long absent) {
    return object.contains(name) ? integer(object, name, low, high) : absent;
}

// maxLength counts UTF-8 bytes, not characters, and the result refers into the document.
const std::string& text(const json& object, const char* name, std::size_t maxLength) {
    const json& v = member(object, name);
    if (!v.is_string()) throw Refusal{std::string("\"") + name + "\" is no string"};
    const std::string& s = v.get_ref<const std::string&>();
    if (s.size() > maxLength) throw Refusal{std::string("\"") + name + "\" is too long"};
    return s;
}

// For a panel 800 wide, x may run from -4096 to 4896. The upper bound is summed in 64 bits so that
// a wide panel cannot overflow it.
gfx::Point pointOf(const json& object, gfx::Size panel) {
    const int x = static_cast<int>(
        integer(object, "x", -kMaxPointOutside, std::int64_t{panel.cx} + kMaxPointOutside));
    const int y = static_cast<int>(
        integer(object, "y", -kMaxPointOutside, std::int64_t{panel.cy} + kMaxPointOutside));
    return {x, y};
}

unsigned modifiersOf(const json& object) {
    // The three bits together make 7, so a mask with any other bit set is out of range.
    return static_cast<unsigned>(optionalInteger(object, "mods", 0, kShift | kControl | kAlt, 0));
}

// The one code point of a UTF-8 text (nlohmann has checked the encoding).
char32_t singleCharacter(const std::string& s) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    char32_t c = 0;
    std::size_t length = 0;
    if (s.empty()) throw Refusal{"\"c\" is empty"};
    // The high bits of the first byte tell the length of the sequence; its remaining bits are the
    // top of the code point.
    if (byte(0) < 0x80) {
        c = byte(0), length = 1;
    } else if ((byte(0) & 0xE0) == 0xC0) {
        c = byte(0) & 0x1F, length = 2;
    } else if ((byte(0) & 0xF0) == 0xE0) {
        c = byte(0) & 0x0F, length = 3;
    } else {
        c = byte(0) & 0x07, length = 4;
    }
    // Refuses "ab", whose first byte announces one byte while two are there.
    if (s.size() != length) throw Refusal{"\"c\" is not one character"};
    // Each further byte adds six bits: for C3 A9, 0xC3 & 0x1F is 3, and (3 << 6) | 0x29 gives
    // 0xE9.
    for (std::size_t i = 1; i < length; ++i)
        c = (c << 6) | (byte(i) & 0x3F);
    const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);
    const bool typedControl = c == U'\r' || c == U'\t' || c == U'\b' || c == 0x1B;
    if (control && !typedControl) throw Refusal{"\"c\" is a control character"};
    return c;
}

ClientMessage build(const json& m, gfx::Size panel) {
    // Without this an array or a number would be reported as a missing "t".
    if (!m.is_object()) throw Refusal{"a message is a JSON object"};
    const std::string& type = text(m, "t", 8);
    if (type == "hello") {
        onlyMembers(m, {"t", "token", "fps"});
        HelloMessage hello;
        if (m.contains("token")) hello.token = text(m, "token", kMaxTokenLength);
        hello.framesPerSecond = static_cast<int>(optionalInteger(m, "fps", 1, 60, 0));
        return hello;
    }
    if (type == "ack") {
        onlyMembers(m, {"t", "frame"});
        return AckMessage{static_cast<std::uint32_t>(integer(m, "frame", 0, 0xFFFFFFFFLL))};
    }
    if (type == "mouse") {
        onlyMembers(m, {"t", "e", "x", "y", "b", "mods"});
        MouseMessage mouse;
        const std::string& action = text(m, "e", 8);
        if (action == "move")
            mouse.action = MouseAction::Move;
        else if (action == "down")
            mouse.action = MouseAction::Down;
        else if (action == "up")
            mouse.action = MouseAction::Up;
        else if (action == "dbl")
            mouse.action = MouseAction::DoubleClick;
        else
            throw Refusal{"unknown mouse action"};
        mouse.point = pointOf(m, panel);
        // Only a move may leave out the button, which then keeps the default Left.
        if (m.contains("b")) {
            const std::string& button = text(m, "b", 8);
            if (button == "left")
                mouse.button = window::MouseButton::Left;
            else if (button == "right")
                mouse.button = window::MouseButton::Right;
            else
                throw Refusal{"unknown mouse button"};
        } else if (mouse.action != MouseAction::Move) {
            throw Refusal{"\"b\" is missing"};
        }
        mouse.modifiers = modifiersOf(m);
        return mouse;
    }
    if (type == "wheel") {
        onlyMembers(m, {"t", "x", "y", "d", "mods"});
        WheelMessage wheel;
        wheel.point = pointOf(m, panel);
        wheel.delta = static_cast<int>(integer(m, "d", -1200, 1200));
        wheel.modifiers = modifiersOf(m);
        return wheel;
    }
    if (type == "key") {
        onlyMembers(m, {"t", "e", "code", "mods"});
        KeyMessage key;
        const std::string& action = text(m, "e", 8);
        if (action != "down" && action != "up") throw Refusal{"unknown key action"};
        key.down = action == "down";
        const std::string& code = text(m, "code", 32);
        // The spelling of a code matters only when no virtual key is found for it: letters and
        // digits then pass with key 0, while an empty code or one with a hyphen is refused.
        key.virtualKey = virtualKeyOfCode(code);
        // A key the desktop has none for ("CapsLock", "MetaLeft") is passed as 0 and dropped.
        if (key.virtualKey == 0 &&
            (code.empty() || !std::all_of(code.begin(), code.end(),
                                          [](unsigned char c) { return std::isalnum(c) != 0; })))
            throw Refusal{"malformed key code"};
        key.modifiers = modifiersOf(m);
        return key;
    }
    if (type == "char") {
        onlyMembers(m, {"t", "c"});
        // Four bytes are the longest UTF-8 form of one code point.
        return CharacterMessage{singleCharacter(text(m, "c", 4))};
    }
    if (type == "blur") {
        onlyMembers(m, {"t"});
        return BlurMessage{};
    }
    throw Refusal{"unknown message type"};
}

} // namespace

ParsedMessage parseClientMessage(std::string_view message, gfx::Size panel) {
    if (message.size() > kMaxClientMessage) return {std::nullopt, "message too long"};
    const auto shallow = [](int depth, json::parse_event_t, json&) { return depth <= kMaxDepth; };
    try {
        // The two flags make a syntax error throw json::exception, caught below, and keep comments
        // inside the JSON an error.
        const json m = json::parse(message.begin(), message.end(), shallow, true, false);
        if (m.is_discarded()) return {std::nullopt, "message nested too deeply"};
        return {build(m, panel), {}};
    } catch (const Refusal& r) {
        return {std::nullopt, r.reason};
    } catch (const json::exception&) {
        return {std::nullopt, "not JSON"};
    }
}

// Written as an exclusion, so a type added to the variant counts as input unless it is named here.
bool isInput(const ClientMessage& message) {
    return !std::holds_alternative<HelloMessage>(message) &&
           !std::holds_alternative<AckMessage>(message);
}

} // namespace korvex::web
