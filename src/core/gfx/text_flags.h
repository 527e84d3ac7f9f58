/*
 * Gives the drawing code the numeric values of the Windows text-drawing constants.
 */
#pragma once
// DrawText format flags, background modes and text alignment.

namespace korvex::gfx {

enum DrawTextFlags : unsigned {
    DT_TOP = 0x0000,
    DT_LEFT = 0x0000,
    DT_CENTER = 0x0001,
    DT_RIGHT = 0x0002,
    DT_VCENTER = 0x0004,
    DT_BOTTOM = 0x0008,
    DT_WORDBREAK = 0x0010,
    DT_SINGLELINE = 0x0020,
    DT_EXPANDTABS = 0x0040,
    DT_NOCLIP = 0x0100,
    DT_CALCRECT = 0x0400,
    DT_NOPREFIX = 0x0800,
};

enum BackgroundMode : int { TRANSPARENT = 1, OPAQUE = 2 };

// TA_CENTER (6) includes the TA_RIGHT bit (2) and TA_BASELINE (24) the TA_BOTTOM bit (8), so
// testing a single bit cannot tell them apart.
enum TextAlign : unsigned {
    TA_LEFT = 0,
    TA_TOP = 0,
    TA_RIGHT = 2,
    TA_CENTER = 6,
    TA_BOTTOM = 8,
    TA_BASELINE = 24,
};

} // namespace korvex::gfx
