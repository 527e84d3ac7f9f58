/*
 * Turns text into a GlyphRun in three passes. The first decodes the text, notes each glyph with
 * its pen position and finds the rows the ink spans. The second trims zero coverage from both ends
 * of each glyph row and gathers the rest as segments per pixel row. The third flattens those into
 * one segment list and one coverage buffer. Glyphs are borrowed from the font between passes, so
 * the font has to outlive the call.
 */
#include "core/gfx/glyph_run.h"

#include <algorithm>
#include <climits>

namespace korvex::gfx {
namespace {

// Segments of one row closer than this are joined, the gap as coverage 0: one segment walks
// faster than two, and a longer gap of zeros would cost more than it saves.
constexpr int kJoinableGap = 4;

struct PlacedGlyph {
    const Glyph* glyph;
    int pen;
};

struct RowSegment {
    int x = 0;
    std::vector<std::uint8_t> coverage;
    int end() const { return x + static_cast<int>(coverage.size()); }
};

} // namespace

GlyphRun makeGlyphRun(const Font& font, std::string_view utf8) {
    GlyphRun run;
    std::vector<PlacedGlyph> placed;
    // Rows count downward from the baseline: a glyph with top 9 and height 12 covers rows -9 up
    // to, not including, 3. Without any inked glyph the start values stay inverted.
    int top = INT_MAX, bottom = INT_MIN;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const Glyph& g = font.glyph(decodeUtf8(utf8, pos));
        placed.push_back({&g, run.advance});
        run.advance += g.advance;
        if (g.width > 0 && g.height > 0) {
            top = std::min(top, -g.top);
            bottom = std::max(bottom, g.height - g.top);
        }
    }
    // Empty or blank text ends here, still carrying the advance so that spaces move the pen.
    if (top >= bottom) return run;

    std::vector<std::vector<RowSegment>> rows(static_cast<std::size_t>(bottom - top));
    for (const PlacedGlyph& p : placed) {
        const Glyph& g = *p.glyph;
        for (int gy = 0; gy < g.height; ++gy) {
            const std::uint8_t* coverage =
                g.coverage.data() +
                static_cast<std::size_t>(gy) * static_cast<std::size_t>(g.width);
            int first = 0, last = g.width;
            while (first < last && coverage[first] == 0)
                ++first;
            while (last > first && coverage[last - 1] == 0)
                --last;
            if (first == last) continue;
            const int x = p.pen + g.left + first;
            // With top at -9, a glyph whose own top is 7 puts its first row at index -7 + 0 + 9 =
            // 2.
            std::vector<RowSegment>& row = rows[static_cast<std::size_t>(-g.top + gy - top)];
            // A segment that overlaps the previous one is blended after it, as its glyph is.
            if (!row.empty() && x >= row.back().end() && x - row.back().end() <= kJoinableGap) {
                std::vector<std::uint8_t>& joined = row.back().coverage;
                // A segment ending at 10 and a piece starting at 12 get two zero bytes between
                // them, which keeps each byte on its pixel.
                joined.resize(joined.size() + static_cast<std::size_t>(x - row.back().end()), 0);
                joined.insert(joined.end(), coverage + first, coverage + last);
            } else {
                row.push_back({x, std::vector<std::uint8_t>(coverage + first, coverage + last)});
            }
        }
    }

    std::size_t segments = 0, bytes = 0;
    for (const std::vector<RowSegment>& row : rows) {
        segments += row.size();
        for (const RowSegment& s : row)
            bytes += s.coverage.size();
    }
    run.segments.reserve(segments);
    run.coverage.reserve(bytes);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (const RowSegment& s : rows[r]) {
            // The offset is the buffer size before this segment's bytes go in, so the push must
            // precede the insert.
            run.segments.push_back({static_cast<int>(r) + top, s.x,
                                    static_cast<int>(s.coverage.size()),
                                    static_cast<std::uint32_t>(run.coverage.size())});
            run.coverage.insert(run.coverage.end(), s.coverage.begin(), s.coverage.end());
        }
    }
    return run;
}

} // namespace korvex::gfx
