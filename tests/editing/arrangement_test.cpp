#include "panel/editing/arrangement.h"

#include <gtest/gtest.h>

namespace korvex::panel::editing {
namespace {

using gfx::Rect;

TEST(Arrangement, AlignsToTheFirstRectangle) {
    const std::vector<Rect> rects{{10, 20, 50, 40}, {100, 5, 120, 85}, {0, 60, 10, 61}};
    struct Case {
        Alignment alignment;
        std::vector<Rect> expected;
    };
    const Case cases[] = {
        {Alignment::Left, {{10, 20, 50, 40}, {10, 5, 30, 85}, {10, 60, 20, 61}}},
        {Alignment::Right, {{10, 20, 50, 40}, {30, 5, 50, 85}, {40, 60, 50, 61}}},
        {Alignment::Top, {{10, 20, 50, 40}, {100, 20, 120, 100}, {0, 20, 10, 21}}},
        {Alignment::Bottom, {{10, 20, 50, 40}, {100, -40, 120, 40}, {0, 39, 10, 40}}},
        {Alignment::HorizontalCentres, {{10, 20, 50, 40}, {20, 5, 40, 85}, {25, 60, 35, 61}}},
        {Alignment::VerticalCentres, {{10, 20, 50, 40}, {100, -10, 120, 70}, {0, 30, 10, 31}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(aligned(rects, c.alignment), c.expected) << static_cast<int>(c.alignment);
}

TEST(Arrangement, DistributesEqualGapsKeepingTheEnds) {
    // Given out of order; widths 10, 30, 20, 10 over 0..200: gaps of (200 - 70) / 3.
    const std::vector<Rect> rects{{190, 0, 200, 5}, {0, 0, 10, 5}, {50, 7, 80, 9}, {60, 0, 80, 5}};
    const std::vector<Rect> out = distributed(rects, Axis::Horizontal);
    EXPECT_EQ(out[0], rects[0]);
    EXPECT_EQ(out[1], rects[1]);
    EXPECT_EQ(out[2], (Rect{54, 7, 84, 9}));   // 10 + 44
    EXPECT_EQ(out[3], (Rect{127, 0, 147, 5})); // 84 + 43
    EXPECT_EQ(distributed(std::vector<Rect>{{0, 0, 1, 1}, {9, 9, 10, 10}}, Axis::Vertical),
              (std::vector<Rect>{{0, 0, 1, 1}, {9, 9, 10, 10}}));
    const std::vector<Rect> column{{0, 0, 5, 10}, {0, 11, 5, 21}, {0, 100, 5, 110}};
    EXPECT_EQ(distributed(column, Axis::Vertical)[1], (Rect{0, 50, 5, 60})); // gaps of 40
}

TEST(Arrangement, SnapsToOtherEdgesBeforeTheGrid) {
    const std::vector<Rect> others{{100, 100, 140, 130}};
    const SnapSettings settings{.grid = 8, .tolerance = 5, .toControls = true};
    const Rect moving{0, 0, 20, 20};
    // The left edge lands 3 pixels right of the other's right edge: it snaps onto it.
    Snap s = snapMove(moving, 143, 51, others, settings);
    EXPECT_EQ(s.dx, 140);
    EXPECT_EQ(s.guideX, 140);
    EXPECT_EQ(s.dy, 48); // nothing near in y: the grid
    EXPECT_FALSE(s.guideY);
    // The bottom edge 2 above the other's top edge.
    s = snapMove(moving, 13, 78, others, settings);
    EXPECT_EQ(s.dy, 80);
    EXPECT_EQ(s.guideY, 100);
    EXPECT_EQ(s.dx, 16);
    // Centres line up too: the other's centre x is 120, ours 10 + dx.
    s = snapMove(moving, 108, 300, others, settings);
    EXPECT_EQ(s.dx, 110);
    EXPECT_EQ(s.guideX, 120);
    // No grid, no controls: the offset as given.
    s = snapMove(moving, 143, 51, others, {.grid = 0, .tolerance = 5, .toControls = false});
    EXPECT_EQ(s.dx, 143);
    EXPECT_EQ(s.dy, 51);
    // Negative positions round to the nearest grid line too.
    s = snapMove(moving, -13, -3, {}, settings);
    EXPECT_EQ(s.dx, -16);
    EXPECT_EQ(s.dy, 0);
    EXPECT_EQ(snapEdge(138, Axis::Horizontal, others, settings), 140);
    EXPECT_EQ(snapEdge(60, Axis::Vertical, others, settings), 64);
}

} // namespace
} // namespace korvex::panel::editing
