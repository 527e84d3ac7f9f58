#include "core/gfx/glyph_blend.h"

#include <array>

namespace korvex::gfx {

Pixel blendCoverage(Pixel dst, Pixel colour, unsigned coverage) {
    const auto channel = [&](int shift) {
        const int d = static_cast<int>((dst >> shift) & 0xff),
                  s = static_cast<int>((colour >> shift) & 0xff);
        return static_cast<Pixel>(
            d + ((s - d) * static_cast<int>(coverage) + (s > d ? 127 : -127)) / 255);
    };
    return 0xff000000u | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

namespace {

// Every coverage value's result over one background pixel in one colour: index 0 is the
// background itself, 255 the colour.
struct BlendTable {
    Pixel colour = 0;
    Pixel background = 0;
    bool filled = false;
    std::array<Pixel, 256> result{};
};

// The few tables a thread's paints use (a scale's labels, a value line), the oldest replaced.
class BlendTables {
public:
    const Pixel* table(Pixel colour, Pixel background) {
        BlendTable& last = tables_[last_];
        if (last.filled && last.colour == colour && last.background == background)
            return last.result.data();
        for (std::size_t i = 0; i < tables_.size(); ++i)
            if (tables_[i].filled && tables_[i].colour == colour &&
                tables_[i].background == background) {
                last_ = i;
                return tables_[i].result.data();
            }
        BlendTable& t = tables_[next_];
        last_ = next_;
        next_ = (next_ + 1) % tables_.size();
        t = {colour, background, true, {}};
        t.result[0] = background;
        for (unsigned a = 1; a < 255; ++a)
            t.result[a] = blendCoverage(background, colour, a);
        t.result[255] = colour;
        return t.result.data();
    }

private:
    std::array<BlendTable, 8> tables_{};
    std::size_t last_ = 0;
    std::size_t next_ = 0;
};

// Blends in one colour remembered per coverage value with the pixel they were made on, for
// rows over mixed backgrounds. Entries of an earlier colour carry an older stamp.
class BlendMemo {
public:
    void use(Pixel colour) {
        if (colour == colour_ && stamp_ != 0) return;
        colour_ = colour;
        if (++stamp_ == 0) {
            keys_.fill(0);
            stamp_ = 1;
        }
    }
    Pixel blend(Pixel dst, unsigned a) {
        const std::uint64_t key = std::uint64_t{stamp_} << 32 | (dst & 0x00ffffffu);
        if (keys_[a] != key) {
            keys_[a] = key;
            out_[a] = blendCoverage(dst, colour_, a);
        }
        return out_[a];
    }

private:
    std::array<std::uint64_t, 256> keys_{};
    std::array<Pixel, 256> out_{};
    Pixel colour_ = 0;
    std::uint32_t stamp_ = 0;
};

thread_local BlendTables blendTables;
thread_local BlendMemo blendMemo;

} // namespace

void blendCoverageRow(Pixel* p, const std::uint8_t* coverage, int n, Pixel colour) {
    if (n <= 0) return;
    const Pixel first = p[0];
    Pixel differs = 0;
    for (int i = 1; i < n; ++i)
        differs |= p[i] ^ first;
    if (differs == 0) {
        const Pixel* result = blendTables.table(colour, first);
        for (int i = 0; i < n; ++i)
            p[i] = result[coverage[i]];
        return;
    }
    BlendMemo& memo = blendMemo;
    memo.use(colour);
    for (int i = 0; i < n; ++i) {
        const unsigned a = coverage[i];
        if (a == 255)
            p[i] = colour;
        else if (a != 0)
            p[i] = memo.blend(p[i], a);
    }
}

} // namespace korvex::gfx
