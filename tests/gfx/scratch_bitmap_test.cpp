// Bitmaps lent for one drawing and the resize that keeps their storage.

#include "core/gfx/scratch_bitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace korvex::gfx {
namespace {

bool allPixelsAre(const Bitmap& bitmap, Pixel value) {
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            if (bitmap.pixel(x, y) != value) return false;
    return true;
}

void fill(Bitmap& bitmap, Pixel value) {
    for (int y = 0; y < bitmap.height(); ++y)
        std::fill_n(bitmap.row(y), bitmap.width(), value);
}

TEST(ScratchBitmap, EveryLoanHasTheSizeAskedForWhateverCameBefore) {
    struct Case {
        int width, height;
        Size expected;
    };
    const Case cases[] = {
        {5, 4, {5, 4}},  {300, 2, {300, 2}}, {5, 4, {5, 4}},     {0, 9, {0, 9}},
        {-3, 7, {0, 7}}, {7, -1, {7, 0}},    {2, 600, {2, 600}}, {1, 1, {1, 1}},
    };
    for (const Case& c : cases) {
        ScratchBitmap scratch(c.width, c.height);
        Bitmap& bitmap = scratch.bitmap();
        EXPECT_EQ(bitmap.size(), c.expected) << c.width << "x" << c.height;
        EXPECT_EQ(bitmap.bounds(), (Rect{0, 0, c.expected.cx, c.expected.cy}));
        // Every pixel of the size is storage of its own (the sanitizer build sees overruns).
        fill(bitmap, 0xff102030u);
        EXPECT_TRUE(allPixelsAre(bitmap, 0xff102030u));
    }
}

TEST(ScratchBitmap, NestedLoansNeverShareABitmap) {
    // A drawing inside a drawing (an event sink that paints) must not draw over the outer one.
    std::vector<Size> sizes = {{16, 8}, {16, 8}, {8, 16}, {16, 8}, {3, 3}, {16, 8}};
    std::vector<std::unique_ptr<ScratchBitmap>> loans;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        loans.push_back(std::make_unique<ScratchBitmap>(sizes[i].cx, sizes[i].cy));
        fill(loans.back()->bitmap(), static_cast<Pixel>(i + 1));
    }
    for (std::size_t i = 0; i < loans.size(); ++i)
        EXPECT_TRUE(allPixelsAre(loans[i]->bitmap(), static_cast<Pixel>(i + 1))) << i;
}

TEST(Bitmap, ResizeForOverwriteKeepsWhatABitmapIs) {
    Bitmap bitmap(4, 4, 0xffabcdefu);
    bitmap.resizeForOverwrite(3, 2);
    EXPECT_EQ(bitmap.size(), (Size{3, 2}));
    bitmap.setPixel(2, 1, 0xff000001u);
    const Bitmap copy = bitmap;
    EXPECT_EQ(copy.size(), (Size{3, 2}));
    EXPECT_EQ(copy.pixel(2, 1), 0xff000001u);
    // Reads outside stay black, whatever the storage beyond the size holds.
    EXPECT_EQ(copy.colorAt(3, 0), 0u);

    bitmap.resizeForOverwrite(0, 5);
    EXPECT_TRUE(bitmap.bounds().empty());
    EXPECT_EQ(bitmap.colorAt(0, 0), 0u);

    // Growing past the storage gives a bitmap whose every pixel can be written.
    bitmap.resizeForOverwrite(40, 30);
    EXPECT_EQ(bitmap.size(), (Size{40, 30}));
    fill(bitmap, 0xff445566u);
    EXPECT_TRUE(allPixelsAre(bitmap, 0xff445566u));
}

} // namespace
} // namespace korvex::gfx
