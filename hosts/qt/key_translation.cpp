/*
 * Translates Qt key codes into virtual keys and key events into the characters they type. The two
 * functions are stateless and independent: one key press may have a virtual key, a character, both
 * or neither, reported as 0 and as an empty optional.
 */
#include "qt/key_translation.h"

#include "core/window/virtual_keys.h"

#include <QKeyEvent>

namespace korvex::qt {

using namespace window;

int virtualKeyOf(int qtKey) {
    // Both ranges run without gaps, so the offset carries over: Key_C is 2 past Key_A and gives
    // 'A' + 2, or 67. The digits and F1 to F12 work alike; F13 and above give 0.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 'A' + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return '0' + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return VK_F1 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab; it is the same key here, and Shift has to be taken from the
    // modifiers.
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    // The operators give the numeric keypad's codes wherever they were typed, since the key code
    // alone does not tell the keypad from the main block.
    case Qt::Key_Asterisk:
        return VK_MULTIPLY;
    case Qt::Key_Plus:
        return VK_ADD;
    case Qt::Key_Minus:
        return VK_SUBTRACT;
    case Qt::Key_Slash:
        return VK_DIVIDE;
    case Qt::Key_Period:
        return VK_DECIMAL;
    default:
        return 0;
    }
}

std::optional<char32_t> characterOf(const QKeyEvent& event) {
    const QString text = event.text();
    if (!text.isEmpty()) {
        // UCS-4 joins surrogate pairs, so a character beyond 16 bits counts as one. Of longer text
        // only the first character is used.
        const QList<uint> codes = text.toUcs4();
        // Other control codes are not characters here: Ctrl+A arrives as 0x01 and ends as nothing.
        if (!codes.isEmpty() &&
            (codes.front() >= 0x20 || codes.front() == '\r' || codes.front() == '\b' ||
             codes.front() == '\t' || codes.front() == 0x1B))
            return static_cast<char32_t>(codes.front());
    }
    // Ctrl with Alt is left out because Windows reports AltGr that way.
    if ((event.modifiers() & Qt::AltModifier) && !(event.modifiers() & Qt::ControlModifier)) {
        const int key = event.key();
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return U'a' + static_cast<char32_t>(key - Qt::Key_A);
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return U'0' + static_cast<char32_t>(key - Qt::Key_0);
    }
    return std::nullopt;
}

} // namespace korvex::qt
