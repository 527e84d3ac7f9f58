#pragma once
// A browser's physical key names (KeyboardEvent.code: "KeyA", "ArrowLeft", "Numpad4") as the
// desktop's virtual keys. Only the keys of the table pass; anything else is refused.

#include <string_view>

namespace korvex::web {

// The virtual key of a key code; 0 for one the desktop has no key for.
int virtualKeyOfCode(std::string_view code);

} // namespace korvex::web
