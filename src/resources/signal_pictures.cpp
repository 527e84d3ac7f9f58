#include "resources/signal_pictures.h"

#include <array>
#include <span>
#include <string_view>

namespace korvex::resources {
namespace {

constexpr int kSide = 16;
using Art = std::array<std::string_view, kSide>;

// The 16 colours of the classic palette, one letter each (upper case: the bright half): black,
// maroon, green, olive, navy, purple, teal, silver, grey, red, lime, yellow, blue, fuchsia, aqua,
// white.
constexpr std::string_view kPaletteLetters = "krgybmcsdRGYBMCw";
constexpr std::array<gfx::Pixel, 16> kPalette = {
    0xff000000u, 0xff800000u, 0xff008000u, 0xff808000u, 0xff000080u, 0xff800080u,
    0xff008080u, 0xffc0c0c0u, 0xff808080u, 0xffff0000u, 0xff00ff00u, 0xffffff00u,
    0xff0000ffu, 0xffff00ffu, 0xff00ffffu, 0xffffffffu,
};

gfx::Pixel paletteColor(char letter) {
    const std::size_t i = kPaletteLetters.find(letter);
    return i == std::string_view::npos ? kPalette.back() : kPalette[i];
}

gfx::Bitmap paint(const Art& art) {
    gfx::Bitmap picture(kSide, kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            picture.setPixel(
                x, y, paletteColor(art[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]));
    return picture;
}

// Stems of a windowed sinc above and below a baseline, on a raised tile.
constexpr Art kFirFilterArt = {
    "wwwwwwwwwwwwwwwd", "wssssssssssssssd", "wssssssbbssssssd", "wssssssBBssssssd",
    "wssssssBBssssssd", "wsssssbBBbsssssd", "wsssssBBBBsssssd", "wsssssBBBBsssssd",
    "wsssssBBBBsssssd", "wssssbBBBBbssssd", "wsbssBBBBBBssbsd", "wkkkkkkkkkkkkkkd",
    "wssRRssssssRRssd", "wsssRssssssRsssd", "wssssssssssssssd", "wddddddddddddddd",
};

// A histogram about its mean (the red line) on a white card.
constexpr Art kStatisticsArt = {
    "dddddddddddddddd", "dwwwwwwRRwwwwwwd", "dwwwwwwRRwwwwwwd", "dwwwwwwCcwwwwwwd",
    "dwwwwwwCcwwwwwwd", "dwwwwwcCcCwwwwwd", "dwwwwwcCcCwwwwwd", "dwwwwwcCcCwwwwwd",
    "dwwwwCcCcCcwwwwd", "dwwwwCcCcCcwwwwd", "dwwwwCcCcCcwwwwd", "dwwwcCcCcCcCwwwd",
    "dwwwcCcCcCcCwwwd", "dwwCcCcCcCcCcwwd", "dbbbbbbbbbbbbbbd", "dddddddddddddddd",
};

// Spectrum lines with yellow peaks on an analyser's dark screen.
constexpr Art kFftArt = {
    "kdkkkkkkkkkkkkkk", "kdkkkkkkkkkkkkkk", "kdYgkkkkkkkkkkkk", "kdGgkkkkkkkkkkkk",
    "kdGgkkYgkkkkkkkk", "kdGgkkGgkkkkkkkk", "kdGgkkGgkkkkkkkk", "kdGgYgGgkkkkkkkk",
    "kdGgGgGgkkYgkkkk", "kdGgGgGgkkGgkkkk", "kdGgGgGgYgGgkkkk", "kdGgGgGgGgGgkkYg",
    "kdGgGgGgGgGgYgGg", "kdGgGgGgGgGgGgGg", "dddddddddddddddd", "kdkkkkkkkkkkkkkk",
};

} // namespace

const gfx::Bitmap& firFilterPicture() {
    static const gfx::Bitmap picture = paint(kFirFilterArt);
    return picture;
}

const gfx::Bitmap& statisticsPicture() {
    static const gfx::Bitmap picture = paint(kStatisticsArt);
    return picture;
}

const gfx::Bitmap& fftPicture() {
    static const gfx::Bitmap picture = paint(kFftArt);
    return picture;
}

const gfx::Bitmap* signalPicture(unsigned id) {
    switch (id) {
    case kBitmapFirFilter:
        return &firFilterPicture();
    case kBitmapStatistics:
        return &statisticsPicture();
    case kBitmapFft:
        return &fftPicture();
    default:
        return nullptr;
    }
}

} // namespace korvex::resources
