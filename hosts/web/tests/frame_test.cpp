// Changed rectangles, the two encodings and the feed that shares frames among viewers.
#include "web/changed_rects.h"
#include "web/frame_encoding.h"
#include "web/frame_feed.h"

#include <gtest/gtest.h>

#include <random>

namespace korvex::web {
namespace {

// A picture with flat areas, gradients and noise, as a panel has.
gfx::Bitmap samplePicture(int width, int height, unsigned seed) {
    // Flat grey at first; the right half is then overwritten with a gradient and the bottom
    // quarter with noise. A given seed gives the same picture on every run.
    gfx::Bitmap b(width, height, 0xFFC0C0C0u);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The shift binds tighter than the bitwise or: at x = 120 the second-lowest byte is
            // 360 % 256 = 104, and the lowest follows y.
            if (x > width / 2) b.setPixel(x, y, 0xFF000000u | (x * 3 % 256) << 8 | (y % 256));
            if (y > height * 3 / 4) b.setPixel(x, y, 0xFF000000u | (random() & 0xFFFFFF));
        }
    return b;
}

// Right and bottom are exclusive: {5, 5, 9, 40} paints 4 by 35 pixels.
void paintBox(gfx::Bitmap& b, const gfx::Rect& r, gfx::Pixel p) {
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            b.setPixel(x, y, p);
}

TEST(ChangedRects, CoverEveryChangedPixelOnceAndLittleElse) {
    const gfx::Bitmap before = samplePicture(203, 117, 1);
    gfx::Bitmap now = before;
    paintBox(now, {5, 5, 9, 40}, 0xFF0000FFu);     // tall and thin
    // Painted pixels must differ from what lies beneath, or the total below would not add up. Here
    // that is flat grey up to x = 101 and then gradient, whose lowest byte is 20 or 21 in these
    // rows against 0 in the paint.
    paintBox(now, {60, 20, 140, 22}, 0xFF00FF00u); // wide and flat, across tiles
    now.setPixel(202, 116, 0xFFFFFFFFu);           // the last pixel
    const std::vector<gfx::Rect> rects = changedRects(before, now);
    int covered = 0;
    for (int y = 0; y < now.height(); ++y)
        for (int x = 0; x < now.width(); ++x) {
            int holders = 0;
            for (const gfx::Rect& r : rects)
                holders += r.contains({x, y}) ? 1 : 0;
            // No pixel may lie in two rectangles, changed or not; a changed one must lie in
            // exactly one.
            EXPECT_LE(holders, 1) << x << "," << y;
            if (before.pixel(x, y) != now.pixel(x, y)) {
                EXPECT_EQ(holders, 1) << x << "," << y;
            }
            covered += holders;
        }
    // 140 + 160 + 1 = 301 pixels. A rectangle with any unchanged margin would raise the count.
    EXPECT_EQ(covered, 4 * 35 + 80 * 2 + 1); // each rectangle shrinks to its changes
    EXPECT_TRUE(changedRects(before, before).empty());
    // Pictures of different sizes cannot be compared pixel by pixel, so the whole new one counts
    // as changed.
    EXPECT_EQ(changedRects(gfx::Bitmap(3, 3), now), std::vector<gfx::Rect>{now.bounds()});
}

TEST(ChangedRects, MergedListsHaveNoOverlap) {
    const std::vector<gfx::Rect> a{{0, 0, 20, 20}, {100, 50, 101, 51}};
    const std::vector<gfx::Rect> b{{10, 10, 40, 30}};
    const std::vector<gfx::Rect> merged = mergeRects(a, b, {120, 60});
    // The point {19, 19} lies in both input lists, so simply joining them would count it twice.
    // The others are a corner of the first rectangle, the last pixel of the second list's and the
    // one-pixel rectangle. Extra area in the merged list is not checked.
    for (const gfx::Point p : {gfx::Point{0, 0}, {19, 19}, {39, 29}, {100, 50}}) {
        int holders = 0;
        for (const gfx::Rect& r : merged)
            holders += r.contains(p) ? 1 : 0;
        EXPECT_EQ(holders, 1) << p.x << "," << p.y;
    }
}

// The parameter is the encoding, so the same round trip runs for each value listed in the
// instantiation below.
class EncodingRoundTrip : public testing::TestWithParam<Encoding> {};

TEST_P(EncodingRoundTrip, FramesRebuildThePictureExactly) {
    const gfx::Bitmap first = samplePicture(150, 90, 2);
    gfx::Bitmap second = first;
    paintBox(second, {10, 10, 70, 30}, 0xFF102030u);
    paintBox(second, {140, 0, 150, 90}, 0xFFFFFFFFu);
    const auto whole = encodeFrame({true, 1, 7, first.size()}, first,
                                   std::vector<gfx::Rect>{first.bounds()}, GetParam());
    // Starts empty, so the whole frame has to supply the size as well as the pixels.
    gfx::Bitmap shown;
    FrameHeader header;
    ASSERT_TRUE(decodeFrame(whole, shown, &header));
    EXPECT_TRUE(header.whole);
    EXPECT_EQ(header.serial, 1u);
    EXPECT_EQ(header.iteration, 7u);
    EXPECT_EQ(shown.size(), first.size());
    EXPECT_TRUE(std::equal(first.data(), first.data() + 150 * 90, shown.data()));

    // The delta is decoded into the bitmap that already shows the first picture. It carries only
    // the changed rectangles, so a match with the second picture also proves that the rest was
    // left alone.
    const auto delta =
        encodeFrame({false, 2, 8, second.size()}, second, changedRects(first, second), GetParam());
    ASSERT_TRUE(decodeFrame(delta, shown));
    EXPECT_TRUE(std::equal(second.data(), second.data() + 150 * 90, shown.data()));
    // The two boxes cover 1200 + 900 = 2100 of 13500 pixels.
    EXPECT_LT(delta.size(), whole.size());
}

INSTANTIATE_TEST_SUITE_P(BothEncodings, EncodingRoundTrip,
                         testing::Values(Encoding::Png, Encoding::RunLength));

TEST(FrameDecoding, RefusesMalformedFrames) {
    const gfx::Bitmap picture = samplePicture(40, 30, 3);
    const auto good = encodeFrame({true, 1, 1, picture.size()}, picture,
                                  std::vector<gfx::Rect>{{0, 0, 40, 30}}, Encoding::RunLength);
    gfx::Bitmap shown;
    ASSERT_TRUE(decodeFrame(good, shown));
    // The cuts run from an empty message to one that lacks only its last byte; each must be
    // refused, not partly accepted.
    for (std::size_t cut : {std::size_t{0}, std::size_t{10}, std::size_t{20}, good.size() - 1}) {
        const std::vector<std::uint8_t> truncated(good.begin(), good.begin() + cut);
        EXPECT_FALSE(decodeFrame(truncated, shown)) << cut;
    }
    std::vector<std::uint8_t> outside = good;
    // The rectangle starts at 0 and the picture is 40 wide, so 41 is one column too many.
    outside[kFrameHeaderSize + 4] = 41; // the rectangle is wider than the picture
    EXPECT_FALSE(decodeFrame(outside, shown));
    std::vector<std::uint8_t> encoding = good;
    // An unknown encoding value must be refused, not read as one of the known ones.
    encoding[kFrameHeaderSize + 8] = 9;
    EXPECT_FALSE(decodeFrame(encoding, shown));
}

// Follows one viewer through the feed: nothing published, a first whole frame, a combined delta,
// and a fallback to the whole picture. messageSince() takes the serial the viewer already has,
// with 0 for none.
TEST(FrameFeed, ViewersGetWhatTheyLackAndShareIt) {
    FrameFeed feed(Encoding::RunLength);
    EXPECT_EQ(feed.messageSince(0), nullptr); // nothing published yet
    gfx::Bitmap picture = samplePicture(64, 48, 4);
    feed.publish(std::make_shared<gfx::Bitmap>(picture), {picture.bounds()}, 0);
    const FrameMessage first = feed.messageSince(0);
    ASSERT_NE(first, nullptr);
    // This compares the message handles, not their bytes, so an equal but newly encoded message
    // would fail.
    EXPECT_EQ(feed.messageSince(0), first); // encoded once for everyone at that place
    // Serial 1 is the newest frame, so a viewer that has it lacks nothing.
    EXPECT_EQ(feed.messageSince(1), nullptr);

    gfx::Bitmap viewer;
    ASSERT_TRUE(decodeFrame(*first, viewer));
    // Three frames pass; a viewer that saw the first gets the three changes in one message.
    for (int i = 0; i < 3; ++i) {
        gfx::Bitmap next = picture;
        // The 4 by 4 boxes start at {0, 0}, {10, 5} and {20, 10}, all on the flat grey part and
        // apart from each other.
        paintBox(next, {i * 10, i * 5, i * 10 + 4, i * 5 + 4}, 0xFF0000FFu + i);
        // The changes are given against the previous frame, not against what a viewer holds;
        // joining them for a viewer that lags is the feed's work.
        feed.publish(std::make_shared<gfx::Bitmap>(next), changedRects(picture, next), i + 1);
        picture = std::move(next);
    }
    // One first frame and three more make serial 4, while the last iteration passed in is 3: the
    // two numbers run separately.
    EXPECT_EQ(feed.serial(), 4u);
    const FrameMessage caughtUp = feed.messageSince(1);
    FrameHeader header;
    ASSERT_TRUE(decodeFrame(*caughtUp, viewer, &header));
    EXPECT_FALSE(header.whole);
    EXPECT_EQ(header.serial, 4u);
    EXPECT_EQ(header.iteration, 3u);
    // The viewer's bitmap held only the first frame, so equality shows that none of the three
    // changes was lost.
    EXPECT_TRUE(std::equal(picture.data(), picture.data() + 64 * 48, viewer.data()));

    // Too far behind, or a serial this feed never gave: the whole picture again.
    for (int i = 0; i < static_cast<int>(FrameFeed::kHistory) + 2; ++i)
        feed.publish(std::make_shared<gfx::Bitmap>(picture), {}, 10);
    // The feed now stands at serial kHistory + 6, which puts serial 2 kHistory + 4 frames behind.
    // The last publishes carried no changed rectangles, yet each still took a serial.
    for (std::uint32_t stale : {2u, 1000000u}) {
        ASSERT_TRUE(decodeFrame(*feed.messageSince(stale), viewer, &header));
        EXPECT_TRUE(header.whole) << stale;
    }
}

} // namespace
} // namespace korvex::web
