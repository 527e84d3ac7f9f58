#include "objects/value_text.h"

#include "core/gfx/surface.h"
#include "core/gfx/system_colors.h"

#include <algorithm>
#include <cstdio>

namespace korvex::objects {

std::string formatValueText(double value, int precision, std::string_view unit) {
    precision = std::clamp(precision, 0, kMaxLabelPrecision);
    // Large magnitudes print every integer digit: measure first, never truncate.
    const int length = std::snprintf(nullptr, 0, "%.*f", precision, value);
    std::string text(static_cast<std::size_t>(std::max(length, 0)), '\0');
    if (length > 0) std::snprintf(text.data(), text.size() + 1, "%.*f", precision, value);
    text.append(unit);
    return text;
}

std::string cutToCodePoints(std::string_view text, std::size_t maxCodePoints) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A code point starts at every byte that is not a continuation byte (10xxxxxx).
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (count == maxCodePoints) return std::string(text.substr(0, i));
            ++count;
        }
    }
    return std::string(text);
}

std::string tickLabelText(double value, int precision, std::string_view unit,
                          std::string_view customLabel) {
    if (!customLabel.empty()) return cutToCodePoints(customLabel, kMaxLabelTextLength);
    return cutToCodePoints(formatValueText(value, precision, unit), kMaxLabelTextLength);
}

std::string pointerValueLine(std::span<const PointerValueSource* const> pointers, int precision,
                             std::string_view unit) {
    std::string line;
    for (const PointerValueSource* pointer : pointers) {
        if (pointer == nullptr || !pointer->contributesValue()) continue;
        line += formatValueText(pointer->pointerValue(), precision, unit);
        line += ' ';
    }
    return line;
}

void drawPointerValueLine(gfx::Surface& surface, const gfx::Rect& area, gfx::OleColor backColor,
                          const gfx::FontPtr& labelFont,
                          std::span<const PointerValueSource* const> pointers, int precision,
                          std::string_view unit) {
    using namespace gfx;
    surface.fillRect(area, createSolidBrush(translateColor(backColor)));
    const std::string line = pointerValueLine(pointers, precision, unit);
    if (line.empty()) return;

    const FontPtr previousFont = surface.selectFont(labelFont);
    const int previousMode = surface.setBkMode(TRANSPARENT);
    const Color previousColor = surface.textColor();

    Rect measured = area;
    surface.drawText(line, measured, DT_CALCRECT | DT_SINGLELINE | DT_BOTTOM | DT_CENTER);
    const int w = measured.width();
    const int h = measured.height();
    const int x0 = (area.left + area.right - w) / 2;
    Rect lineRect{x0, area.top, x0 + w, area.top + h};

    for (const PointerValueSource* pointer : pointers) {
        if (pointer == nullptr || !pointer->contributesValue()) continue;
        const std::string text = formatValueText(pointer->pointerValue(), precision, unit) + ' ';
        surface.setTextColor(translateColor(pointer->pointerColor()));
        Rect piece{lineRect.left, lineRect.top, lineRect.left, lineRect.bottom};
        surface.drawText(text, piece, DT_CALCRECT | DT_SINGLELINE | DT_BOTTOM);
        surface.drawText(text, lineRect, DT_SINGLELINE | DT_BOTTOM);
        lineRect.left = piece.right;
    }

    surface.setTextColor(previousColor);
    surface.setBkMode(previousMode);
    surface.selectFont(previousFont);
}

} // namespace korvex::objects
