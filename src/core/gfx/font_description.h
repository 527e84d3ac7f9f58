#pragma once
// What a font is, independent of how it is rasterised: the fields of a font object.

#include <string>

namespace korvex::gfx {

struct FontDescription {
    std::string name = "Arial";
    double sizePoints = 8.0; // point size; the device is 96 dpi, so 8 pt is 11 pixels high (LOGFONT -11)
    short weight = 400;      // 400 normal, 700 bold
    short charset = 0;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;

    bool bold() const { return weight >= 700; }
    friend bool operator==(const FontDescription&, const FontDescription&) = default;
};

} // namespace korvex::gfx
