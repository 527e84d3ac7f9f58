#pragma once
// A caption's mnemonic: the character after its first single "&" ("&&" is a literal
// ampersand), lower-cased, and the two accelerators a control reports for it to its container
// (the character's virtual key with Alt, and the character itself with Alt).

#include "core/window/accelerator_table.h"

#include <optional>
#include <string_view>

namespace korvex::window {

// Nothing when the caption has no mnemonic or the character after "&" is not valid UTF-8.
std::optional<char32_t> captionMnemonic(std::string_view caption);

// Empty when the caption has no mnemonic; the virtual-key entry is left out for a character
// that no key types.
AcceleratorTable mnemonicAccelerators(std::string_view caption, unsigned command);

} // namespace korvex::window
