#include "qt/screen_image.h"

#include <algorithm>
#include <cstring>

namespace korvex::qt {

QRegion ScreenImage::update(const gfx::Bitmap& screen) {
    const int width = screen.width();
    const int height = screen.height();
    if (image_.width() != width || image_.height() != height) {
        image_ = QImage(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y)
            std::memcpy(image_.scanLine(y), screen.row(y), static_cast<std::size_t>(width) * 4);
        return QRegion(0, 0, width, height);
    }
    QRegion changed;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    int y = 0;
    while (y < height) {
        if (std::memcmp(image_.constScanLine(y), screen.row(y), rowBytes) == 0) {
            ++y;
            continue;
        }
        // A band of consecutive changed rows, and the columns that changed in it.
        const int top = y;
        int left = width;
        int right = 0;
        for (; y < height; ++y) {
            const auto* shown = reinterpret_cast<const gfx::Pixel*>(image_.constScanLine(y));
            const gfx::Pixel* next = screen.row(y);
            if (std::memcmp(shown, next, rowBytes) == 0) break;
            int l = 0;
            while (shown[l] == next[l])
                ++l;
            int r = width;
            while (shown[r - 1] == next[r - 1])
                --r;
            left = std::min(left, l);
            right = std::max(right, r);
            std::memcpy(image_.scanLine(y), next, rowBytes);
        }
        changed += QRect(left, top, right - left, y - top);
    }
    return changed;
}

} // namespace korvex::qt
