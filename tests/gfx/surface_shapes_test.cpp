/*
 * Draws on small bitmaps through a surface and then reads pixels back, comparing them with counts
 * and positions worked out by hand. Tests on the fixture start from a fresh white 64 by 64 bitmap,
 * so whatever is not white was put there by the test, and pens, brushes, clips and modes do not
 * carry over between them. Within one test they do, and later steps often draw over earlier
 * results on purpose. The last three tests build their own bitmaps to cover recording, display,
 * memory and windowed surfaces and very large coordinates.
 */
#include "surface_fixture.h"

#include "core/gfx/system_colors.h"

namespace korvex::gfx {
namespace {

using testing::SurfaceTest;

TEST_F(SurfaceTest, FillRectExcludesRightAndBottom) {
    surface.fillRect({10, 20, 30, 25}, createSolidBrush(kRed));
    EXPECT_EQ(inked(), (Rect{10, 20, 30, 25}));
    EXPECT_EQ(count(kRed), 20 * 5);
    // Reversed corners are the same rectangle; a hollow brush paints nothing.
    surface.fillRect({40, 40, 35, 35}, createSolidBrush(kBlue));
    // The corners run from 40 back to 35, which still covers 5 by 5 pixels. They lie clear of the
    // red area, whose count can therefore be checked again below.
    EXPECT_EQ(count(kBlue), 25);
    surface.fillRect({0, 0, 64, 64}, stockBrush(NULL_BRUSH));
    EXPECT_EQ(count(kRed), 100);
}

TEST_F(SurfaceTest, RectangleOutlinesWithPenInsideTheBox) {
    surface.selectPen(createPen(PS_SOLID, 1, kBlue));
    surface.selectBrush(createSolidBrush(kRed));
    surface.rectangle(10, 10, 20, 16);
    EXPECT_EQ(inked(), (Rect{10, 10, 20, 16}));
    EXPECT_EQ(at(10, 10), kBlue);
    EXPECT_EQ(at(19, 15), kBlue);
    EXPECT_EQ(at(11, 11), kRed);
    // The box is 10 by 6 pixels, and a one-pixel outline inside it leaves 8 by 4 for the brush.
    EXPECT_EQ(count(kRed), 8 * 4);
    // With the null pen the interior fills the whole box.
    surface.selectStockPen(NULL_PEN);
    surface.rectangle(30, 30, 34, 33);
    EXPECT_EQ(count(kRed, {30, 30, 34, 33}), 12);
    EXPECT_EQ(at(34, 31), kWhite);
}

TEST_F(SurfaceTest, EllipseStaysInItsBoundingBox) {
    surface.selectStockPen(BLACK_PEN);
    surface.selectBrush(createSolidBrush(kRed));
    surface.ellipse(8, 8, 40, 24);
    EXPECT_EQ(inked(), (Rect{8, 8, 40, 24}));
    EXPECT_EQ(at(24, 16), kRed);     // centre
    EXPECT_EQ(at(8, 16), Color{0});  // leftmost column is outline
    EXPECT_EQ(at(39, 15), Color{0}); // rightmost column is outline
    EXPECT_EQ(at(8, 8), kWhite);     // corners stay clear
}

// Angles are measured as in mathematics, with 0 degrees to the right and 90 at the top, although y
// grows downwards in the bitmap. A radial is given by a point it passes through.
TEST_F(SurfaceTest, PieRunsAnticlockwiseFromStartToEnd) {
    surface.selectStockPen(NULL_PEN);
    surface.selectBrush(createSolidBrush(kRed));
    const Rect box{0, 0, 64, 64};
    // From the right radial (0 degrees) to the top (90 degrees): the upper-right quarter.
    surface.pie(box, {64, 32}, {32, 0});
    EXPECT_EQ(at(48, 16), kRed);
    EXPECT_EQ(at(16, 16), kWhite);
    EXPECT_EQ(at(48, 48), kWhite);
    EXPECT_EQ(at(16, 48), kWhite);
    // Swapping the radials gives the other three quarters.
    surface.selectBrush(createSolidBrush(kBlue));
    surface.pie(box, {32, 0}, {64, 32});
    // The first quarter is still red, so the second pie took the complement and did not paint over
    // it.
    EXPECT_EQ(at(48, 16), kRed);
    EXPECT_EQ(at(16, 16), kBlue);
    EXPECT_EQ(at(48, 48), kBlue);
    EXPECT_EQ(at(16, 48), kBlue);
}

TEST_F(SurfaceTest, PieHalvesAsTheSunkenBezelUsesThem) {
    // Radials through far-away direction points, as a lamp bezel gives them.
    surface.selectStockPen(NULL_PEN);
    const Rect box{0, 0, 32, 32};
    // The points lie 24 across and 20 up or down from the centre (16, 16), about 31 pixels away
    // against a radius of 16. They are exactly opposite each other, so the two radials form one
    // straight diameter.
    const Point at220{16 - 24, 16 + 20}, at40{16 + 24, 16 - 20};
    surface.selectBrush(createSolidBrush(kRed));
    surface.pie(box, at220, at40); // lower-right half
    surface.selectBrush(createSolidBrush(kBlue));
    surface.pie(box, at40, at220); // upper-left half
    EXPECT_EQ(at(26, 26), kRed);
    EXPECT_EQ(at(5, 5), kBlue);
    // The two colours together must number as many pixels as the full ellipse, which shows that no
    // gap is left along the shared diameter and nothing spills outside.
    EXPECT_EQ(count(kRed) + count(kBlue), Region::ellipse(box).area());
}

TEST_F(SurfaceTest, ArcDrawsOnlyTheCurvedSideAnticlockwise) {
    surface.selectPen(createPen(PS_SOLID, 1, kBlue));
    surface.arc({0, 0, 64, 64}, {0, 32}, {32, 64}); // 180 -> 270 degrees: lower-left
    EXPECT_EQ(at(32, 32), kWhite);
    // The arc must put a fair number of pixels into the lower-left quarter, and none right of the
    // centre or in the upper half.
    EXPECT_GT(count(kBlue, {0, 32, 32, 64}), 20);
    EXPECT_EQ(count(kBlue, {33, 0, 64, 64}), 0);
    EXPECT_EQ(count(kBlue, {0, 0, 64, 31}), 0);
}

TEST_F(SurfaceTest, LineToLeavesTheEndPointOut) {
    surface.selectPen(createPen(PS_SOLID, 1, kRed));
    surface.moveTo(5, 5);
    surface.lineTo(15, 5);
    // Ten pixels are drawn, at x from 5 to 14. The end point becomes the current position without
    // being painted, so the next line begins with it and joined lines do not paint the corner
    // twice.
    EXPECT_EQ(count(kRed), 10);
    EXPECT_EQ(at(14, 5), kRed);
    EXPECT_EQ(at(15, 5), kWhite);
    EXPECT_EQ(surface.currentPosition(), (Point{15, 5}));
    surface.lineTo(15, 15); // continues from the current position
    EXPECT_EQ(at(15, 5), kRed);
    EXPECT_EQ(at(15, 15), kWhite);
}

TEST_F(SurfaceTest, DashedPensAndWideStyledPens) {
    surface.setBkMode(TRANSPARENT);
    surface.selectPen(createPen(PS_DOT, 1, kRed));
    surface.moveTo(0, 1);
    surface.lineTo(60, 1);
    // Sixty pixels hold ten periods of six, with three painted in each. The transparent background
    // mode leaves the gaps as they were.
    EXPECT_EQ(count(kRed), 30); // 3 on, 3 off
    EXPECT_EQ(at(3, 1), kWhite);
    // A dashed pen wider than one pixel draws solid.
    surface.selectPen(createPen(PS_DASH, 3, kBlue));
    surface.moveTo(0, 30);
    surface.lineTo(60, 30);
    // Columns near both ends are left out, so the check covers only the body of the line. Its
    // three rows are 29 to 31, centred on the given y.
    for (int x = 2; x < 58; ++x)
        ASSERT_EQ(at(x, 30), kBlue) << x;
    EXPECT_EQ(at(30, 29), kBlue);
    EXPECT_EQ(at(30, 31), kBlue);
    EXPECT_EQ(at(30, 32), kWhite);
}

// Inverting a pixel twice restores it, so a second identical run must bring back the starting
// picture. This holds only if each shape touches the same pixels both times, whatever colours it
// finds there.
TEST_F(SurfaceTest, RasterOpNotIsItsOwnInverse) {
    surface.fillRect({0, 0, 32, 64}, createSolidBrush(0x00336699));
    const Bitmap before = bitmap;
    surface.setROP2(R2_NOT);
    surface.selectBrush(createSolidBrush(kRed));
    // The shapes overlap, so some pixels are flipped several times in one run. Two runs still make
    // an even number of flips.
    auto drawAll = [&] {
        surface.moveTo(0, 0);
        surface.lineTo(63, 40);
        surface.rectangle(5, 5, 50, 30);
        surface.ellipse(10, 10, 60, 60);
        const Point tri[] = {{1, 60}, {30, 2}, {60, 60}};
        surface.polygon(tri);
    };
    drawAll();
    // Only the start of the line touches this pixel, so after one run it is flipped once, from
    // 0x336699 to 0xcc9966.
    EXPECT_EQ(at(0, 0), Color{0x00ffffff ^ 0x00336699} & 0xffffff);
    drawAll();
    // The raw pixel values are compared, so the byte that holds no colour must come back as well.
    EXPECT_EQ(std::vector<Pixel>(bitmap.data(), bitmap.data() + 64 * 64),
              std::vector<Pixel>(before.data(), before.data() + 64 * 64));
}

// Fills, lines, single pixels and blits go through the same clip in turn. Each step draws beyond
// the 10 by 10 region, so anything leaking out would show.
TEST_F(SurfaceTest, ClipRegionLimitsEveryOperation) {
    const Region clip = Region::rect({10, 10, 20, 20});
    surface.selectClipRegion(clip);
    surface.fillRect({0, 0, 64, 64}, createSolidBrush(kRed));
    EXPECT_EQ(inked(), (Rect{10, 10, 20, 20}));
    surface.selectPen(createPen(PS_SOLID, 1, kBlue));
    surface.moveTo(0, 15);
    surface.lineTo(64, 15);
    EXPECT_EQ(count(kBlue), 10);
    // A pixel outside the clip is left alone, and the call returns 0 instead of the colour asked
    // for.
    EXPECT_EQ(surface.setPixel(40, 40, kBlue), Color{0});
    EXPECT_EQ(at(40, 40), kWhite);
    Bitmap other(64, 64, 0xff00ff00u);
    Surface source(other);
    surface.bitBlt(0, 0, 64, 64, source, 0, 0);
    // The source is entirely green, yet the inked box has not grown: the blit changed only the
    // clipped square.
    EXPECT_EQ(inked(), (Rect{10, 10, 20, 20}));
    EXPECT_EQ(at(15, 15), Color{0x0000ff00});
    // The clip stays until replaced; null removes it.
    surface.selectClipRegion(nullptr);
    surface.setPixel(40, 40, kBlue);
    EXPECT_EQ(at(40, 40), kBlue);
}

TEST_F(SurfaceTest, ExcludeAndIntersectClipRect) {
    // No clip is selected yet, so excluding starts from the whole surface and leaves the right
    // half. Intersecting with the top half then leaves the upper-right quarter.
    surface.excludeClipRect({0, 0, 32, 64});
    surface.intersectClipRect({0, 0, 64, 32});
    surface.fillRect({0, 0, 64, 64}, createSolidBrush(kRed));
    EXPECT_EQ(inked(), (Rect{32, 0, 64, 32}));
    EXPECT_EQ(surface.clipBox(), (Rect{32, 0, 64, 32}));
}

TEST_F(SurfaceTest, SaveAndRestoreState) {
    surface.selectPen(createPen(PS_SOLID, 1, kRed));
    // The returned level names this saved state. Restoring to it also discards the second save
    // made below, which is why nothing is left for the last call to restore.
    const int level = surface.save();
    EXPECT_EQ(level, 1);
    surface.selectPen(createPen(PS_SOLID, 1, kBlue));
    surface.setROP2(R2_NOT);
    surface.selectClipRegion(Region::rect({0, 0, 1, 1}));
    surface.save();
    EXPECT_TRUE(surface.restore(level));
    EXPECT_EQ(surface.pen().color, kRed);
    EXPECT_EQ(surface.rop2(), R2_COPYPEN);
    // No clip was set when the state was saved, so restoring removes the clip instead of widening
    // it.
    EXPECT_FALSE(surface.clipRegion().has_value());
    EXPECT_FALSE(surface.restore(-1)); // nothing left
}

// Returning the old object lets a caller put it back later. The first calls also pin down what a
// new surface starts with: the black stock pen and the white stock brush.
TEST_F(SurfaceTest, SelectReturnsThePreviousObject) {
    const Pen red = createPen(PS_SOLID, 2, kRed);
    EXPECT_EQ(surface.selectPen(red), stockPen(BLACK_PEN));
    EXPECT_EQ(surface.selectStockPen(NULL_PEN), red);
    EXPECT_EQ(surface.selectBrush(stockBrush(GRAY_BRUSH)), stockBrush(WHITE_BRUSH));
    EXPECT_EQ(surface.selectBrush(stockBrush(BLACK_BRUSH)).color, Color{0x808080});
    const FontPtr big = Font::create(FontDescription{"Arial", 20.0});
    const FontPtr original = surface.selectFont(big);
    EXPECT_EQ(surface.selectFont(original), big);
}

TEST_F(SurfaceTest, PolygonOutlineWithWindingFill) {
    surface.setPolyFillMode(WINDING);
    surface.selectStockPen(NULL_PEN);
    surface.selectBrush(createSolidBrush(kRed));
    // The edges cross so that the centre is wound round twice, as WINDING requires to fill it and
    // ALTERNATE to leave it out.
    const Point star[] = {{32, 0}, {51, 60}, {1, 23}, {63, 23}, {13, 60}};
    surface.polygon(star);
    EXPECT_EQ(at(32, 32), kRed);
    surface.setPolyFillMode(ALTERNATE);
    surface.selectBrush(createSolidBrush(kBlue));
    surface.polygon(star);
    // Red here is left over from the first polygon: the blue one covers the points of the star but
    // skips the centre.
    EXPECT_EQ(at(32, 32), kRed); // the centre is not filled under ALTERNATE
    EXPECT_EQ(at(32, 8), kBlue);
}

TEST_F(SurfaceTest, RegionsFillAndPaint) {
    const Region ring = Region::ellipse({0, 0, 40, 40}).subtract(Region::ellipse({10, 10, 30, 30}));
    // One call takes its brush as an argument, while the other further down uses the brush
    // selected on the surface.
    surface.fillRegion(ring, createSolidBrush(kRed));
    EXPECT_EQ(at(20, 20), kWhite);
    EXPECT_EQ(at(20, 5), kRed);
    surface.selectBrush(createSolidBrush(kBlue));
    surface.paintRegion(ring.offset(20, 20));
    EXPECT_EQ(at(40, 25), kBlue);
    // The second ring paints over part of the first, and those shared pixels count once, as blue.
    // Hence twice the ring's area less the overlap.
    EXPECT_EQ(count(kRed) + count(kBlue),
              ring.area() * 2 - ring.intersect(ring.offset(20, 20)).area());
}

TEST_F(SurfaceTest, FocusRectIsDottedAndItsOwnInverse) {
    surface.fillRect({0, 0, 64, 64}, createSolidBrush(0x00c0c0c0));
    const Bitmap before = bitmap;
    surface.drawFocusRect({4, 4, 20, 12});
    // Each channel of 0xc0 is inverted to 0xff - 0xc0 = 0x3f.
    const Color inverted = 0x003f3f3f;
    EXPECT_EQ(at(4, 4), inverted);
    EXPECT_EQ(at(5, 4), Color{0xc0c0c0});
    EXPECT_EQ(at(6, 4), inverted);
    EXPECT_EQ(at(10, 8), Color{0xc0c0c0}); // interior untouched
    // A frame of 16 by 8 pixels has 2 * (16 + 8) - 4 = 44 pixels, and every second one is
    // inverted. Drawing the same frame again flips those same pixels back.
    EXPECT_EQ(count(inverted), 22);        // half of the 44-pixel frame
    surface.drawFocusRect({4, 4, 20, 12});
    EXPECT_EQ(std::vector<Pixel>(bitmap.data(), bitmap.data() + 64 * 64),
              std::vector<Pixel>(before.data(), before.data() + 64 * 64));
}

// An edge is two nested one-pixel frames, each with one colour for its left and top and another
// for its right and bottom. The table lists the four colours expected for each style.
TEST_F(SurfaceTest, DrawEdgeUsesTheSchemeColours) {
    struct Case {
        unsigned edge;
        Color outerTopLeft, outerBottomRight, innerTopLeft, innerBottomRight;
    };
    const Case cases[] = {
        {EDGE_RAISED, 0xc0c0c0, 0x000000, 0xffffff, 0x808080},
        {EDGE_SUNKEN, 0x808080, 0xffffff, 0x000000, 0xc0c0c0},
        {EDGE_ETCHED, 0x808080, 0xffffff, 0xffffff, 0x808080},
        {EDGE_BUMP, 0xc0c0c0, 0x000000, 0x000000, 0xc0c0c0},
    };
    for (const Case& c : cases) {
        // The red ground lets the last two checks of the loop show that neither the interior nor
        // the pixels outside the rectangle are touched.
        surface.fillRect({0, 0, 64, 64}, createSolidBrush(kRed));
        Rect r{10, 10, 30, 30};
        surface.drawEdge(r, c.edge, BF_RECT | BF_ADJUST);
        // BF_ADJUST shrinks the caller's rectangle to what is left inside, two pixels on each
        // side, so the variable has to be set again on every pass.
        EXPECT_EQ(r, (Rect{12, 12, 28, 28})) << c.edge;
        EXPECT_EQ(at(10, 20), c.outerTopLeft) << c.edge;
        EXPECT_EQ(at(20, 10), c.outerTopLeft) << c.edge;
        EXPECT_EQ(at(29, 20), c.outerBottomRight) << c.edge;
        EXPECT_EQ(at(20, 29), c.outerBottomRight) << c.edge;
        EXPECT_EQ(at(29, 10), c.outerBottomRight) << c.edge; // the dark side owns the corner
        EXPECT_EQ(at(11, 20), c.innerTopLeft) << c.edge;
        EXPECT_EQ(at(28, 20), c.innerBottomRight) << c.edge;
        EXPECT_EQ(at(20, 20), kRed) << c.edge;
        EXPECT_EQ(at(30, 20), kRed) << c.edge;
    }
    // One side only, following a changed scheme.
    setSysColor(COLOR_3DLIGHT, 0x00123456);
    surface.fillRect({0, 0, 64, 64}, createSolidBrush(kRed));
    surface.drawEdge(Rect{10, 10, 30, 30}, BDR_RAISEDOUTER, BF_LEFT);
    EXPECT_EQ(at(10, 15), Color{0x123456});
    EXPECT_EQ(at(15, 10), kRed);
    resetSysColors();
}

TEST_F(SurfaceTest, BitBltAndStretchBlt) {
    Bitmap small(4, 2, 0xff000000u);
    Surface source(small);
    source.setPixel(0, 0, kRed);
    source.setPixel(3, 1, kBlue);
    surface.bitBlt(10, 10, 4, 2, source, 0, 0);
    EXPECT_EQ(at(10, 10), kRed);
    EXPECT_EQ(at(13, 11), kBlue);
    EXPECT_EQ(at(14, 11), kWhite);
    surface.stretchBlt(20, 20, 8, 4, source, 0, 0, 4, 2);
    // Doubling both sizes turns a pixel into a 2 by 2 block. The blue one at (3, 1) lands at (20 +
    // 3 * 2, 20 + 1 * 2), which is (26, 22).
    EXPECT_EQ(count(kRed, {20, 20, 22, 22}), 4);
    EXPECT_EQ(count(kBlue, {26, 22, 28, 24}), 4);
    EXPECT_EQ(at(28, 22), kWhite);
    // Overlapping copy within one surface reads the source before writing.
    surface.fillRect({0, 0, 64, 64}, createSolidBrush(kWhite));
    // Each pixel gets a different shade, from 0 to 210 in steps of 30, so a wrongly copied one can
    // be told from its neighbours.
    for (int x = 0; x < 8; ++x)
        surface.setPixel(x, 0, rgb(x * 30, 0, 0));
    // The ranges overlap by six pixels. Copying left to right in place would overwrite x = 2
    // before it was read, and the first two shades would repeat along the row.
    surface.bitBlt(2, 0, 8, 1, surface, 0, 0);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(at(x + 2, 0), rgb(x * 30, 0, 0)) << x;
}

TEST(SurfaceKinds, RecordingTargetRefusesCompatibleSurfacesSoCallersFallBack) {
    Bitmap canvas(16, 16, 0xffffffffu);
    auto recording = Surface::createRecording(canvas);
    EXPECT_TRUE(recording->isMetafile());
    // A null result is the sign on which a caller has to get its memory surface elsewhere.
    EXPECT_EQ(recording->createCompatible(), nullptr);
    // The paint-frame fallback: a display surface gives the memory surface.
    auto display = Surface::createDisplay();
    auto memory = display->createCompatible();
    ASSERT_NE(memory, nullptr);
    // Until a bitmap is selected there is nothing to draw on, and drawing reports failure.
    EXPECT_FALSE(memory->fillRect({0, 0, 4, 4}, stockBrush(BLACK_BRUSH))); // no bitmap yet
    Bitmap offscreen(16, 16);
    memory->selectBitmap(&offscreen);
    memory->fillRect({0, 0, 16, 16}, createSolidBrush(0x000000ff));
    // The recording surface still accepts a blit from a memory surface made by the display, and
    // the pixels reach its canvas.
    EXPECT_TRUE(recording->bitBlt(0, 0, 16, 16, *memory, 0, 0));
    EXPECT_EQ(canvas.colorAt(8, 8), Color{0x0000ff});
}

// The surface has its own origin: local (0, 0) is screen pixel (10, 10), and the last visible
// pixel, (19, 9), is screen pixel (29, 19). The fill is larger than the viewport on all sides, so
// its edges test the cut.
TEST(SurfaceKinds, WindowSurfaceDrawsOnlyInItsViewport) {
    Bitmap screen(40, 40, 0xffffffffu);
    Surface window(screen, Rect{10, 10, 30, 20});
    EXPECT_EQ(window.size(), (Size{20, 10}));
    window.fillRect({-5, -5, 100, 100}, createSolidBrush(0x000000ff));
    EXPECT_EQ(screen.colorAt(10, 10), Color{0xff});
    EXPECT_EQ(screen.colorAt(29, 19), Color{0xff});
    EXPECT_EQ(screen.colorAt(30, 19), Color{0xffffff});
    EXPECT_EQ(screen.colorAt(9, 10), Color{0xffffff});
    EXPECT_EQ(window.getPixel(0, 0), Color{0xff});
    // The local x of 20 is just past the width. Reading there gives a value with all bits set,
    // which differs from white, 0x00ffffff.
    EXPECT_EQ(window.getPixel(20, 0), Color{0xffffffff});
}

// The shapes span 200 million rows while the bitmap has 8, so the drawing has to be cut to the
// visible rows before any are walked. Squares of such coordinates, around 10 to the power 16, also
// need more than 32 bits.
TEST(SurfaceKinds, HugeCoordinatesCostOnlyVisiblePixels) {
    Bitmap b(8, 8, 0xffffffffu);
    Surface s(b);
    s.selectBrush(createSolidBrush(0));
    s.ellipse(-100000000, -100000000, 100000000, 100000000);
    s.rectangle(-100000000, -100000000, 100000000, 100000000);
    // The triangle surrounds the origin by a wide margin, so it covers the whole bitmap, as the
    // two shapes before it do.
    const Point big[] = {{-100000000, -100000000}, {100000000, 0}, {0, 100000000}};
    s.polygon(big);
    EXPECT_EQ(b.colorAt(4, 4), Color{0});
}

} // namespace
} // namespace korvex::gfx
