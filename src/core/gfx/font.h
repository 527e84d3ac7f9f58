#pragma once
// Fonts: a FontDescription (or LOGFONT fields) resolved through fontconfig to a face file and
// rasterised by FreeType at 96 dpi. Fonts are immutable and shared; Font::create returns the
// cached instance for equal requests. Every member is safe to call from any thread.

#include "core/gfx/font_description.h"
#include "core/gfx/geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace korvex::gfx {

constexpr int kDeviceDpi = 96;

// LOGFONT height of a point size at 96 dpi: -round(points * 96 / 72); 8 pt gives -11.
int logFontHeightFromPoints(double points);
// Point size of a LOGFONT height (negative: character height; positive: cell height is
// approximated by the character height).
double pointsFromLogFontHeight(int height);

enum FontWeight : int { FW_NORMAL = 400, FW_BOLD = 700 };

struct LogFont {
    int height = -11;   // negative: character (em) height in pixels; positive: cell height
    int width = 0;      // 0: the face's own proportions
    int escapement = 0; // tenths of a degree; kept, not applied
    int orientation = 0;
    int weight = FW_NORMAL;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charSet = 0;
    std::string faceName = "Arial";
    friend bool operator==(const LogFont&, const LogFont&) = default;
};

struct TextMetrics {
    int height = 0; // ascent + descent
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0; // height - em size
    int externalLeading = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
    int weight = FW_NORMAL;
    bool italic = false;
    bool underlined = false;
    bool struckOut = false;
};

// One rasterised glyph: 8-bit coverage, `width` x `height`, placed `left` pixels right of the
// pen position and `top` pixels above the baseline.
struct Glyph {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int advance = 0; // whole pixels
    std::vector<std::uint8_t> coverage;
};

class Font {
public:
    static std::shared_ptr<const Font> create(const FontDescription& description);
    static std::shared_ptr<const Font> create(const LogFont& logFont);
    // The surface's default font (Arial 8 pt).
    static std::shared_ptr<const Font> defaultFont();

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const LogFont& logFont() const;            // as requested (GetObject)
    const TextMetrics& metrics() const;        // GetTextMetrics
    const std::string& resolvedFamily() const; // e.g. "Liberation Sans" for "Arial"
    const std::string& resolvedFile() const;
    FontDescription description() const;
    // A number no other font of this process has: what caches of rendered text key on, since
    // a font's face, size and style never change.
    std::uint64_t id() const;

    // Width of the text's advances and the font height (GetTextExtentPoint32). UTF-8;
    // malformed bytes count as U+FFFD.
    Size textExtent(std::string_view utf8) const;
    int advance(char32_t codePoint) const;
    // The glyph of a code point (cached; the reference stays valid while the font lives).
    const Glyph& glyph(char32_t codePoint) const;
    // Decoration lines: pixels below (underline) or above (strike-out) the baseline.
    int underlinePosition() const;
    int underlineThickness() const;
    int strikeoutPosition() const;
    int strikeoutThickness() const;

    struct Impl;

private:
    explicit Font(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

using FontPtr = std::shared_ptr<const Font>;

// Decodes the next code point of UTF-8 text at `pos` and advances it; malformed input yields
// U+FFFD and consumes one byte.
char32_t decodeUtf8(std::string_view text, std::size_t& pos);

} // namespace korvex::gfx
