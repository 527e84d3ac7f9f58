/*
 * Matches a key message against the table's entries in order, by message kind, Alt state and key
 * code.
 */
#include "core/window/accelerator_table.h"

namespace korvex::window {

std::optional<unsigned> AcceleratorTable::translate(const Message& message) const {
    bool virtualKey = false;
    switch (message.id) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: virtualKey = true; break;
    case WM_CHAR:
    case WM_SYSCHAR: break;
    default: return std::nullopt;
    }
    // A system character counts as Alt held even when the message's own Alt state is off.
    const bool alt = message.altDown() || message.id == WM_SYSCHAR;
    for (const Accelerator& a : entries_) {
        if (((a.flags & FVIRTKEY) != 0) != virtualKey) continue;
        if (((a.flags & FALT) != 0) != alt) continue;
        if (static_cast<WPARAM>(a.key) == message.wParam) return a.command;
    }
    return std::nullopt;
}

} // namespace korvex::window
