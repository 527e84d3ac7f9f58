// Glyph runs and their cache: text drawn through a run is, pixel for pixel, text drawn glyph
// after glyph; the cache stays within its budget, drops the least recently used run first and
// never hands out a run of another font.

#include "core/gfx/glyph_run_cache.h"
#include "core/gfx/surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace korvex::gfx {
namespace {

// The blend of one coverage value as text has always been blended.
Pixel referenceBlend(Pixel dst, Pixel src, unsigned a) {
    const auto channel = [&](int shift) {
        const int d = static_cast<int>((dst >> shift) & 0xff),
                  s = static_cast<int>((src >> shift) & 0xff);
        return static_cast<Pixel>(d + ((s - d) * static_cast<int>(a) + (s > d ? 127 : -127)) / 255);
    };
    return 0xff000000u | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

// What TextOut at (x, top) puts into `b`: every glyph blended in turn, within `visible` (bitmap
// coordinates) and, when given, the clip region (surface coordinates, offset by `origin`).
void referenceText(Bitmap& b, const Font& font, std::string_view text, Point origin, int x, int top,
                   Color colour, const Rect& visible, const Region* clip) {
    const Pixel p = toPixel(colour);
    const int baseline = top + font.metrics().ascent;
    int pen = x;
    for (std::size_t pos = 0; pos < text.size();) {
        const Glyph& g = font.glyph(decodeUtf8(text, pos));
        for (int gy = 0; gy < g.height; ++gy)
            for (int gx = 0; gx < g.width; ++gx) {
                const unsigned a = g.coverage[static_cast<std::size_t>(gy * g.width + gx)];
                const int sx = pen + g.left + gx, sy = baseline - g.top + gy;
                const int bx = sx + origin.x, by = sy + origin.y;
                if (a == 0 || !visible.contains({bx, by})) continue;
                if (clip && !clip->contains(sx, sy)) continue;
                b.setPixel(bx, by, a == 255 ? p : referenceBlend(b.pixel(bx, by), p, a));
            }
        pen += g.advance;
    }
}

// A background of random colours, so that every blend meets a different destination.
Bitmap noise(int w, int h, unsigned seed) {
    Bitmap b(w, h);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.setPixel(x, y, 0xff000000u | (rng() & 0x00ffffffu));
    return b;
}

std::vector<Point> differingPixels(const Bitmap& a, const Bitmap& b) {
    std::vector<Point> out;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) out.push_back({x, y});
    return out;
}

FontPtr fontOf(const char* name, double points, bool bold = false, bool italic = false) {
    FontDescription d{name, points};
    d.weight = bold ? 700 : 400;
    d.italic = italic;
    return Font::create(d);
}

// Two glyph segments of one row overlap (a glyph reaching over its neighbour).
bool hasOverlappingSegments(const GlyphRun& run) {
    for (std::size_t i = 0; i < run.segments.size(); ++i)
        for (std::size_t j = i + 1;
             j < run.segments.size() && run.segments[j].dy == run.segments[i].dy; ++j) {
            const GlyphRunSegment &a = run.segments[i], &b = run.segments[j];
            if (a.x < b.x + b.length && b.x < a.x + a.length) return true;
        }
    return false;
}

struct TextCase {
    const char* name;
    FontPtr font;
    std::string text;
};

std::vector<TextCase> textCases() {
    return {
        {"label", fontOf("Arial", 8), "-10.5V"},
        {"bold", fontOf("Arial", 14, true), "0123456789"},
        {"serif italic, glyphs overlapping", fontOf("Times New Roman", 12, false, true),
         "ffjf) \xc3\xa4\xc3\x9f"},
        {"malformed bytes", fontOf("Arial", 10), "a\xff\xc3z\xe2\x82"},
        {"spaces", fontOf("Courier New", 9), "  a   b  "},
        {"one glyph", fontOf("Arial", 30), "W"},
    };
}

TEST(GlyphRunTest, RunsOverlapWhereGlyphsDo) {
    // The fixture below must exercise the drawing order of overlapping glyph rows.
    const GlyphRun run = makeGlyphRun(*fontOf("Times New Roman", 12, false, true), "fjf)");
    EXPECT_TRUE(hasOverlappingSegments(run));
    const GlyphRun label = makeGlyphRun(*fontOf("Arial", 8), "-10.5V");
    EXPECT_EQ(label.advance, fontOf("Arial", 8)->textExtent("-10.5V").cx);
    EXPECT_TRUE(makeGlyphRun(*fontOf("Arial", 8), "   ").segments.empty());
    EXPECT_EQ(makeGlyphRun(*fontOf("Arial", 8), "   ").advance,
              3 * fontOf("Arial", 8)->advance(U' '));
}

// Text drawn through runs (first from a fresh run on a random background, then from the cache
// on a plain one) against glyph after glyph, with no clip, a rectangular clip, an elliptic clip and
// in a window surface whose viewport hangs off the bitmap.
TEST(GlyphRunTest, DrawingARunIsDrawingItsGlyphsOneByOne) {
    struct ClipCase {
        const char* name;
        std::optional<Region> clip;
        Rect viewport; // empty: a memory surface over the whole bitmap
    };
    const ClipCase clips[] = {
        {"no clip", std::nullopt, {}},
        {"rectangle", Region::rect({7, 3, 61, 29}), {}},
        {"ellipse", Region::ellipse({-5, -9, 70, 40}), {}},
        {"viewport", Region::ellipse({0, 0, 80, 36}), {-6, 5, 90, 40}},
    };
    unsigned seed = 1;
    for (const TextCase& t : textCases())
        for (const ClipCase& c : clips)
            for (int pass = 0; pass < 2; ++pass) {
                SCOPED_TRACE(std::string(t.name) + ", " + c.name + (pass ? ", cached" : ""));
                if (pass == 0) GlyphRunCache::shared().clear();
                // The first pass on a random background, the second on a plain one.
                Bitmap drawn = pass == 0 ? noise(120, 48, ++seed) : Bitmap(120, 48, 0xff3c6e91u);
                Bitmap expected = drawn;
                std::optional<Surface> surface;
                if (c.viewport.empty())
                    surface.emplace(drawn);
                else
                    surface.emplace(drawn, c.viewport);
                surface->selectFont(t.font);
                surface->setBkMode(TRANSPARENT);
                surface->setTextColor(rgb(250, 20, 90));
                if (c.clip) surface->selectClipRegion(*c.clip);
                const int x = -3, top = 2;
                surface->textOut(x, top, t.text);

                const Rect visible =
                    c.viewport.empty() ? drawn.bounds() : c.viewport.intersect(drawn.bounds());
                const Point origin{c.viewport.left, c.viewport.top};
                referenceText(expected, *t.font, t.text, origin, x, top, rgb(250, 20, 90), visible,
                              c.clip ? &*c.clip : nullptr);
                const std::vector<Point> wrong = differingPixels(drawn, expected);
                EXPECT_TRUE(wrong.empty()) << wrong.size() << " pixels differ, the first at ("
                                           << wrong.front().x << ", " << wrong.front().y << ")";
            }
}

// DrawText clips to its rectangle unless DT_NOCLIP; decorations and the opaque background
// follow the same clip.
TEST(GlyphRunTest, DrawTextClipsTheRunToItsRectangle) {
    const FontPtr font = fontOf("Arial", 12);
    const Rect box{10, 4, 40, 20};
    for (const unsigned flags : {0u, static_cast<unsigned>(DT_NOCLIP)}) {
        SCOPED_TRACE(flags);
        Bitmap drawn = noise(100, 30, 7), expected = drawn;
        Surface surface(drawn);
        surface.selectFont(font);
        surface.setBkMode(TRANSPARENT);
        surface.setTextColor(rgb(0, 0, 255));
        surface.drawText("Wide text", box, flags | DT_SINGLELINE);
        const Rect visible = flags ? drawn.bounds() : box;
        referenceText(expected, *font, "Wide text", {}, box.left, box.top, rgb(0, 0, 255), visible,
                      nullptr);
        EXPECT_TRUE(differingPixels(drawn, expected).empty());
    }
}

// A line too large for one run (a large font, many glyphs) is drawn as consecutive runs, each
// over the one before, with the same pixels.
TEST(GlyphRunTest, ALongLineInALargeFontIsDrawnInPieces) {
    const FontPtr font = fontOf("Times New Roman", 60, true, true);
    const std::string text(60, 'W');
    ASSERT_GT(makeGlyphRun(*font, text).coverage.size(), std::size_t{64} << 10);
    Bitmap drawn = noise(1200, 90, 3), expected = drawn;
    Surface surface(drawn);
    surface.selectFont(font);
    surface.setBkMode(TRANSPARENT);
    surface.setTextColor(rgb(30, 200, 40));
    surface.textOut(0, 0, text);
    referenceText(expected, *font, text, {}, 0, 0, rgb(30, 200, 40), drawn.bounds(), nullptr);
    EXPECT_TRUE(differingPixels(drawn, expected).empty());
}

TEST(GlyphRunCacheTest, HitsReturnTheRunBuiltOnTheMiss) {
    GlyphRunCache cache;
    const FontPtr font = fontOf("Arial", 8);
    const auto first = cache.run(*font, "12.5");
    const auto again = cache.run(*font, "12.5");
    EXPECT_EQ(first, again);
    EXPECT_NE(cache.run(*font, "12.6"), first);
    const GlyphRunCache::Stats s = cache.stats();
    EXPECT_EQ(s.hits, 1u);
    EXPECT_EQ(s.misses, 2u);
    EXPECT_EQ(s.runs, 2u);
}

// Another font (even one of the same face and a different size or style) never finds the
// runs of the first; a surface whose font is changed draws the new font's glyphs.
TEST(GlyphRunCacheTest, AnotherFontFindsItsOwnRuns) {
    GlyphRunCache cache;
    const FontPtr small = fontOf("Arial", 8), large = fontOf("Arial", 20),
                  bold = fontOf("Arial", 8, true);
    const auto a = cache.run(*small, "88");
    const auto b = cache.run(*large, "88");
    const auto c = cache.run(*bold, "88");
    EXPECT_NE(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(b->advance, large->textExtent("88").cx);
    EXPECT_EQ(c->coverage, makeGlyphRun(*bold, "88").coverage);

    Bitmap drawn(80, 40, 0xffffffffu);
    Surface surface(drawn);
    surface.setBkMode(TRANSPARENT);
    surface.selectFont(small);
    surface.textOut(0, 0, "88");
    surface.selectFont(large);
    Bitmap expected = drawn;
    surface.textOut(0, 0, "88");
    referenceText(expected, *large, "88", {}, 0, 0, 0, drawn.bounds(), nullptr);
    EXPECT_TRUE(differingPixels(drawn, expected).empty());
}

TEST(GlyphRunCacheTest, StaysWithinItsBudgetDroppingTheLeastRecentlyUsed) {
    GlyphRunCache cache(32 << 10);
    const FontPtr font = fontOf("Arial", 10);
    const auto kept = cache.run(*font, "kept");
    for (int i = 0; i < 2000; ++i) {
        cache.run(*font, std::to_string(i));
        cache.run(*font, "kept"); // used all along: never the oldest
        ASSERT_LE(cache.stats().bytes, cache.budget());
    }
    EXPECT_EQ(cache.run(*font, "kept"), kept);
    EXPECT_LT(cache.stats().runs, 2000u);
    // "0" was used once, long ago: built again.
    const std::size_t misses = cache.stats().misses;
    cache.run(*font, "0");
    EXPECT_EQ(cache.stats().misses, misses + 1);
}

TEST(GlyphRunCacheTest, ARunLargerThanASixteenthOfTheBudgetIsNotKept) {
    GlyphRunCache cache(16 << 10);
    const FontPtr font = fontOf("Arial", 40);
    const auto big = cache.run(*font, "WWWWWWWW");
    ASSERT_GT(big->bytes(), cache.budget() / 16);
    EXPECT_EQ(cache.stats().runs, 0u);
    EXPECT_EQ(cache.stats().bytes, 0u);
    EXPECT_EQ(big->coverage, makeGlyphRun(*font, "WWWWWWWW").coverage);
}

// Threads drawing the same and different texts through one small cache, so that runs are
// evicted while others hold them, all draw what glyph after glyph draws.
TEST(GlyphRunCacheTest, ThreadsShareTheCacheSafely) {
    GlyphRunCache& cache = GlyphRunCache::shared();
    cache.clear();
    const FontPtr font = fontOf("Arial", 9);
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i) {
                const std::string text = std::to_string((i * 7 + t) % 40) + ".5";
                Bitmap drawn(40, 16, 0xff808080u), expected = drawn;
                Surface surface(drawn);
                surface.selectFont(font);
                surface.setBkMode(TRANSPARENT);
                surface.textOut(1, 1, text);
                referenceText(expected, *font, text, {}, 1, 1, 0, drawn.bounds(), nullptr);
                failures[static_cast<std::size_t>(t)] += !differingPixels(drawn, expected).empty();
                if (i % 50 == 0) cache.clear();
            }
        });
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

} // namespace
} // namespace korvex::gfx
