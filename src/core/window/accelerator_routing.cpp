/*
 * Finds the next control in tab order whose accelerator table takes a key message and hands it the
 * message as a mnemonic.
 */
#include "core/window/accelerator_routing.h"

#include "core/window/window.h"

namespace korvex::window {

MnemonicTarget* routeAccelerator(std::span<const AcceleratorEntry> controls, const Window* focus,
                                 const Message& message) {
    if (message.id != WM_KEYDOWN && message.id != WM_SYSKEYDOWN && message.id != WM_CHAR &&
        message.id != WM_SYSCHAR)
        return nullptr;
    const std::size_t count = controls.size();
    std::size_t start = 0;
    for (std::size_t i = 0; i < count; ++i)
        if (focus != nullptr && controls[i].window == focus) start = i + 1;
    // With three controls and the focus on index 2, start is 3 and the modulo visits 0, 1, then 2,
    // which is skipped as the focused one.
    for (std::size_t n = 0; n < count; ++n) {
        const AcceleratorEntry& entry = controls[(start + n) % count];
        if (entry.window == nullptr || entry.target == nullptr) continue;
        if (entry.window == focus) continue;
        if (!entry.window->isVisible() || !entry.window->isEnabled()) continue;
        // What counts is whether a command was found, so a command of 0 also takes the key.
        if (!entry.target->keyboardAccelerators().translate(message)) continue;
        Message routed = message;
        routed.window = entry.window->handle();
        entry.target->onMnemonic(routed);
        return entry.target;
    }
    return nullptr;
}

} // namespace korvex::window
