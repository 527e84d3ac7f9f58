/*
 * Resolves a browser key code by trying the regular families first (letters, digits, number pad
 * digits, function keys) and then searching a fixed table by exact, case-sensitive name. A code
 * that fits none of them gives 0, the value LivePanel::apply() ignores.
 */
#include "web/key_names.h"

#include "core/window/virtual_keys.h"

#include <array>
#include <utility>

namespace korvex::web {

using namespace window;

namespace {

// Left and right modifiers share one virtual key, so the desktop cannot tell them apart. The array
// size is written out and has to grow with the entries.
constexpr std::array<std::pair<std::string_view, int>, 38> kNamedKeys{{
    {"Backspace", VK_BACK},
    {"Tab", VK_TAB},
    {"Enter", VK_RETURN},
    {"NumpadEnter", VK_RETURN},
    {"ShiftLeft", VK_SHIFT},
    {"ShiftRight", VK_SHIFT},
    {"ControlLeft", VK_CONTROL},
    {"ControlRight", VK_CONTROL},
    {"AltLeft", VK_MENU},
    {"AltRight", VK_MENU},
    {"Escape", VK_ESCAPE},
    {"Space", VK_SPACE},
    {"PageUp", VK_PRIOR},
    {"PageDown", VK_NEXT},
    {"End", VK_END},
    {"Home", VK_HOME},
    {"ArrowLeft", VK_LEFT},
    {"ArrowUp", VK_UP},
    {"ArrowRight", VK_RIGHT},
    {"ArrowDown", VK_DOWN},
    {"Insert", VK_INSERT},
    {"Delete", VK_DELETE},
    {"NumpadMultiply", VK_MULTIPLY},
    {"NumpadAdd", VK_ADD},
    {"NumpadComma", VK_SEPARATOR},
    {"NumpadSubtract", VK_SUBTRACT},
    {"NumpadDecimal", VK_DECIMAL},
    {"NumpadDivide", VK_DIVIDE},
    {"Minus", 0xBD},
    {"Equal", 0xBB},
    {"Comma", 0xBC},
    {"Period", 0xBE},
    {"Slash", 0xBF},
    {"Semicolon", 0xBA},
    {"Quote", 0xDE},
    {"BracketLeft", 0xDB},
    {"BracketRight", 0xDD},
    {"Backslash", 0xDC},
}};

// The digit of "Digit7", "Numpad7", "F7" after its prefix; -1 when the rest is no number.
int numberAfter(std::string_view code, std::string_view prefix) {
    if (!code.starts_with(prefix)) return -1;
    const std::string_view rest = code.substr(prefix.size());
    // At most two digits pass, so n stays below 100 and cannot overflow; a bare "F" has no digits
    // and gives -1.
    if (rest.empty() || rest.size() > 2) return -1;
    int n = 0;
    for (char c : rest) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    // A leading zero is refused so that a key has a single spelling: "F07" gives -1, while the
    // lone digit of "Digit0" gives 0.
    return rest.size() == 2 && rest[0] == '0' ? -1 : n;
}

} // namespace

int virtualKeyOfCode(std::string_view code) {
    // Virtual keys of letters equal their upper-case ASCII codes, so the character itself is the
    // answer.
    if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z')
        return code[3];
    // The range check matters because "Digit12" parses as 12, which would otherwise run past '9'.
    if (const int d = numberAfter(code, "Digit"); d >= 0 && d <= 9) return '0' + d;
    // "NumpadAdd" yields -1 here and falls through to the table.
    if (const int d = numberAfter(code, "Numpad"); d >= 0 && d <= 9) return VK_NUMPAD0 + d;
    if (const int f = numberAfter(code, "F"); f >= 1 && f <= 12) return VK_F1 + f - 1;
    for (const auto& [name, vk] : kNamedKeys)
        if (name == code) return vk;
    return 0;
}

} // namespace korvex::web
