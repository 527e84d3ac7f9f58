#include "core/gfx/bitmap.h"

namespace korvex::gfx {

void Bitmap::resizeForOverwrite(int width, int height) {
    width_ = width > 0 ? width : 0;
    height_ = height > 0 ? height : 0;
    const std::size_t count = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    // Growing past the storage starts afresh rather than copying pixels nobody reads.
    if (count > pixels_.capacity()) std::vector<Pixel>().swap(pixels_);
    pixels_.resize(count);
}

} // namespace korvex::gfx
