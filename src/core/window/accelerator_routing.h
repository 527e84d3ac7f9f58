#pragma once
// Accelerator routing, as a form does it: before the focused control handles a key, its
// container offers the key to the accelerator tables of the other controls (a caption's
// mnemonic, for instance); the first control whose table takes the key handles it as a
// mnemonic and the focused control never sees it.
//
// A control is a MnemonicTarget (its keyboard information and its mnemonic handler); a
// container gathers its controls in tab order and calls routeAccelerator, typically from a
// KeyboardFilter it installs on the desktop, which sees every key message before the focused
// window does.

#include "core/window/accelerator_table.h"
#include "core/window/messages.h"

#include <span>

namespace korvex::window {

class Window;

class MnemonicTarget {
public:
    virtual ~MnemonicTarget() = default;
    // The keyboard information given to the container (empty: nothing to route).
    virtual AcceleratorTable keyboardAccelerators() const { return {}; }
    // A key message that the table took, addressed to the control's window. Returns whether
    // the control acted on it.
    virtual bool onMnemonic(const Message& message) {
        (void)message;
        return false;
    }
};

struct AcceleratorEntry {
    Window* window = nullptr; // the control's window; hidden or disabled ones are skipped
    MnemonicTarget* target = nullptr;
};

// Offers `message` to the controls (in tab order), starting after the one whose window is
// `focus` (null: none) and wrapping around, so that repeated presses of a mnemonic that
// several controls share visit them in turn. The focused control is left out: the key
// reaches it anyway. Windows are compared by identity, so the controls may live on different
// desktops (a host with a desktop per control). Returns the target that took the message.
MnemonicTarget* routeAccelerator(std::span<const AcceleratorEntry> controls, const Window* focus,
                                 const Message& message);

// A desktop's pre-translation hook (see Desktop::addKeyboardFilter).
class KeyboardFilter {
public:
    virtual ~KeyboardFilter() = default;
    // A key or character message for the focused window; true takes it from that window.
    virtual bool filterKey(const Message& message) = 0;
};

} // namespace korvex::window
