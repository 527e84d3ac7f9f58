// Renders one picture of every primitive, and text at several sizes, to gfx-primitives.png in
// the build folder for a person to look at; the checks confirm the file holds the picture.

#include "surface_fixture.h"

#include "core/gfx/system_colors.h"

#include <cmath>

namespace korvex::gfx {
namespace {

// The sunken round lamp, drawn the way the lamp control builds it from pies and regions.
void drawLamp(Surface& s, const Rect& r, Color lamp) {
    // The bezel is at least 2 pixels wide and otherwise a sixteenth of the side, so a 64-pixel
    // lamp gets 4 and a 32-pixel lamp gets 2.
    const int side = r.width();
    const int t = side / 16 <= 2 ? 2 : side / 16;
    const Rect inner = r.inflate(-t, -t);
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    // Gives a point one full side away from the centre, well outside the circle, since a pie takes
    // only a direction from it. The sine is subtracted because y grows downwards: for the 64-pixel
    // lamp centred on (232, 207), 220 degrees gives (183, 248), down and to the left.
    auto direction = [&](double degrees) {
        const double a = degrees * 3.14159265358979 / 180.0;
        return Point{cx + static_cast<int>(std::cos(a) * side),
                     cy - static_cast<int>(std::sin(a) * side)};
    };
    // Without a pen the two half pies meet with no outline between them. This pen and the last
    // brush stay selected after the function returns, because the save comes later.
    s.selectStockPen(NULL_PEN);
    s.selectBrush(createSolidBrush(0x00e0e0e0));
    // Pies run anticlockwise, so 220 to 40 degrees passes through the bottom and the right and
    // makes the light lower-right half. The swapped call below makes the dark upper-left half.
    s.pie(r, direction(220), direction(40));
    s.selectBrush(createSolidBrush(0x00a0a0a0));
    s.pie(r, direction(40), direction(220));
    const int k = side / 15 <= 2 ? 2 : side / 15;
    // Intersecting the inner ellipse with a copy moved up and left by k cuts a crescent off its
    // lower-right side, and that crescent is painted as the shadow.
    const Region body0 = Region::ellipse(inner).intersect(Region::ellipse(inner.offset(-k, -k)));
    s.fillRegion(Region::ellipse(inner).subtract(body0),
                 createSolidBrush(0x00000080 - 0x40 + 0x00));
    const int m = std::max(1, side / 6);
    const Rect h = inner.inflate(-m, -m);
    // The same trick the other way round: taking away a copy moved down and right by m leaves a
    // crescent on the upper left, which becomes the highlight.
    const Region highlight =
        Region::ellipse(h).subtract(Region::ellipse(h).intersect(Region::ellipse(h.offset(m, m))));
    s.fillRegion(highlight, createSolidBrush(sysColor(COLOR_BTNHIGHLIGHT)));
    // The highlight is already painted, so it is cut out of the body. Clipping to the body also
    // keeps the text from running over it.
    const Region body = body0.subtract(highlight);
    s.save();
    s.selectClipRegion(body);
    s.fillRegion(body, createSolidBrush(lamp));
    s.setBkMode(TRANSPARENT);
    s.setTextColor(0x00ffffff);
    s.drawText("ON", inner, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    s.restore();
}

// The primitives are laid out side by side, so a later one does not hide the points that are read
// back at the end. State such as the raster operation and the clip is put back after use, because
// everything is drawn through one surface.
TEST(Picture, EveryPrimitiveRendersToPng) {
    Bitmap b(480, 360, toPixel(sysColor(COLOR_BTNFACE)));
    Surface s(b);
    s.setBkMode(TRANSPARENT);

    s.fillRect({10, 10, 70, 50}, createSolidBrush(rgb(200, 30, 30)));
    s.frameRect({80, 10, 140, 50}, stockBrush(BLACK_BRUSH));
    s.selectPen(createPen(PS_SOLID, 3, rgb(0, 0, 160)));
    s.selectBrush(createSolidBrush(rgb(250, 220, 80)));
    s.rectangle(150, 10, 210, 50);
    s.selectPen(createPen(PS_SOLID, 1, 0));
    s.ellipse(220, 10, 300, 50);
    // From the right radial to the top one is the upper-right quarter. Swapping the two points
    // below gives the remaining three quarters in another colour.
    s.pie({310, 10, 370, 70}, {370, 40}, {340, 10});
    s.selectBrush(createSolidBrush(rgb(60, 160, 60)));
    s.pie({310, 10, 370, 70}, {340, 10}, {370, 40});
    s.arc({380, 10, 460, 70}, {460, 40}, {380, 40});

    const int styles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT};
    for (int i = 0; i < 5; ++i) {
        s.selectPen(createPen(styles[i], 1, 0));
        s.moveTo(10, 80 + i * 6);
        s.lineTo(200, 80 + i * 6);
    }
    s.selectPen(createPen(PS_SOLID, 5, rgb(120, 0, 120)));
    s.moveTo(220, 80);
    s.lineTo(300, 110);
    s.selectPen(createPen(PS_SOLID, 1, 0));
    // The vertices are joined across the star, so the edges wind twice round the centre. The
    // second star is the same shape 90 pixels to the right, and only the fill mode decides whether
    // its centre is painted.
    const Point star[] = {{350, 75}, {378, 160}, {306, 107}, {394, 107}, {322, 160}};
    s.setPolyFillMode(WINDING);
    s.selectBrush(createSolidBrush(rgb(80, 120, 220)));
    s.polygon(star);
    const Point star2[] = {{440, 75}, {468, 160}, {396, 107}, {484, 107}, {412, 160}};
    s.setPolyFillMode(ALTERNATE);
    s.polygon(star2);

    Rect edge{10, 120, 70, 160};
    s.drawEdge(edge, EDGE_RAISED, BF_RECT);
    s.drawEdge(Rect{80, 120, 140, 160}, EDGE_SUNKEN, BF_RECT);
    s.drawEdge(Rect{150, 120, 210, 160}, EDGE_ETCHED, BF_RECT);
    s.drawEdge(Rect{220, 120, 280, 160}, EDGE_BUMP, BF_RECT);
    s.drawFocusRect({225, 125, 275, 155});

    const Region ring =
        Region::ellipse({10, 170, 90, 250}).subtract(Region::ellipse({30, 190, 70, 230}));
    s.fillRegion(ring, createSolidBrush(rgb(0, 128, 128)));
    // DT_NOCLIP stops the text from being clipped to its own rectangle, which leaves the
    // elliptical clip region to cut it. The restore then drops that clip for the drawing that
    // follows.
    s.save();
    s.selectClipRegion(Region::ellipse({100, 170, 180, 250}));
    s.fillRect({100, 170, 180, 250}, createSolidBrush(rgb(255, 255, 255)));
    s.setTextColor(rgb(200, 0, 0));
    s.drawText("Clipped text is clipped by the ellipse", Rect{100, 170, 180, 250},
               DT_WORDBREAK | DT_NOCLIP);
    s.restore();
    // R2_NOT inverts what lies under the line, so it shows across both the ring and the white
    // disc. R2_COPYPEN has to come back before the lamps are drawn, or their pies would invert
    // too.
    s.setROP2(R2_NOT);
    s.selectPen(createPen(PS_SOLID, 1, 0));
    s.moveTo(0, 200);
    s.lineTo(200, 200);
    s.setROP2(R2_COPYPEN);

    drawLamp(s, {200, 175, 264, 239}, rgb(255, 0, 0));
    drawLamp(s, {270, 175, 302, 207}, rgb(128, 0, 0));

    Bitmap small(4, 4, 0xff000000u);
    Surface sm(small);
    sm.setPixel(0, 0, rgb(255, 0, 0));
    sm.setPixel(3, 3, rgb(0, 0, 255));
    // Scaling 4 by 4 pixels to 40 by 40 turns a source pixel into a 10 by 10 block, so red lands
    // in the top left corner and blue in the bottom right.
    s.stretchBlt(320, 175, 40, 40, sm, 0, 0, 4, 4);
    // Source and destination are the same surface: this copies the red rectangle drawn first.
    s.bitBlt(370, 175, 60, 40, s, 10, 10);

    s.setTextColor(0);
    int y = 260;
    for (double pt : {6.0, 8.0, 10.0, 14.0, 20.0}) {
        s.selectFont(Font::create(FontDescription{"Arial", pt}));
        s.textOut(10, y, "Korvex 0123456789 \xc3\xa9\xc3\xbc\xe2\x82\xac");
        // Moving down by the height of the font just selected keeps the growing sizes from
        // overlapping.
        y += s.getTextMetrics().height;
    }
    FontDescription styled{"Arial", 12.0, 700};
    styled.italic = true;
    styled.underline = true;
    s.selectFont(Font::create(styled));
    s.textOut(300, 260, "Bold italic");
    FontDescription struck{"Arial", 12.0};
    struck.strikethrough = true;
    s.selectFont(Font::create(struck));
    // An opaque background makes the yellow show behind the struck-out text.
    s.setBkMode(OPAQUE);
    s.setBkColor(rgb(255, 255, 0));
    s.textOut(300, 285, "Struck out");

    const std::string path = testing::outputPath("gfx-primitives.png");
    // These two checks are fatal because the colour checks below need a decoded bitmap to read.
    ASSERT_TRUE(writePng(b, path));
    const std::optional<Bitmap> back = readPng(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->colorAt(40, 30), rgb(200, 30, 30));
    EXPECT_EQ(back->colorAt(350, 120), rgb(80, 120, 220));       // winding star centre
    EXPECT_EQ(back->colorAt(440, 120), sysColor(COLOR_BTNFACE)); // alternate star centre
}

} // namespace
} // namespace korvex::gfx
