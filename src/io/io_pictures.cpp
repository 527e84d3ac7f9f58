#include "io/io_pictures.h"

#include <cstdint>

namespace korvex::io {

namespace {

constexpr int kSide = 16;
constexpr std::uint32_t kFace = 0xffc0c0c0u;
constexpr std::uint32_t kInk = 0xff000080u;
constexpr std::uint32_t kShade = 0xff808080u;

// A raised silver tile.
gfx::Bitmap tile() {
    gfx::Bitmap picture(kSide, kSide, kFace);
    for (int i = 0; i < kSide; ++i) {
        picture.setPixel(i, 0, 0xffffffffu);
        picture.setPixel(0, i, 0xffffffffu);
        picture.setPixel(i, kSide - 1, kShade);
        picture.setPixel(kSide - 1, i, kShade);
    }
    return picture;
}

// Rows of text art: '#' ink, '+' shade, anything else the face; drawn from (x, y).
void stamp(gfx::Bitmap& picture, int x, int y, std::initializer_list<const char*> rows) {
    for (const char* row : rows) {
        for (int i = 0; row[i]; ++i) {
            if (row[i] == '#') picture.setPixel(x + i, y, kInk);
            if (row[i] == '+') picture.setPixel(x + i, y, kShade);
        }
        ++y;
    }
}

// Radio waves above a mast: the broker's messages; the arrow says which way they go.
gfx::Bitmap mqtt(bool publishing) {
    gfx::Bitmap p = tile();
    stamp(p, 2, 2,
          {"  ####   ", " #    #  ", "#  ##  # ", "  #  #   ", "   ##    ", "   ##    ",
           "   ##    ", "   ##    "});
    if (publishing)
        stamp(p, 8, 9, {"   #  ", "  ### ", " #####", "   #  ", "   #  "});
    else
        stamp(p, 8, 9, {"   #  ", "   #  ", " #####", "  ### ", "   #  "});
    return p;
}

// A row of registers; the arrow says read or write.
gfx::Bitmap modbus(bool writing) {
    gfx::Bitmap p = tile();
    stamp(p, 2, 3, {"###########", "#+#+#+#+#+#", "###########"});
    if (writing)
        stamp(p, 5, 8, {"   #   ", "  ###  ", " ##### ", "   #   ", "   #   "});
    else
        stamp(p, 5, 8, {"   #   ", "   #   ", " ##### ", "  ###  ", "   #   "});
    return p;
}

// An instrument's front: a display and two knobs.
gfx::Bitmap scpi() {
    gfx::Bitmap p = tile();
    stamp(p, 2, 3,
          {"###########", "#+++++++++#", "#+#+#+##++#", "#+++++++++#", "###########", "",
           "  ##   ##  ", " #++# #++# ", "  ##   ##  "});
    return p;
}

} // namespace

const gfx::Bitmap& mqttSubscriberPicture() {
    static const gfx::Bitmap picture = mqtt(false);
    return picture;
}
const gfx::Bitmap& mqttPublisherPicture() {
    static const gfx::Bitmap picture = mqtt(true);
    return picture;
}
const gfx::Bitmap& modbusPollerPicture() {
    static const gfx::Bitmap picture = modbus(false);
    return picture;
}
const gfx::Bitmap& modbusWriterPicture() {
    static const gfx::Bitmap picture = modbus(true);
    return picture;
}
const gfx::Bitmap& scpiInstrumentPicture() {
    static const gfx::Bitmap picture = scpi();
    return picture;
}

} // namespace korvex::io
