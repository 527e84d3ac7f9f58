// The browser's messages: what passes the checks, and what is refused.
#include "web/client_message.h"
#include "web/key_names.h"

#include "core/window/virtual_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace korvex::web {
namespace {

// The panel size passed to each parse in these tests. Mouse points are judged against it: (-5,
// 300) passes for a 200 by 100 panel while x = 5000 is refused, so there is a margin outside the
// edges.
constexpr gfx::Size kPanel{200, 100};

TEST(ClientMessage, AcceptsEachKindWithItsValues) {
    const ParsedMessage hello =
        parseClientMessage(R"({"t":"hello","token":"abc","fps":25})", kPanel);
    // Asserted rather than expected, because the next lines dereference the optional message; the
    // parser's own error is printed on failure.
    ASSERT_TRUE(hello.message) << hello.error;
    EXPECT_EQ(std::get<HelloMessage>(*hello.message).token, "abc");
    EXPECT_EQ(std::get<HelloMessage>(*hello.message).framesPerSecond, 25);

    // The point lies outside the panel on both axes and must come back as sent, not clamped to 0
    // or 100. The modifiers are a bit set: 3 is kShift and kControl together, and 8 is refused in
    // the list further down.
    const ParsedMessage down = parseClientMessage(
        R"({"t":"mouse","e":"dbl","x":-5,"y":300,"b":"right","mods":3})", kPanel);
    ASSERT_TRUE(down.message) << down.error;
    const auto& mouse = std::get<MouseMessage>(*down.message);
    EXPECT_EQ(mouse.action, MouseAction::DoubleClick);
    EXPECT_EQ(mouse.point, (gfx::Point{-5, 300}));
    EXPECT_EQ(mouse.button, window::MouseButton::Right);
    EXPECT_EQ(mouse.modifiers, kShift | kControl);

    // No "mods" member is given here, so a key message is complete without one.
    const ParsedMessage key =
        parseClientMessage(R"({"t":"key","e":"up","code":"ArrowLeft"})", kPanel);
    ASSERT_TRUE(key.message) << key.error;
    EXPECT_FALSE(std::get<KeyMessage>(*key.message).down);
    EXPECT_EQ(std::get<KeyMessage>(*key.message).virtualKey, window::VK_LEFT);

    const ParsedMessage euro = parseClientMessage(R"({"t":"char","c":"€"})", kPanel);
    ASSERT_TRUE(euro.message) << euro.error;
    EXPECT_EQ(std::get<CharacterMessage>(*euro.message).character, U'€');

    // The largest value a 32-bit unsigned frame number can hold; 4294967296, one more, is among
    // the refused messages.
    const ParsedMessage ack = parseClientMessage(R"({"t":"ack","frame":4294967295})", kPanel);
    ASSERT_TRUE(ack.message) << ack.error;
    EXPECT_EQ(std::get<AckMessage>(*ack.message).frame, 4294967295u);
    EXPECT_FALSE(isInput(*ack.message));
    EXPECT_TRUE(isInput(*key.message));
}

// A key code is judged in two steps. "CapsLock" has the shape of a code, so the message passes
// with virtualKey 0, meaning no key; "Key A" with its space fails on shape and the whole message
// is refused.
TEST(ClientMessage, AnUnknownButWellFormedKeyIsPassedAsNoKey) {
    const ParsedMessage caps =
        parseClientMessage(R"({"t":"key","e":"down","code":"CapsLock"})", kPanel);
    ASSERT_TRUE(caps.message) << caps.error;
    EXPECT_EQ(std::get<KeyMessage>(*caps.message).virtualKey, 0);
}

TEST(ClientMessage, RefusesWhatIsNotExactlyAMessage) {
    // Well-formed JSON with the right members, so only its size can be the cause of the refusal.
    const std::string tooLong = R"({"t":"hello","token":")" + std::string(2000, 'x') + R"("})";
    // The 300 brackets are balanced, so this is valid JSON that is merely nested deeply; parsing
    // must end in a refusal, not in exhausted stack.
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    const char* const refused[] = {
        "",
        "not json",
        "[1,2]",
        R"("hello")",
        R"({"t":"launch"})",
        R"({"t":"hello","fps":0})",
        R"({"t":"hello","fps":61})",
        R"({"t":"hello","fps":30.5})",
        R"({"t":"hello","token":7})",
        R"({"t":"hello","path":"/etc/passwd"})", // no member beyond the type's own
        R"({"t":"ack","frame":-1})",
        R"({"t":"ack","frame":4294967296})",
        R"({"t":"ack"})",
        R"({"t":"mouse","e":"down","x":10,"y":10})", // a press names its button
        R"({"t":"mouse","e":"down","x":10,"y":10,"b":"middle"})",
        R"({"t":"mouse","e":"drag","x":10,"y":10,"b":"left"})",
        R"({"t":"mouse","e":"move","x":5000,"y":10})", // far outside the panel
        R"({"t":"mouse","e":"move","x":1e3,"y":10})",
        R"({"t":"mouse","e":"move","x":"1","y":10})",
        R"({"t":"mouse","e":"move","x":1,"y":1,"mods":8})",
        R"({"t":"wheel","x":1,"y":1,"d":100000})",
        R"({"t":"key","e":"down","code":"Key A"})",
        R"({"t":"key","e":"press","code":"KeyA"})",
        R"({"t":"key","e":"down","code":"ThisCodeIsFarTooLongToBeAnyKeyAtAll"})",
        R"({"t":"char","c":"ab"})",
        R"({"t":"char","c":""})",
        R"({"t":"char","c":"\u0000"})",
        R"({"t":"char","c":"\u0007"})",
        R"({"t":"blur","x":1})",
        R"({"t":"hello"} trailing)",
    };
    for (const char* text : refused) {
        const ParsedMessage parsed = parseClientMessage(text, kPanel);
        // A refusal has two halves: no message, and an error text that says why.
        EXPECT_FALSE(parsed.message) << text;
        EXPECT_FALSE(parsed.error.empty()) << text;
    }
    EXPECT_FALSE(parseClientMessage(tooLong, kPanel).message);
    EXPECT_FALSE(parseClientMessage(deep, kPanel).message);
}

TEST(KeyNames, CodesGiveTheDesktopsKeys) {
    // Codes must match exactly, case included: "F1" and "F12" are keys but "F0", "F01" and "F13"
    // give 0, as does "Keya". Letters and digits map to their ASCII value, and ShiftRight gives
    // the plain VK_SHIFT, so the side is lost.
    const std::pair<const char*, int> cases[] = {
        {"KeyA", 'A'},
        {"KeyZ", 'Z'},
        {"Digit0", '0'},
        {"Digit9", '9'},
        {"Numpad3", window::VK_NUMPAD0 + 3},
        {"F1", window::VK_F1},
        {"F12", window::VK_F12},
        {"Enter", window::VK_RETURN},
        {"Space", window::VK_SPACE},
        {"ShiftRight", window::VK_SHIFT},
        {"AltLeft", window::VK_MENU},
        {"F13", 0},
        {"F0", 0},
        {"F01", 0},
        {"Key", 0},
        {"Keya", 0},
        {"Digit10", 0},
        {"", 0},
        {"MetaLeft", 0},
    };
    for (const auto& [code, vk] : cases)
        EXPECT_EQ(virtualKeyOfCode(code), vk) << code;
}

} // namespace
} // namespace korvex::web
