#pragma once
// A 32-bit off-screen bitmap, row-major, top row first.

#include "core/gfx/color.h"
#include "core/gfx/geometry.h"

#include <cstddef>
#include <vector>

namespace korvex::gfx {

class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height, Pixel fill = 0xff000000u)
        : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0),
          pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill) {}

    int width() const { return width_; }
    int height() const { return height_; }
    Size size() const { return {width_, height_}; }
    Rect bounds() const { return {0, 0, width_, height_}; }

    // Gives the bitmap a new size without clearing it: the pixels hold whatever the storage
    // held (zero where it grew) until drawn. For buffers that a drawing covers in full.
    void resizeForOverwrite(int width, int height);

    Pixel* row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
    const Pixel* row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
    Pixel* data() { return pixels_.data(); }
    const Pixel* data() const { return pixels_.data(); }

    Pixel pixel(int x, int y) const { return row(y)[x]; }
    void setPixel(int x, int y, Pixel p) { row(y)[x] = p; }
    // The drawing colour at (x, y); out-of-range reads give black.
    Color colorAt(int x, int y) const {
        return bounds().contains({x, y}) ? fromPixel(pixel(x, y)) : 0;
    }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Pixel> pixels_;
};

} // namespace korvex::gfx
