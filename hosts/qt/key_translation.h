#pragma once
// Qt's keys as the window model's virtual keys (US layout: letters and digits are their
// upper-case ASCII codes), and a key's character for WM_CHAR / WM_SYSCHAR.

#include <optional>

class QKeyEvent;

namespace korvex::qt {

// The virtual key of Qt key code `qtKey`; 0 when it has none.
int virtualKeyOf(int qtKey);

// The character a key press types: the event's text, or, when Alt swallowed the text, the
// lower-case letter or digit of the key (so that Alt+P types 'p' for the mnemonics). Nothing
// for a press that types no character.
std::optional<char32_t> characterOf(const QKeyEvent& event);

} // namespace korvex::qt
