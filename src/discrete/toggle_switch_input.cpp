// The ToggleSwitch's input: the press cursor over the lever, a click on the lever, Enter and
// Space, and the caption's mnemonic as an accelerator table.
#include "discrete/toggle_switch.h"

#include "core/window/desktop.h"
#include "core/window/virtual_keys.h"
#include "core/window/window.h"
#include "resources/cursors.h"

#include <optional>
#include <string_view>

namespace korvex::discrete {

using namespace window;

namespace {

// The code point starting at text[i] (UTF-8); nothing for a broken sequence.
std::optional<char32_t> codePointAt(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3
                                 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) return std::nullopt;
    if (length == 1) return lead;
    char32_t c = lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        const unsigned char b = byte(i + static_cast<std::size_t>(k));
        if ((b & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (b & 0x3F);
    }
    return c;
}

// The mnemonic character of a caption: the one after the first single "&" ("&&" is a literal
// ampersand), lower-cased.
std::optional<char32_t> mnemonicOf(std::string_view caption) {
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

} // namespace

AcceleratorTable CToggleSwCtrl::keyboardAccelerators() const {
    const std::optional<char32_t> c = mnemonicOf(caption());
    if (!c) return {};
    std::vector<Accelerator> entries;
    const int scan = vkKeyScan(*c);
    if (scan != -1) entries.push_back({FVIRTKEY | FALT, scan & 0xff, kMnemonicCommand});
    entries.push_back({FALT, static_cast<int>(*c), kMnemonicCommand});
    return AcceleratorTable(std::move(entries));
}

bool CToggleSwCtrl::onMnemonic(const Message& message) {
    if (message.id == WM_SYSKEYUP) {
        mnemonicKeyDown_ = false;
        return false;
    }
    if (!keyboardAccelerators().translate(message)) return false;
    if (message.id == WM_SYSCHAR && mnemonicKeyDown_) {
        // The character typed by the key press that has already flipped the switch.
        mnemonicKeyDown_ = false;
        return true;
    }
    mnemonicKeyDown_ = message.id == WM_SYSKEYDOWN;
    flip(shownState_ == 0 ? 1 : 0);
    return true;
}

void CToggleSwCtrl::showCursorFor(gfx::Point client) {
    if (window() == nullptr) return;
    window()->desktop().setCursor(leverRegion_.contains(client) ? resources::pressCursor()
                                                                : Cursor::arrow());
}

bool CToggleSwCtrl::onMessage(const Message& message) {
    switch (message.id) {
    case WM_SETCURSOR:
        // The window class has no cursor of its own: over the client area the switch sets it.
        if (window() == nullptr || message.hitTest() != HTCLIENT) break;
        showCursorFor(window()->screenToClient(window()->desktop().cursorPos()));
        return true;
    case WM_MOUSEMOVE: showCursorFor(message.point()); break;
    case WM_LBUTTONDOWN:
        if (leverRegion_.contains(message.point())) {
            flip(shownState_ == 0 ? 1 : 0);
            return true;
        }
        break;
    case WM_KEYUP:
        if (message.virtualKey() == VK_RETURN || message.virtualKey() == VK_SPACE) {
            flip(shownState_ == 0 ? 1 : 0);
            if (wiredMode()) block().tryRun();
        }
        break;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR: onMnemonic(message); break;
    default: break;
    }
    return BlockControl::onMessage(message);
}

} // namespace korvex::discrete
