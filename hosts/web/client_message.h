#pragma once
// What a browser may send, checked before anything reaches the panel. Every message is one
// JSON object of at most kMaxClientMessage bytes with a type "t" and only the members its type
// takes, each of the right kind and within its range:
//
//   {"t":"hello","token":"...","fps":30}            first message; token optional, fps 1..60
//   {"t":"ack","frame":12}                          the frame with that serial was drawn
//   {"t":"mouse","e":"down","x":10,"y":20,"b":"left","mods":1}   e: move, down, up, dbl
//   {"t":"wheel","x":10,"y":20,"d":-120,"mods":0}
//   {"t":"key","e":"down","code":"ArrowLeft","mods":0}           code: KeyboardEvent.code
//   {"t":"char","c":"a"}                            one printable character (or \r \t \b \x1b)
//   {"t":"blur"}                                    the page lost the focus: keys go up
//
// Points may lie a little outside the panel (a drag held past its edge); mods is a mask of
// kShift, kControl, kAlt.

#include "core/gfx/geometry.h"
#include "core/window/desktop.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace korvex::web {

inline constexpr std::size_t kMaxClientMessage = 1024;
inline constexpr std::size_t kMaxTokenLength = 256;
inline constexpr int kMaxPointOutside = 4096; // how far outside the panel a point may lie

enum Modifier : unsigned { kShift = 1, kControl = 2, kAlt = 4 };

struct HelloMessage {
    std::string token;
    int framesPerSecond = 0; // 0: none asked
};
struct AckMessage {
    std::uint32_t frame = 0;
};
enum class MouseAction { Move, Down, Up, DoubleClick };
struct MouseMessage {
    MouseAction action = MouseAction::Move;
    gfx::Point point;
    window::MouseButton button = window::MouseButton::Left;
    unsigned modifiers = 0;
};
struct WheelMessage {
    gfx::Point point;
    int delta = 0;
    unsigned modifiers = 0;
};
struct KeyMessage {
    bool down = true;
    int virtualKey = 0; // 0: a key the desktop has none for
    unsigned modifiers = 0;
};
struct CharacterMessage {
    char32_t character = 0;
};
struct BlurMessage {};

using ClientMessage = std::variant<HelloMessage, AckMessage, MouseMessage, WheelMessage, KeyMessage,
                                   CharacterMessage, BlurMessage>;

struct ParsedMessage {
    std::optional<ClientMessage> message;
    std::string error; // why it was refused, when it was
};

// Never throws; `panel` bounds the points.
ParsedMessage parseClientMessage(std::string_view text, gfx::Size panel);

// Whether the message is operator input (everything but hello and ack).
bool isInput(const ClientMessage& message);

} // namespace korvex::web
