// Text on a surface: line layout for DrawText, glyph runs blended, decorations.

#include "core/gfx/glyph_blend.h"
#include "core/gfx/glyph_run_cache.h"
#include "core/gfx/surface.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>

namespace korvex::gfx {
namespace {

// Lays out, measures and paints text with the font and colours in state_, whose font must be set.
// drawText strips mnemonic prefixes, splits the text into lines, measures them and places each in
// the rectangle; textOut places one string by the alignment flags. In OPAQUE mode both fill the
// background first, because glyph coverage is blended over what is already there. Both then use
// drawTextLine, which paints a line piece by piece from cached glyph runs. Pixel writes go through
// a TextClip, which keeps them within the surface.
int lineWidth(const Font& font, std::string_view line) {
    return font.textExtent(line).cx;
}

// Breaks one paragraph at spaces so that each line fits `maxWidth` (a single word wider than
// that stays whole on its own line).
void breakParagraph(const Font& font, std::string_view paragraph, int maxWidth,
                    std::vector<std::string>& lines) {
    std::string current;
    std::size_t pos = 0;
    // Tells an empty first word from no word yet, so that a leading space is kept: the second word
    // is then joined to the empty one with a space.
    bool any = false;
    // The end position counts too, so an empty paragraph still gives one empty line.
    while (pos <= paragraph.size()) {
        std::size_t space = paragraph.find(' ', pos);
        if (space == std::string_view::npos) space = paragraph.size();
        const std::string_view word = paragraph.substr(pos, space - pos);
        std::string candidate =
            current.empty() && !any ? std::string(word) : current + " " + std::string(word);
        // If five characters fit, "aa bb cc" grows to "aa bb"; adding "cc" is too wide, so "aa bb"
        // is stored and "cc" starts the next line. The space at the break is dropped.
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
        // Line breaks are removed and nothing takes their place, so the words on either side of
        // one join up.
        for (char c : text)
            if (c != '\n' && c != '\r') line += c;
        lines.push_back(std::move(line));
        return lines;
    }
    std::size_t start = 0;
    // Text that ends in a line feed gets a last, empty line, since start may equal the size.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view paragraph = text.substr(start, end - start);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
        // With no width to fit into, paragraphs stay whole.
        if ((flags & DT_WORDBREAK) && maxWidth > 0)
            breakParagraph(font, paragraph, maxWidth, lines);
        else
            lines.emplace_back(paragraph);
        if (end == text.size()) break;
        start = end + 1;
    }
    return lines;
}

// A line is drawn as consecutive runs of at most this much glyph coverage, so that a long text
// in a large font never needs one huge run; each run is blended after the one before, as its
// glyphs would be.
constexpr std::size_t kMaxRunCoverage = std::size_t{64} << 10;

// The length of the longest prefix of `text` (at least one code point) whose glyphs cover no
// more than kMaxRunCoverage.
std::size_t runPiece(const Font& font, std::string_view text) {
    std::size_t area = 0, end = 0;
    while (end < text.size()) {
        std::size_t next = end;
        const Glyph& g = font.glyph(decodeUtf8(text, next));
        area += static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height);
        // The first glyph is taken whatever its size, or the loop in drawTextLine would never
        // advance. With glyphs of 40 by 50, 32 of them cover 64000 and the next would make 66000,
        // over the limit of 65536, so the piece ends after 32.
        if (area > kMaxRunCoverage && end > 0) break;
        end = next;
    }
    return end;
}

} // namespace

// Where text may paint: the surface bounds within the DrawText rectangle and the clip's box,
// and the clip itself when it is not a rectangle.
struct Surface::TextClip {
    Rect box;
    const Region* region = nullptr;

    // Calls fn(l, r) for each part of [x0, x1) on row y within the clip.
    template <class Fn> void forEachRun(int y, int x0, int x1, Fn&& fn) const {
        if (y < box.top || y >= box.bottom) return;
        x0 = std::max(x0, box.left);
        x1 = std::min(x1, box.right);
        if (x0 >= x1) return;
        if (!region) {
            fn(x0, x1);
            return;
        }
        for (const Span& s : region->row(y)) {
            const int l = std::max(x0, s.x0), r = std::min(x1, s.x1);
            if (l < r) fn(l, r);
        }
    }
};

Surface::TextClip Surface::textClip(const Rect* rect) const {
    // The clip's box applies even when the clip is not a rectangle; its region then narrows each
    // row further.
    TextClip clip{state_.clipRect.intersect(localBounds())};
    if (rect) clip.box = clip.box.intersect(*rect);
    if (!state_.clipIsRect) clip.region = &*state_.clip;
    return clip;
}

void Surface::blendRun(const GlyphRun& run, int penX, int baseline, const TextClip& clip) {
    const Pixel colour = toPixel(state_.textColor);
    for (const GlyphRunSegment& s : run.segments) {
        const int y = baseline + s.dy, x0 = penX + s.x;
        const std::uint8_t* coverage = run.coverage.data() + s.offset;
        clip.forEachRun(y, x0, x0 + s.length, [&](int l, int r) {
            // The coverage pointer moves along with the clipped start: for a segment at x 10
            // clipped to begin at 13, the first three coverage values are skipped.
            blendCoverageRow(pixelAt(l, y), coverage + (l - x0), r - l, colour);
        });
    }
}

int Surface::drawTextLine(std::string_view line, int x, int top, const TextClip& clip) {
    const Font& font = *state_.font;
    const TextMetrics& tm = font.metrics();
    const int baseline = top + tm.ascent;
    int pen = x;
    // Without a bitmap the line is only measured.
    if (!bitmap_) return font.textExtent(line).cx;
    GlyphRunCache& cache = GlyphRunCache::shared();
    for (std::string_view rest = line; !rest.empty();) {
        const std::size_t piece = runPiece(font, rest);
        // The shared pointer keeps the run alive while it is blended, whatever the cache does with
        // its own copy.
        const std::shared_ptr<const GlyphRun> run = cache.run(font, rest.substr(0, piece));
        blendRun(*run, pen, baseline, clip);
        pen += run->advance;
        rest.remove_prefix(piece);
    }
    const Pixel colour = toPixel(state_.textColor);
    // Bars reach from the line's start to the final pen position, so they can be drawn only after
    // the last piece has moved the pen.
    auto bar = [&](int y0, int thickness) {
        for (int y = y0; y < y0 + thickness; ++y)
            clip.forEachRun(y, x, pen,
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
        // An "&" at the very end has nothing to mark and is kept as text.
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            // The offset counts bytes of the stripped text: "Save &As" becomes "Save As" with
            // offset 5. A later mark replaces an earlier one.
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
        // The view now points into shownText, which is therefore declared outside this block.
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
    // Measuring ends here, before the bitmap is looked at, so it works without one. The
    // rectangle's old width has already served as the limit for word breaks, so the caller must
    // set it first.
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

    const TextClip clip = textClip(flags & DT_NOCLIP ? nullptr : &rect);
    for (std::size_t i = 0; i < lines.size(); ++i, y += lineHeight) {
        int x = rect.left;
        if (flags & DT_CENTER)
            x = rect.left + (rect.width() - widths[i]) / 2;
        else if (flags & DT_RIGHT)
            x = rect.right - widths[i];
        // The background covers just the line's own width, not the whole rectangle.
        if (state_.bkMode == OPAQUE) {
            const Pixel bk = toPixel(state_.bkColor);
            for (int row = y; row < y + lineHeight; ++row)
                clip.forEachRun(row, x, x + widths[i],
                                [&](int l, int r) { std::fill_n(pixelAt(l, row), r - l, bk); });
        }
        drawTextLine(lines[i], x, y, clip);
        // The prefix underline is drawn for text laid out on one line.
        if (underlined < lines[i].size() && lines.size() == 1) {
            // The marked character may take several bytes, so decoding finds where it ends. For
            // "Save As" the bar runs from the width of "Save " to the width of "Save A".
            std::size_t end = underlined;
            decodeUtf8(lines[i], end);
            const int u0 = x + lineWidth(font, std::string_view(lines[i]).substr(0, underlined));
            const int u1 = x + lineWidth(font, std::string_view(lines[i]).substr(0, end));
            const Pixel colour = toPixel(state_.textColor);
            const int uy = y + font.metrics().ascent + font.underlinePosition();
            for (int row = uy; row < uy + font.underlineThickness(); ++row)
                clip.forEachRun(row, u0, u1,
                                [&](int l, int r) { std::fill_n(pixelAt(l, row), r - l, colour); });
        }
    }
    // For placed text the result is the distance from the rectangle's top to the bottom of the
    // line, 5 + 20 = 25 in the case above, not the line height alone.
    if (single && (flags & (DT_VCENTER | DT_BOTTOM))) return firstTop + lineHeight - rect.top;
    return total;
}

int Surface::drawText(std::string_view text, const Rect& rect, unsigned flags) {
    Rect copy = rect;
    // Any DT_CALCRECT result is written to the copy, so only the returned height reaches the
    // caller.
    return drawText(text, copy, flags);
}

bool Surface::textOut(int x, int y, std::string_view text) {
    if (!bitmap_) return false;
    const Font& font = *state_.font;
    const TextMetrics& tm = font.metrics();
    const int width = font.textExtent(text).cx;
    const unsigned align = state_.textAlign;
    // TA_CENTER contains the TA_RIGHT bit, and TA_BASELINE the TA_BOTTOM bit, so the wider value
    // must be compared in full and first; otherwise centred text would be placed as right-aligned.
    if ((align & TA_CENTER) == TA_CENTER)
        x -= width / 2;
    else if (align & TA_RIGHT)
        x -= width;
    int top = y;
    if ((align & TA_BASELINE) == TA_BASELINE)
        top = y - tm.ascent;
    else if (align & TA_BOTTOM)
        top = y - tm.height;
    const TextClip clip = textClip(nullptr);
    if (state_.bkMode == OPAQUE) {
        const Pixel bk = toPixel(state_.bkColor);
        for (int row = top; row < top + tm.height; ++row)
            clip.forEachRun(row, x, x + width,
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
