#pragma once
// A white bitmap with a surface over it, and helpers that look at what was drawn.

#include "core/gfx/png.h"
#include "core/gfx/surface.h"

#include <gtest/gtest.h>

#include <string>

namespace korvex::gfx::testing {

class SurfaceTest : public ::testing::Test {
protected:
    static constexpr Color kWhite = 0x00ffffff;
    static constexpr Color kRed = 0x000000ff;
    static constexpr Color kBlue = 0x00ff0000;

    Bitmap bitmap{64, 64, 0xffffffffu};
    Surface surface{bitmap};

    Color at(int x, int y) const { return bitmap.colorAt(x, y); }
    // Number of pixels of colour c within r.
    int count(Color c, Rect r = {0, 0, 64, 64}) const {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += at(x, y) == c;
        return n;
    }
    int countNot(Color c, Rect r = {0, 0, 64, 64}) const {
        return r.width() * r.height() - count(c, r);
    }
    // Bounding box of every pixel that is not white.
    Rect inked() const {
        Rect box{64, 64, 0, 0};
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if (at(x, y) != kWhite) {
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x + 1);
                    box.bottom = std::max(box.bottom, y + 1);
                }
        return box.empty() ? Rect{} : box;
    }
};

inline std::string outputPath(const std::string& name) {
    return std::string(KORVEX_BINARY_DIR) + "/" + name;
}

} // namespace korvex::gfx::testing
