// Text on a surface: line layout for DrawText, glyph blending, decorations.

#include "core/gfx/surface.h"
#include "core/gfx/surface_runs.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>

namespace korvex::gfx {
namespace {

int lineWidth(const Font& font, std::string_view line) {
    return font.textExtent(line).cx;
}

// Breaks one paragraph at spaces so that each line fits `maxWidth` (a single word wider than
// that stays whole on its own line).
void breakParagraph(const Font& font, std::string_view paragraph, int maxWidth,
                    std::vector<std::string>& lines) {
    std::string current;
    std::size_t pos = 0;
    bool any = false;
    while (pos <= paragraph.size()) {
        std::size_t space = paragraph.find(' ', pos);
        if (space == std::string_view::npos) space = paragraph.size();
        const std::string_view word = paragraph.substr(pos, space - pos);
        std::string candidate =
            current.empty() && !any ? std::string(word) : current + " " + std::string(word);
        if (any && lineWidth(font, candidate) > maxWidth) {
            lines.push_back(current);
            current = std::string(word);
        } else {
            current = std::move(candidate);
        }
        any = true;
        pos = space + 1;
    }
    lines.push_back(current);
}

std::vector<std::string> layoutLines(const Font& font, std::string_view text, unsigned flags,
                                     int maxWidth) {
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    if (flags & DT_SINGLELINE) {
        std::string line;
        for (char c : text)
            if (c != '\n' && c != '\r') line += c;
        lines.push_back(std::move(line));
        return lines;
    }
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view paragraph = text.substr(start, end - start);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
        if ((flags & DT_WORDBREAK) && maxWidth > 0)
            breakParagraph(font, paragraph, maxWidth, lines);
        else
            lines.emplace_back(paragraph);
        if (end == text.size()) break;
        start = end + 1;
    }
    return lines;
}

Pixel blend(Pixel dst, Pixel src, unsigned a) {
    const auto channel = [&](int shift) {
        const int d = static_cast<int>((dst >> shift) & 0xff),
                  s = static_cast<int>((src >> shift) & 0xff);
        return static_cast<Pixel>(d + ((s - d) * static_cast<int>(a) + (s > d ? 127 : -127)) / 255);
    };
    return 0xff000000u | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

} // namespace

void Surface::blendGlyph(const Glyph& g, int penX, int baseline, const Region* clip) {
    const Pixel colour = toPixel(state_.textColor);
    const int gx = penX + g.left;
    for (int gy = 0; gy < g.height; ++gy) {
        const int y = baseline - g.top + gy;
        const std::uint8_t* coverage = g.coverage.data() + static_cast<std::size_t>(gy) * g.width;
        forEachClippedRun(y, gx, gx + g.width, clip, [&](int l, int r) {
            Pixel* p = pixelAt(l, y);
            for (int x = l; x < r; ++x, ++p) {
                const unsigned a = coverage[x - gx];
                if (a == 255)
                    *p = colour;
                else if (a != 0)
                    *p = blend(*p, colour, a);
            }
        });
    }
}

int Surface::drawTextLine(std::string_view line, int x, int top, const Region* clip) {
    const Font& font = *state_.font;
    const TextMetrics& tm = font.metrics();
    const int baseline = top + tm.ascent;
    int pen = x;
    for (std::size_t pos = 0; pos < line.size();) {
        const Glyph& g = font.glyph(decodeUtf8(line, pos));
        if (bitmap_) blendGlyph(g, pen, baseline, clip);
        pen += g.advance;
    }
    if (!bitmap_) return pen - x;
    const Pixel colour = toPixel(state_.textColor);
    auto bar = [&](int y0, int thickness) {
        for (int y = y0; y < y0 + thickness; ++y)
            forEachClippedRun(y, x, pen, clip,
                              [&](int l, int r) { std::fill_n(pixelAt(l, y), r - l, colour); });
    };
    if (font.logFont().underline)
        bar(baseline + font.underlinePosition(), font.underlineThickness());
    if (font.logFont().strikeOut)
        bar(baseline - font.strikeoutPosition(), font.strikeoutThickness());
    return pen - x;
}

namespace {

// Mnemonic prefixes: "&x" shows x underlined, "&&" shows one "&". Returns the text without
// them and the byte offset of the last underlined character (npos when none).
std::pair<std::string, std::size_t> stripPrefixes(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    std::size_t underlined = std::string_view::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != '&') underlined = shown.size();
        }
        shown += text[i];
    }
    return {std::move(shown), underlined};
}

} // namespace

int Surface::drawText(std::string_view text, Rect& rect, unsigned flags) {
    const Font& font = *state_.font;
    const int lineHeight = font.metrics().height;
    std::string shownText;
    std::size_t underlined = std::string_view::npos;
    if (!(flags & DT_NOPREFIX) && text.find('&') != std::string_view::npos) {
        std::tie(shownText, underlined) = stripPrefixes(text);
        text = shownText;
    }
    const std::vector<std::string> lines = layoutLines(font, text, flags, rect.width());
    std::vector<int> widths;
    widths.reserve(lines.size());
    int widest = 0;
    for (const std::string& line : lines) {
        widths.push_back(lineWidth(font, line));
        widest = std::max(widest, widths.back());
    }
    const int total = lineHeight * static_cast<int>(lines.size());
    if (flags & DT_CALCRECT) {
        rect.right = rect.left + widest;
        rect.bottom = rect.top + total;
        return total;
    }
    if (!bitmap_ || lines.empty()) return lines.empty() ? 0 : total;

    int y = rect.top;
    const bool single = (flags & DT_SINGLELINE) != 0;
    if (single && (flags & DT_VCENTER))
        y = rect.top + (rect.height() - lineHeight) / 2;
    else if (single && (flags & DT_BOTTOM))
        y = rect.bottom - lineHeight;
    const int firstTop = y;

    std::optional<Region> rectClip;
    const Region* clip = state_.clip ? &*state_.clip : nullptr;
    if (!(flags & DT_NOCLIP)) {
        rectClip = clip ? clip->intersect(rect) : Region::rect(rect.intersect(localBounds()));
        clip = &*rectClip;
    }
    for (std::size_t i = 0; i < lines.size(); ++i, y += lineHeight) {
        int x = rect.left;
        if (flags & DT_CENTER)
            x = rect.left + (rect.width() - widths[i]) / 2;
        else if (flags & DT_RIGHT)
            x = rect.right - widths[i];
        if (state_.bkMode == OPAQUE) {
            const Pixel bk = toPixel(state_.bkColor);
            for (int row = y; row < y + lineHeight; ++row)
                forEachClippedRun(row, x, x + widths[i], clip,
                                  [&](int l, int r) { std::fill_n(pixelAt(l, row), r - l, bk); });
        }
        drawTextLine(lines[i], x, y, clip);
        // The prefix underline is drawn for text laid out on one line.
        if (underlined < lines[i].size() && lines.size() == 1) {
            std::size_t end = underlined;
            decodeUtf8(lines[i], end);
            const int u0 = x + lineWidth(font, std::string_view(lines[i]).substr(0, underlined));
            const int u1 = x + lineWidth(font, std::string_view(lines[i]).substr(0, end));
            const Pixel colour = toPixel(state_.textColor);
            const int uy = y + font.metrics().ascent + font.underlinePosition();
            for (int row = uy; row < uy + font.underlineThickness(); ++row)
                forEachClippedRun(row, u0, u1, clip, [&](int l, int r) {
                    std::fill_n(pixelAt(l, row), r - l, colour);
                });
        }
    }
    if (single && (flags & (DT_VCENTER | DT_BOTTOM))) return firstTop + lineHeight - rect.top;
    return total;
}

int Surface::drawText(std::string_view text, const Rect& rect, unsigned flags) {
    Rect copy = rect;
    return drawText(text, copy, flags);
}

bool Surface::textOut(int x, int y, std::string_view text) {
    if (!bitmap_) return false;
    const Font& font = *state_.font;
    const TextMetrics& tm = font.metrics();
    const int width = font.textExtent(text).cx;
    const unsigned align = state_.textAlign;
    if ((align & TA_CENTER) == TA_CENTER)
        x -= width / 2;
    else if (align & TA_RIGHT)
        x -= width;
    int top = y;
    if ((align & TA_BASELINE) == TA_BASELINE)
        top = y - tm.ascent;
    else if (align & TA_BOTTOM)
        top = y - tm.height;
    const Region* clip = state_.clip ? &*state_.clip : nullptr;
    if (state_.bkMode == OPAQUE) {
        const Pixel bk = toPixel(state_.bkColor);
        for (int row = top; row < top + tm.height; ++row)
            forEachClippedRun(row, x, x + width, clip,
                              [&](int l, int r) { std::fill_n(pixelAt(l, row), r - l, bk); });
    }
    drawTextLine(text, x, top, clip);
    return true;
}

Size Surface::getTextExtent(std::string_view text) const {
    return state_.font->textExtent(text);
}
TextMetrics Surface::getTextMetrics() const {
    return state_.font->metrics();
}
LogFont Surface::logFont() const {
    return state_.font->logFont();
}

} // namespace korvex::gfx
