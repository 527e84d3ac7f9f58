#include "core/gfx/scratch_bitmap.h"

#include <algorithm>
#include <vector>

namespace korvex::gfx {
namespace {

// A few bitmaps cover a paint and the drawings nested in it; a huge one is not kept.
constexpr std::size_t kPooledBitmaps = 4;
constexpr long long kLargestPooledPixels = 4LL << 20; // 16 MiB

std::vector<std::unique_ptr<Bitmap>>& pool() {
    thread_local std::vector<std::unique_ptr<Bitmap>> bitmaps;
    return bitmaps;
}

long long pixelCount(const Bitmap& bitmap) {
    return static_cast<long long>(bitmap.width()) * bitmap.height();
}

} // namespace

ScratchBitmap::ScratchBitmap(int width, int height) {
    std::vector<std::unique_ptr<Bitmap>>& bitmaps = pool();
    // The bitmap last used at this size, else the one most recently given back.
    auto chosen = std::find_if(bitmaps.rbegin(), bitmaps.rend(), [&](const auto& b) {
        return b->width() == width && b->height() == height;
    });
    if (chosen == bitmaps.rend() && !bitmaps.empty()) chosen = bitmaps.rbegin();
    if (chosen != bitmaps.rend()) {
        bitmap_ = std::move(*chosen);
        bitmaps.erase(std::next(chosen).base());
    } else {
        bitmap_ = std::make_unique<Bitmap>();
    }
    bitmap_->resizeForOverwrite(width, height);
}

ScratchBitmap::~ScratchBitmap() {
    std::vector<std::unique_ptr<Bitmap>>& bitmaps = pool();
    if (pixelCount(*bitmap_) > kLargestPooledPixels) return;
    if (bitmaps.size() == kPooledBitmaps) bitmaps.erase(bitmaps.begin());
    bitmaps.push_back(std::move(bitmap_));
}

} // namespace korvex::gfx
