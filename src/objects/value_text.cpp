/*
 * Builds the number texts of a scale and paints the coloured line of pointer values. Each value
 * text passes through formatValueText, which limits the precision before appendFixed turns the
 * double into digits; tick labels are then cut to length. The pointer line is handled twice: once
 * joined, to measure and centre it, and once pointer by pointer, to draw each piece in its colour.
 * Both passes must therefore skip the same pointers and format them alike, or the pieces would no
 * longer match the measured width.
 */
#include "objects/value_text.h"

#include "core/gfx/surface.h"
#include "core/gfx/system_colors.h"

#include <langinfo.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>

namespace korvex::objects {

namespace {

// The decimal point printf would write: the current locale's, "." in the C locale.
std::string_view decimalPoint() {
    // The view points into storage owned by the locale, so callers append it at once and don't
    // keep it.
    const char* point = nl_langinfo(RADIXCHAR);
    return point && *point ? std::string_view(point) : std::string_view(".");
}

// printf's "%.*f" for precision 0..7, text for text. A double is m * 2^e; below 2^40 the value
// scaled by 10^precision is m * 10^precision / 2^-e exactly, an integer division rounded half to
// even as printf rounds, and its digits are written out. Larger values, infinities and NaNs go
// through std::to_chars, which prints as printf does in the C locale.
void appendFixed(std::string& out, double value, int precision) {
    static constexpr std::uint64_t kPowersOfTen[kMaxLabelPrecision + 1] = {
        1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    // The mask drops the sign bit, so the test below compares magnitudes and treats negative
    // values alike.
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    // The limit also keeps the exact path within 64 bits: 2^40 * 10^7 is about 1.1e19, below the
    // 1.8e19 of a uint64.
    if (biased >= 1023 + 40) {
        // The largest double has 309 integer digits; with a sign, a point and 7 decimals that is
        // 318 characters.
        char text[400];
        const auto end =
            std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, precision).ptr;
        const std::string_view digits(text, static_cast<std::size_t>(end - text));
        const std::size_t dot = digits.find('.');
        // Precision 0, infinities and NaNs yield no point to replace.
        if (dot == std::string_view::npos) {
            out.append(digits);
        } else {
            out.append(digits.substr(0, dot)).append(decimalPoint()).append(digits.substr(dot + 1));
        }
        return;
    }
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    // Normal numbers have an implied leading one bit; subnormals (exponent 0) have none and share
    // the scale of exponent 1, hence 1074.
    const std::uint64_t mantissa = biased == 0 ? fraction : fraction | std::uint64_t{1} << 52;
    const int shift = biased == 0 ? 1074 : 1075 - biased; // value = mantissa / 2^shift, shift > 0
    // The index is not checked here: precision must already lie in 0..7.
    const std::uint64_t scale = kPowersOfTen[precision];
    std::uint64_t scaled = 0; // round(value * 10^precision), ties to even
    if (shift < 100) {        // beyond, the product (< 2^77) is below half a unit
        const unsigned __int128 product = static_cast<unsigned __int128>(mantissa) * scale;
        const unsigned __int128 quotient = product >> shift;
        const unsigned __int128 remainder = product - (quotient << shift);
        const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
        scaled = static_cast<std::uint64_t>(quotient);
        // 2.5 at precision 0 leaves exactly half a unit over quotient 2, which is even and stays
        // 2; 3.5 becomes 4.
        if (remainder > half || (remainder == half && (scaled & 1))) ++scaled;
    }
    char digits[24];
    // Splitting after rounding lets a carry reach the integer part: 1.999 at precision 2 scales to
    // 200 and gives "2" and "00".
    char* end = std::to_chars(digits, digits + sizeof digits, scaled / scale).ptr;
    // Tests the sign bit instead of value < 0, so -0.0 and tiny negative values print "-0", as
    // printf does.
    if (bits >> 63) out += '-';
    out.append(digits, end);
    if (precision == 0) return;
    out.append(decimalPoint());
    std::uint64_t rest = scaled % scale;
    char decimals[kMaxLabelPrecision];
    // Filling from the right keeps leading zeros: 305 at precision 2 leaves a rest of 5, written
    // "05".
    for (int i = precision - 1; i >= 0; --i, rest /= 10)
        decimals[i] = static_cast<char>('0' + rest % 10);
    out.append(decimals, static_cast<std::size_t>(precision));
}

} // namespace

std::string formatValueText(double value, int precision, std::string_view unit) {
    precision = std::clamp(precision, 0, kMaxLabelPrecision);
    std::string text;
    text.reserve(16 + unit.size());
    appendFixed(text, value, precision);
    text.append(unit);
    return text;
}

std::string cutToCodePoints(std::string_view text, std::size_t maxCodePoints) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A code point starts at every byte that is not a continuation byte (10xxxxxx).
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // Stops at the first byte of the code point after the limit, so the last one kept
            // still has all its continuation bytes.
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
    // Clearing comes before the empty check, so an old line disappears once no pointer
    // contributes.
    surface.fillRect(area, createSolidBrush(translateColor(backColor)));
    const std::string line = pointerValueLine(pointers, precision, unit);
    if (line.empty()) return;

    // The font must be selected before measuring, since the text extent depends on it.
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
        // Starts with no width; measuring moves its right edge to the end of this text, which is
        // where the next pointer's text begins.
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
