/*
 * Turns a font request into an opened FreeType face with pixel metrics, and renders and caches its
 * glyphs on demand. Font::create looks the request up in a process-wide cache; on a miss, open()
 * has fontconfig choose a file, loads it and computes the metrics, all before the font is shared.
 * After that the request and metrics stay fixed, while glyph() keeps filling a per-font table
 * under the font's own mutex. Text measuring decodes UTF-8 one code point at a time and adds up
 * the advances of those cached glyphs.
 */
#include "core/gfx/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <unordered_map>

namespace korvex::gfx {

// The result is negative because open() reads a negative height as the em size in pixels and a
// positive one as the height of the whole cell.
int logFontHeightFromPoints(double points) {
    return -static_cast<int>(std::lround(points * kDeviceDpi / 72.0));
}

double pointsFromLogFontHeight(int height) {
    return std::abs(height) * 72.0 / kDeviceDpi;
}

// Requires pos < s.size() and advances pos by at least one, so a loop over the text ends.
// Malformed input yields U+FFFD and skips just one byte, so the bytes after it are decoded afresh.
// Example: E2 82 AC starts with cp = 2, then becomes 0x82, then 0x20AC, and pos moves by 3.
char32_t decodeUtf8(std::string_view s, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b0 = byte(pos);
    int extra;
    char32_t cp;
    if (b0 < 0x80) {
        ++pos;
        return b0;
    } else if ((b0 & 0xe0) == 0xc0) {
        extra = 1;
        cp = b0 & 0x1f;
    } else if ((b0 & 0xf0) == 0xe0) {
        extra = 2;
        cp = b0 & 0x0f;
    } else if ((b0 & 0xf8) == 0xf0) {
        extra = 3;
        cp = b0 & 0x07;
    } else {
        ++pos;
        return 0xfffd;
    }
    for (int i = 1; i <= extra; ++i) {
        if (pos + i >= s.size() || (byte(pos + i) & 0xc0) != 0x80) {
            ++pos;
            return 0xfffd;
        }
        cp = (cp << 6) | (byte(pos + i) & 0x3f);
    }
    // Smallest code point that needs 1, 2 or 3 continuation bytes, indexed by extra. It rejects
    // overlong forms: C0 80 decodes to 0, which is below 0x80, and becomes U+FFFD. Surrogates and
    // values above 0x10FFFF are refused too.
    static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) {
        ++pos;
        return 0xfffd;
    }
    pos += static_cast<std::size_t>(extra) + 1;
    return cp;
}

namespace {

// FreeType's library object and face creation are not thread-safe; one lock guards them.
std::mutex& libraryMutex() {
    static std::mutex m;
    return m;
}

// Initialized once on first use; if that fails the result stays null, and open() then leaves the
// font without a face.
FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return lib;
}

// What fontconfig chose: the file, the face's index within it (a collection holds several) and the
// family actually matched, which can differ from the one asked for. An empty file means nothing
// was found.
struct Resolved {
    std::string file;
    int index = 0;
    std::string family;
};

Resolved resolveFace(const LogFont& lf) {
    Resolved result;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return result;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(lf.faceName.c_str()));
    const int weight = lf.weight <= 0 ? FW_NORMAL : std::clamp(lf.weight, 1, 1000);
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, lf.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // The configuration's substitutions and then the defaults have to be applied before
    // FcFontMatch, which expects a completed pattern.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult res = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &res);
    if (match) {
        // These pointers refer to memory owned by match, so the strings are copied into result
        // before the pattern is destroyed.
        FcChar8* file = nullptr;
        FcChar8* family = nullptr;
        int index = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
            result.file = reinterpret_cast<const char*>(file);
        if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch)
            result.family = reinterpret_cast<const char*>(family);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) result.index = index;
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return result;
}

// Rounds up so that a partly covered pixel row counts in full: 1854 units at 16 ppem and 2048
// units per em give 14.48, hence 15. The 1e-6 keeps floating-point noise from pushing an exact
// integer up by one.
int scaleCeil(long units, int ppem, int unitsPerEm) {
    return static_cast<int>(std::ceil(static_cast<double>(units) * ppem / unitsPerEm - 1e-6));
}
int scaleRound(long units, int ppem, int unitsPerEm) {
    return static_cast<int>(std::lround(static_cast<double>(units) * ppem / unitsPerEm));
}

// The weighted average advance of the lowercase letters and the space (the classic OS/2
// definition of the average character width), in font units.
long averageAdvanceUnits(FT_Face face) {
    // Weights for a to z and then the space; they add up to 1000, hence the division at the end.
    // If each of these glyphs advances 1229 units, the result is 1229.
    static constexpr int kWeights[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6,  35, 20, 56,
                                         56, 17, 4,  49, 56,  71, 31, 10, 18, 3, 18, 2,  166};
    long total = 0;
    for (int i = 0; i < 27; ++i) {
        const FT_ULong cp = i < 26 ? static_cast<FT_ULong>('a' + i) : ' ';
        const FT_UInt index = FT_Get_Char_Index(face, cp);
        FT_Fixed advance = 0;
        // One missing glyph would skew the average, so the whole result is given up; open() takes
        // 0 as a sign to use another source.
        if (index == 0 || FT_Get_Advance(face, index, FT_LOAD_NO_SCALE, &advance) != 0) return 0;
        total += static_cast<long>(advance) * kWeights[i];
    }
    return total / 1000;
}

std::string lowered(std::string s) {
    // The cast matters: std::tolower is undefined for negative values, which a plain char can hold
    // for non-ASCII bytes.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

// The state behind a Font. open() must run once before the object is shared; afterwards just the
// members under the mutex and the latin table change, which is why they are mutable.
struct Font::Impl {
    std::uint64_t id = 0;
    LogFont request;
    TextMetrics metrics;
    Resolved resolved;
    FT_Face face = nullptr;
    int ppem = 11;
    bool emboldenGlyphs = false;
    bool slantGlyphs = false;
    int underlinePosition = 1; // pixels below the baseline
    int underlineThickness = 1;
    int strikePosition = 3; // pixels above the baseline
    int strikeThickness = 1;

    mutable std::mutex mutex; // the face and the glyph table
    // Lock-free shortcut for code points below 256. It holds borrowed pointers; the glyphs table
    // owns the objects, and since each sits behind a unique_ptr and is not erased, its address
    // survives rehashing.
    mutable std::array<std::atomic<const Glyph*>, 256> latin{};
    mutable std::unordered_map<char32_t, std::unique_ptr<Glyph>> glyphs;

    ~Impl() {
        if (face) {
            std::lock_guard lock(libraryMutex());
            FT_Done_Face(face);
        }
    }

    // Works without a face as well: the metrics then come from the fallback numbers below and
    // render() returns default glyphs.
    void open() {
        {
            std::lock_guard lock(libraryMutex());
            static const bool fontconfigReady = [] {
                const bool ok = FcInit() == FcTrue;
                std::atexit([] { FcFini(); }); // returns fontconfig's caches at exit
                return ok;
            }();
            (void)fontconfigReady;
            resolved = resolveFace(request);
            if (library() && !resolved.file.empty() &&
                FT_New_Face(library(), resolved.file.c_str(), resolved.index, &face) != 0)
                face = nullptr;
        }
        const TT_OS2* os2 =
            face ? static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)) : nullptr;
        // The fallback also covers a face that reports zero units per em, which would otherwise be
        // a divisor in the scaling below.
        const int upem = face && face->units_per_EM ? face->units_per_EM : 2048;
        long ascentUnits = 1854, descentUnits = 434;
        // FreeType marks an absent OS/2 table with version 0xffff. The face's own descender is
        // negative below the baseline, so the other branch flips its sign.
        if (os2 && os2->version != 0xffff && (os2->usWinAscent + os2->usWinDescent) > 0) {
            ascentUnits = os2->usWinAscent;
            descentUnits = os2->usWinDescent;
        } else if (face) {
            ascentUnits = face->ascender;
            descentUnits = -face->descender;
        }
        // A negative height is the em size itself. A positive one is the cell height, so it is
        // scaled by em over ascent plus descent: 16 with 1854 + 434 units and a 2048 em gives
        // 14.3, hence 14 ppem. Zero selects 16.
        if (request.height < 0)
            ppem = -request.height;
        else if (request.height > 0)
            ppem = std::max(
                1, scaleRound(request.height, upem, static_cast<int>(ascentUnits + descentUnits)));
        else
            ppem = 16;
        ppem = std::min(ppem, 2000);

        // Zero tells FT_Set_Pixel_Sizes to use the vertical size for the width too. A requested
        // average width becomes a horizontal em size: 8 pixels with an average of 1024 units in a
        // 2048 em gives 16.
        int widthPixels = 0;
        if (request.width > 0 && os2 && os2->xAvgCharWidth > 0)
            widthPixels = std::max(1, scaleRound(request.width, upem, os2->xAvgCharWidth));
        if (face)
            FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(std::min(widthPixels, 4000)),
                               static_cast<FT_UInt>(ppem));

        const int weight = request.weight <= 0 ? FW_NORMAL : request.weight;
        // Bold and slant are synthesized only where the matched face lacks the style itself;
        // otherwise a real bold or italic would be thickened or slanted twice.
        emboldenGlyphs = face && weight >= 600 && !(face->style_flags & FT_STYLE_FLAG_BOLD);
        slantGlyphs = face && request.italic && !(face->style_flags & FT_STYLE_FLAG_ITALIC);

        metrics.ascent = scaleCeil(ascentUnits, ppem, upem);
        metrics.descent = scaleCeil(descentUnits, ppem, upem);
        metrics.height = metrics.ascent + metrics.descent;
        // The part of the cell beyond the em size: with 1854 and 434 units at 16 ppem, ascent 15
        // plus descent 4 is 19, leaving 3.
        metrics.internalLeading = std::max(0, metrics.height - ppem);
        metrics.externalLeading = 0;
        metrics.weight = weight;
        metrics.italic = request.italic;
        metrics.underlined = request.underline;
        metrics.struckOut = request.strikeOut;
        // Horizontal measures follow the stretched width when one was requested, while vertical
        // ones use ppem.
        const int hscale = widthPixels > 0 ? widthPixels : ppem;
        const long average = face ? averageAdvanceUnits(face) : 0;
        if (average > 0)
            metrics.aveCharWidth = scaleRound(average, hscale, upem);
        else if (os2 && os2->xAvgCharWidth > 0)
            metrics.aveCharWidth = scaleRound(os2->xAvgCharWidth, hscale, upem);
        else
            metrics.aveCharWidth = std::max(1, hscale / 2);
        metrics.maxCharWidth =
            face ? scaleRound(face->bbox.xMax - face->bbox.xMin, hscale, upem) : hscale;
        if (face) {
            // Font units count upwards, so a position below the baseline is negative; negating it
            // gives pixels downwards. -217 units at 16 ppem in a 2048 em become 2. The minimum of
            // 1 keeps the line off the baseline and visible.
            underlinePosition = std::max(1, scaleRound(-face->underline_position, ppem, upem));
            underlineThickness = std::max(1, scaleRound(face->underline_thickness, ppem, upem));
            if (os2 && os2->version != 0xffff) {
                strikePosition = std::max(1, scaleRound(os2->yStrikeoutPosition, ppem, upem));
                strikeThickness = std::max(1, scaleRound(os2->yStrikeoutSize, ppem, upem));
            } else {
                strikePosition = std::max(1, metrics.ascent / 3);
            }
        }
    }

    // The caller must hold the mutex: a face has a single glyph slot, which each load overwrites.
    // Failures return the glyph as filled so far, so one that loads but cannot be rendered still
    // has its advance.
    std::unique_ptr<Glyph> render(char32_t cp) const {
        auto g = std::make_unique<Glyph>();
        if (!face) return g;
        FT_UInt index = FT_Get_Char_Index(face, cp);
        // A character the face lacks is shown as U+FFFD; if that is missing as well, index 0 loads
        // the face's own missing-glyph shape.
        if (index == 0 && cp != 0xfffd) index = FT_Get_Char_Index(face, 0xfffd);
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL) != 0) return g;
        if (emboldenGlyphs) FT_GlyphSlot_Embolden(face->glyph);
        if (slantGlyphs) FT_GlyphSlot_Oblique(face->glyph);
        // The advance is in 1/64 pixel, and adding 32 rounds it to the nearest pixel: 490 gives
        // 522 >> 6 = 8. It is read after emboldening, which can widen it.
        g->advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
        if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return g;
        const FT_Bitmap& bm = face->glyph->bitmap;
        g->left = face->glyph->bitmap_left;
        g->top = face->glyph->bitmap_top;
        g->width = static_cast<int>(bm.width);
        g->height = static_cast<int>(bm.rows);
        g->coverage.resize(static_cast<std::size_t>(g->width) * g->height);
        for (int y = 0; y < g->height; ++y) {
            // Source rows are pitch bytes apart, which can be more than the width, so each row is
            // copied separately into tightly packed coverage.
            const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
            std::copy(src, src + g->width,
                      g->coverage.begin() + static_cast<std::ptrdiff_t>(y) * g->width);
        }
        return g;
    }

    // The returned reference stays valid as long as the font does. The lookup under the lock also
    // catches a glyph that another thread rendered after the shortcut missed.
    const Glyph& glyph(char32_t cp) const {
        if (cp < latin.size()) {
            if (const Glyph* g = latin[cp].load(std::memory_order_acquire)) return *g;
        }
        std::lock_guard lock(mutex);
        auto it = glyphs.find(cp);
        if (it == glyphs.end()) it = glyphs.emplace(cp, render(cp)).first;
        // The release store pairs with the acquire load above, so a thread that sees the pointer
        // also sees the finished glyph.
        if (cp < latin.size()) latin[cp].store(it->second.get(), std::memory_order_release);
        return *it->second;
    }
};

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Font::~Font() = default;

// Equal requests share one font while it is cached. The face name is compared in lower case, so
// the shared font reports the spelling of whichever request created it. The lock is held through
// open(), so simultaneous equal requests do not open the face twice.
std::shared_ptr<const Font> Font::create(const LogFont& logFont) {
    static std::mutex cacheMutex;
    static std::map<std::tuple<std::string, int, int, int, bool, bool, bool, int>,
                    std::shared_ptr<const Font>>
        cache;
    const auto key =
        std::make_tuple(lowered(logFont.faceName), logFont.height, logFont.width, logFont.weight,
                        logFont.italic, logFont.underline, logFont.strikeOut, logFont.charSet);
    std::lock_guard lock(cacheMutex);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    static std::atomic<std::uint64_t> nextId{1};
    auto impl = std::make_unique<Impl>();
    impl->id = nextId.fetch_add(1, std::memory_order_relaxed);
    impl->request = logFont;
    impl->open();
    std::shared_ptr<const Font> font(new Font(std::move(impl)));
    // Clearing comes before the insertion so that the new font remains cached. A request repeated
    // after a clear gets a new object with a new id.
    if (cache.size() >= 512) cache.clear(); // fonts in use stay alive through their owners
    cache.emplace(key, font);
    return font;
}

std::shared_ptr<const Font> Font::create(const FontDescription& d) {
    LogFont lf;
    lf.faceName = d.name;
    lf.height = logFontHeightFromPoints(d.sizePoints);
    lf.weight = d.weight;
    lf.italic = d.italic;
    lf.underline = d.underline;
    lf.strikeOut = d.strikethrough;
    lf.charSet = d.charset;
    return create(lf);
}

// The static pointer keeps this font alive even when the cache is cleared.
std::shared_ptr<const Font> Font::defaultFont() {
    static const std::shared_ptr<const Font> font = create(FontDescription{});
    return font;
}

const LogFont& Font::logFont() const {
    return impl_->request;
}
std::uint64_t Font::id() const {
    return impl_->id;
}
const TextMetrics& Font::metrics() const {
    return impl_->metrics;
}
const std::string& Font::resolvedFamily() const {
    return impl_->resolved.family;
}
const std::string& Font::resolvedFile() const {
    return impl_->resolved.file;
}

FontDescription Font::description() const {
    FontDescription d;
    d.name = impl_->request.faceName;
    // A negative request converts straight back to points. For a positive or zero one the em size
    // worked out by open() is used instead, since the cell height is not the point size.
    d.sizePoints =
        pointsFromLogFontHeight(impl_->request.height < 0 ? impl_->request.height : -impl_->ppem);
    d.weight = static_cast<short>(impl_->request.weight);
    d.charset = static_cast<short>(impl_->request.charSet);
    d.italic = impl_->request.italic;
    d.underline = impl_->request.underline;
    d.strikethrough = impl_->request.strikeOut;
    return d;
}

int Font::advance(char32_t cp) const {
    return impl_->glyph(cp).advance;
}
const Glyph& Font::glyph(char32_t cp) const {
    return impl_->glyph(cp);
}

// Adds whole-pixel advances without kerning. Malformed bytes count with the width of U+FFFD, and
// empty text still has the full cell height.
Size Font::textExtent(std::string_view text) const {
    int width = 0;
    for (std::size_t pos = 0; pos < text.size();)
        width += advance(decodeUtf8(text, pos));
    return {width, impl_->metrics.height};
}

int Font::underlinePosition() const {
    return impl_->underlinePosition;
}
int Font::underlineThickness() const {
    return impl_->underlineThickness;
}
int Font::strikeoutPosition() const {
    return impl_->strikePosition;
}
int Font::strikeoutThickness() const {
    return impl_->strikeThickness;
}

} // namespace korvex::gfx
