// libFuzzer target: what a browser sends to `korvex serve`. The input is one WebSocket text
// message for the message checks, and then, split at its first newline, a Host and an Origin
// header for the request policy. A message either passes with every value in its range or is
// refused with a reason; neither ever crashes.
#include "web/client_message.h"
#include "web/request_policy.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <variant>

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "web_messages_fuzz: %s\n", what);
    std::abort();
}

void checkRanges(const korvex::web::ClientMessage& message, korvex::gfx::Size panel) {
    using namespace korvex::web;
    const auto inside = [&](korvex::gfx::Point p) {
        return p.x >= -kMaxPointOutside && p.y >= -kMaxPointOutside &&
               p.x <= panel.cx + kMaxPointOutside && p.y <= panel.cy + kMaxPointOutside;
    };
    if (const auto* hello = std::get_if<HelloMessage>(&message)) {
        if (hello->token.size() > kMaxTokenLength || hello->framesPerSecond < 0 ||
            hello->framesPerSecond > 60)
            fail("hello out of range");
    } else if (const auto* mouse = std::get_if<MouseMessage>(&message)) {
        if (!inside(mouse->point) || mouse->modifiers > 7) fail("mouse out of range");
    } else if (const auto* wheel = std::get_if<WheelMessage>(&message)) {
        if (!inside(wheel->point) || wheel->delta < -1200 || wheel->delta > 1200)
            fail("wheel out of range");
    } else if (const auto* key = std::get_if<KeyMessage>(&message)) {
        if (key->virtualKey < 0 || key->virtualKey > 0xFE) fail("key out of range");
    } else if (const auto* c = std::get_if<CharacterMessage>(&message)) {
        if (c->character > 0x10FFFF ||
            (c->character < 0x20 && c->character != U'\r' && c->character != U'\t' &&
             c->character != U'\b' && c->character != 0x1B))
            fail("character out of range");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvex::web;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const korvex::gfx::Size panel{470, 250};
    const ParsedMessage parsed = parseClientMessage(text, panel);
    if (parsed.message) {
        if (!parsed.error.empty()) fail("a message passed with an error");
        if (size > kMaxClientMessage) fail("an oversized message passed");
        checkRanges(*parsed.message, panel);
    } else if (parsed.error.empty()) {
        fail("a message was refused without a reason");
    }

    const std::size_t newline = text.find('\n');
    const std::string_view host = text.substr(0, newline);
    const std::string_view origin =
        newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
    const RequestPolicy loopback(false, true, {"https://dashboard.example"});
    if (loopback.hostAllowed(host) && !isLoopbackName(hostName(host)))
        fail("a loopback server answered another host");
    loopback.originAllowed(origin, host);
    RequestPolicy(true, false).originAllowed(origin, host);
    return 0;
}
