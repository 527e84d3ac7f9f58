/*
 * Draws a property page, or a whole frame with tabs and buttons, into a bitmap. Boxes in dialog
 * units are first turned into pixels by dialogToPixels; drawField then chooses the drawing by the
 * field's kind and takes text positions from captionPlace and entryPlace. For a frame, frameLayout
 * works out the rectangles without drawing, and renderFrame paints to them from back to front.
 * Nothing is kept between calls.
 */
#include "pages/page_renderer.h"

#include "core/gfx/font.h"
#include "core/gfx/system_colors.h"
#include "pages/property_frame.h"
#include "pages/property_page.h"

#include <algorithm>

namespace korvex::pages {

using namespace gfx;

namespace {

// A horizontal dialog unit is a quarter of kBaseX and a vertical one an eighth of kBaseY, so 100
// by 40 units make 150 by 65 pixels.
constexpr int kBaseX = 6;
constexpr int kBaseY = 13;
constexpr int kGroupTextHeight = 13;
constexpr int kCheckBoxSide = 13;

// A drop-down list's well while it is closed: one line high.
Rect closedWell(const Rect& r) {
    // The field's own bottom is ignored; 12 dialog units give 12 * 13 / 8 = 19 pixels whatever the
    // height of the box.
    return Rect{r.left, r.top, r.right, r.top + 12 * kBaseY / 8};
}

// The colour swatch in the right part of a colour button.
Rect swatchOf(const Rect& button) {
    // The swatch is twice as wide as high with a margin of 4 pixels: a button 23 pixels high gets
    // one of 30 by 15.
    const int side = button.height() - 8;
    return Rect{button.right - 4 - side * 2, button.top + 4, button.right - 4, button.bottom - 4};
}

Brush brushOf(int index) {
    return createSolidBrush(sysColor(index));
}

void drawLabel(Surface& s, std::string_view text, Rect r, unsigned flags, bool enabled) {
    // Transparent text leaves the face or well painted before it in place, so the background must
    // be drawn first.
    s.setBkMode(TRANSPARENT);
    s.setTextColor(sysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    s.drawText(text, r, flags);
}

void drawWell(Surface& s, const Rect& r, bool enabled) {
    s.fillRect(r, brushOf(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    s.drawEdge(r, EDGE_SUNKEN, BF_RECT);
}

void drawDropButton(Surface& s, const Rect& well) {
    // A square that stays clear of the well's sunken edge by two pixels: 15 by 15 in a well 19
    // high.
    const int side = well.height() - 4;
    Rect button{well.right - 2 - side, well.top + 2, well.right - 2, well.bottom - 2};
    s.fillRect(button, brushOf(COLOR_BTNFACE));
    s.drawEdge(button, EDGE_RAISED, BF_RECT);
    const int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2;
    const Point arrow[] = {{cx - 3, cy - 1}, {cx + 4, cy - 1}, {cx, cy + 3}};
    s.selectPen(Pen{PS_SOLID, 1, sysColor(COLOR_BTNTEXT)});
    s.selectBrush(createSolidBrush(sysColor(COLOR_BTNTEXT)));
    s.polygon(arrow);
}

void drawStyledLine(Surface& s, const Rect& r, int style) {
    // The style goes to the pen unchanged, so it must be a pen style number; PS_NULL leaves the
    // entry blank.
    s.selectPen(Pen{style, 1, rgb(0, 0, 0)});
    const int y = (r.top + r.bottom) / 2;
    s.moveTo(r.left + 4, y);
    s.lineTo(r.right - 4, y);
}

void drawCheck(Surface& s, const PageField& f, const Rect& r) {
    // Centres the box in the field's height: in a field 20 pixels high it starts 3 pixels down.
    const int top = r.top + (r.height() - kCheckBoxSide) / 2;
    Rect box{r.left, top, r.left + kCheckBoxSide, top + kCheckBoxSide};
    drawWell(s, box, f.enabled);
    // The undecided state shows the tick as well, but in grey, and it takes precedence over
    // checked in the choice of colour.
    if (f.checked || f.indeterminate) {
        s.selectPen(
            Pen{PS_SOLID, 2, sysColor(f.indeterminate ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT)});
        s.moveTo(box.left + 3, box.top + 6);
        s.lineTo(box.left + 5, box.top + 9);
        s.lineTo(box.left + 10, box.top + 3);
    }
    const CaptionPlace place = captionPlace(f, r);
    drawLabel(s, f.caption, place.box, place.flags, f.enabled);
}

void drawButtonFace(Surface& s, const Rect& r) {
    s.fillRect(r, brushOf(COLOR_BTNFACE));
    s.drawEdge(r, EDGE_RAISED, BF_RECT);
}

void drawColorButton(Surface& s, const PageField& f, const Rect& r) {
    drawButtonFace(s, r);
    const Rect swatch = swatchOf(r);
    const CaptionPlace place = captionPlace(f, r);
    drawLabel(s, f.caption, place.box, place.flags, f.enabled);
    s.fillRect(swatch, createSolidBrush(f.color));
    s.drawEdge(swatch, EDGE_SUNKEN, BF_RECT);
}

void drawListView(Surface& s, const PageField& f, const Rect& r) {
    drawWell(s, r, f.enabled);
    // Keeps headers and cells off the two-pixel sunken edge of the well.
    const Rect inner = r.inflate(-2, -2);
    const int rowHeight = 15;
    // The lower bound of 1 avoids a division by zero in a list without columns. The remainder
    // stays unused at the right: 200 pixels for 3 columns give 66 each and leave 2.
    const int columnWidth = inner.width() / std::max<int>(1, static_cast<int>(f.columns.size()));
    for (std::size_t c = 0; c < f.columns.size(); ++c) {
        Rect header{inner.left + static_cast<int>(c) * columnWidth, inner.top,
                    inner.left + static_cast<int>(c + 1) * columnWidth, inner.top + rowHeight};
        drawButtonFace(s, header);
        drawLabel(s, f.columns[c], header.inflate(-3, 0),
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, true);
    }
    int y = inner.top + rowHeight;
    // Only rows that fit whole are drawn. With an inner height of 100, the header takes 15 and
    // five rows follow; a sixth would end at 105.
    for (std::size_t row = 0; row < f.rows.size() && y + rowHeight <= inner.bottom; ++row) {
        // Stops at the shorter of the row and the column list, so rows of uneven length are
        // accepted.
        for (std::size_t c = 0; c < f.rows[row].size() && c < f.columns.size(); ++c) {
            Rect cell{inner.left + static_cast<int>(c) * columnWidth + 3, y,
                      inner.left + static_cast<int>(c + 1) * columnWidth - 3, y + rowHeight};
            // "MajorTick" is right-aligned; the others left.
            drawLabel(s, f.rows[row][c], cell,
                      (c == 1 ? DT_RIGHT : DT_LEFT) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX,
                      f.enabled);
        }
        y += rowHeight;
    }
}

void drawField(Surface& s, const PageField& f, const Rect& r) {
    // A selection outside the entries, including -1 for none, shows as empty text instead of
    // reading past the list.
    const std::string selected =
        f.selection >= 0 && f.selection < static_cast<int>(f.entries.size())
            ? f.entries[static_cast<std::size_t>(f.selection)]
            : std::string();
    switch (f.kind) {
    case FieldKind::Static: {
        const CaptionPlace place = captionPlace(f, r);
        drawLabel(s, f.text, place.box, place.flags, f.enabled);
        break;
    }
    case FieldKind::Group: {
        // The top edge is lowered by half the caption's height, 6 pixels, so that the line runs
        // through the middle of the text.
        s.drawEdge(Rect{r.left, r.top + kGroupTextHeight / 2, r.right, r.bottom}, EDGE_ETCHED,
                   BF_RECT);
        const CaptionPlace place = captionPlace(f, r);
        Rect caption = place.box;
        // DT_CALCRECT draws nothing and only fits the rectangle to the text; the fill below then
        // blanks the edge there, and the caption must come after that fill.
        s.drawText(f.text, caption, DT_CALCRECT | place.flags);
        // The edge stops two pixels either side of the caption.
        s.fillRect(Rect{caption.left - 2, caption.top, caption.right + 2, caption.bottom},
                   brushOf(COLOR_BTNFACE));
        drawLabel(s, f.text, place.box, place.flags, f.enabled);
        break;
    }
    case FieldKind::Edit:
        drawWell(s, r, f.enabled);
        drawLabel(s, f.text, r.inflate(-4, 0), DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX,
                  f.enabled);
        break;
    case FieldKind::Check:
        drawCheck(s, f, r);
        break;
    case FieldKind::DropList:
    case FieldKind::DropEdit:
    case FieldKind::LineStyleList: {
        const Rect well = closedWell(r);
        drawWell(s, well, f.enabled);
        drawDropButton(s, well);
        // An editable list shows its own text, which need not match an entry. A line style list
        // without a selection falls back to PS_NULL and shows no line.
        const CaptionPlace place = entryPlace(f, r);
        if (f.kind == FieldKind::LineStyleList)
            drawStyledLine(s, place.box, f.selectedData() < 0 ? PS_NULL : f.selectedData());
        else
            drawLabel(s, f.kind == FieldKind::DropEdit ? f.text : selected, place.box, place.flags,
                      f.enabled);
        break;
    }
    case FieldKind::ListBox: {
        drawWell(s, r, f.enabled);
        int y = r.top + 2;
        // Entries start at the first one, without scrolling, and a line that would not fit whole
        // above the lower edge is left out.
        for (std::size_t i = 0; i < f.entries.size() && y + 13 <= r.bottom - 2; ++i, y += 13) {
            Rect line{r.left + 2, y, r.right - 2, y + 13};
            const bool isSelected = static_cast<int>(i) == f.selection;
            if (isSelected) s.fillRect(line, brushOf(COLOR_HIGHLIGHT));
            s.setBkMode(TRANSPARENT);
            s.setTextColor(sysColor(isSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
            // entryPlace gives the rectangle of the first line; the offset moves it down to line
            // y, by 0, 13, 26 and so on.
            const CaptionPlace place = entryPlace(f, r);
            s.drawText(f.entries[i], place.box.offset(0, y - place.box.top), place.flags);
        }
        break;
    }
    case FieldKind::Button:
    case FieldKind::FontButton: {
        drawButtonFace(s, r);
        const CaptionPlace place = captionPlace(f, r);
        drawLabel(s, f.caption, place.box, place.flags, f.enabled);
        break;
    }
    case FieldKind::ColorButton:
        drawColorButton(s, f, r);
        break;
    case FieldKind::Spin: {
        // The halves share the middle line; with an odd height the lower one is a pixel taller,
        // such as 7 and 8 of 15.
        const int mid = (r.top + r.bottom) / 2;
        drawButtonFace(s, Rect{r.left, r.top, r.right, mid});
        drawButtonFace(s, Rect{r.left, mid, r.right, r.bottom});
        break;
    }
    case FieldKind::ListView:
        drawListView(s, f, r);
        break;
    }
}

} // namespace

Rect dialogToPixels(const Rect& box) {
    // Each edge is scaled and cut to whole pixels by itself, so boxes that touch in dialog units
    // still touch. Widths may differ by a pixel for that reason: 0 to 5 becomes 0 to 7, but 1 to 6
    // becomes 1 to 9.
    return Rect{box.left * kBaseX / 4, box.top * kBaseY / 8, box.right * kBaseX / 4,
                box.bottom * kBaseY / 8};
}

Size dialogToPixels(Size size) {
    return Size{size.cx * kBaseX / 4, size.cy * kBaseY / 8};
}

CaptionPlace entryPlace(const PageField& f, const Rect& r) {
    // DT_NOPREFIX shows an ampersand in an entry as it stands; the captions in captionPlace leave
    // the flag out, so there it marks the access key.
    constexpr unsigned kEntry = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    switch (f.kind) {
    case FieldKind::DropList:
    case FieldKind::DropEdit:
    case FieldKind::LineStyleList: {
        const Rect well = closedWell(r);
        // Taking the well's height off the right side keeps the text clear of the square drop
        // button.
        return {Rect{well.left + 4, well.top, well.right - well.height(), well.bottom}, kEntry};
    }
    case FieldKind::ListBox:
        return {Rect{r.left + 4, r.top + 2, r.right - 4, r.top + 15}, kEntry};
    default:
        return {};
    }
}

CaptionPlace captionPlace(const PageField& f, const Rect& r) {
    constexpr unsigned kOneLine = DT_VCENTER | DT_SINGLELINE;
    switch (f.kind) {
    case FieldKind::Static:
        return {r, DT_LEFT | DT_WORDBREAK};
    case FieldKind::Group:
        return {Rect{r.left + 8, r.top, r.right - 8, r.top + kGroupTextHeight},
                DT_LEFT | DT_SINGLELINE};
    case FieldKind::Check:
        return {Rect{r.left + kCheckBoxSide + 4, r.top, r.right, r.bottom}, DT_LEFT | kOneLine};
    case FieldKind::Button:
    case FieldKind::FontButton:
        return {r.inflate(-3, -2), DT_CENTER | kOneLine};
    case FieldKind::ColorButton:
        // The caption ends two pixels before the swatch, so both depend on the same swatchOf
        // result.
        return {Rect{r.left + 3, r.top + 2, swatchOf(r).left - 2, r.bottom - 2},
                DT_CENTER | kOneLine};
    default:
        return {};
    }
}

void drawPage(Surface& surface, const PropertyPage& page, Point origin) {
    const Size size = dialogToPixels(page.dialogSize());
    // Paints the whole page area first, which covers whatever the surface held there.
    surface.fillRect(Rect{origin.x, origin.y, origin.x + size.cx, origin.y + size.cy},
                     brushOf(COLOR_BTNFACE));
    for (const PageField& f : page.fields()) {
        if (!f.visible) continue;
        // Converting before the shift keeps the rounding of each box the same wherever the page is
        // placed.
        drawField(surface, f, dialogToPixels(f.box).offset(origin.x, origin.y));
    }
}

Bitmap renderPage(const PropertyPage& page) {
    const Size size = dialogToPixels(page.dialogSize());
    Bitmap bitmap(size.cx, size.cy);
    Surface surface(bitmap);
    drawPage(surface, page, {0, 0});
    return bitmap;
}

FrameLayout frameLayout(const PropertyFrame& frame) {
    constexpr int kMargin = 8, kTabRow = 20, kTabPadding = 14, kButtonsHeight = 32;
    constexpr int kButtonWidth = 75, kButtonHeight = 23, kButtonGap = 6;
    Size pageSize{0, 0};
    for (std::size_t i = 0; i < frame.pageCount(); ++i) {
        const Size s = dialogToPixels(frame.page(i).dialogSize());
        // Width and height are maximised separately over the pages, so the frame keeps its size
        // when another tab is chosen.
        pageSize = {std::max(pageSize.cx, s.cx), std::max(pageSize.cy, s.cy)};
    }
    // The three buttons need their room too.
    const int width =
        std::max(pageSize.cx + 2 * kMargin + 4, 3 * kButtonWidth + 2 * kButtonGap + 2 * kMargin);
    // With narrow pages the buttons decide: 3 * 75 + 2 * 6 + 16 makes a width of 253 and leaves
    // 237 for tabs.
    const int rowWidth = width - 2 * kMargin;

    // Tabs into rows, in page order; a tab wider than the row has a row of its own.
    const FontPtr font = Font::defaultFont();
    std::vector<int> widths;
    // Starts with one empty row so that back() is valid from the first tab on.
    std::vector<std::vector<std::size_t>> rows(1);
    int used = 0;
    for (std::size_t i = 0; i < frame.pageCount(); ++i) {
        const int w =
            std::min(rowWidth, font->textExtent(frame.page(i).caption()).cx + kTabPadding);
        widths.push_back(w);
        // With 237 pixels, tabs of 100, 90 and 60 break before the third, as 190 + 60 is too wide.
        if (used + w > rowWidth && !rows.back().empty()) {
            rows.emplace_back();
            used = 0;
        }
        rows.back().push_back(i);
        used += w;
    }
    // Without pages the one empty row must not count, or it would reserve height for tabs.
    const std::size_t rowCount = frame.pageCount() == 0 ? 0 : rows.size();
    std::size_t activeRow = 0;
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (std::find(rows[r].begin(), rows[r].end(), frame.activePage()) != rows[r].end())
            activeRow = r;

    FrameLayout layout;
    const int tabsBottom = kMargin + static_cast<int>(rowCount) * kTabRow;
    layout.size = {width, tabsBottom + pageSize.cy + 4 + kButtonsHeight + kMargin};
    // The body is 4 pixels higher than the tallest page, which leaves 2 above and 2 below it.
    layout.body = Rect{kMargin, tabsBottom, width - kMargin, tabsBottom + pageSize.cy + 4};
    layout.pageOrigin = {layout.body.left + 2, layout.body.top + 2};
    layout.tabs.resize(frame.pageCount());
    // The rows are turned in a circle until the active one is at the bottom: of three rows with
    // row 1 active, the order from the top is 2, 0, 1. Adding rowCount first keeps the unsigned
    // sum from dropping below zero.
    for (std::size_t r = 0; r < rowCount; ++r) {
        // The active row is drawn last, next to the page; the others keep their order above it.
        const std::size_t place = (r + rowCount - activeRow - 1) % rowCount;
        const int top = kMargin + static_cast<int>(place) * kTabRow;
        int total = 0;
        for (std::size_t i : rows[r])
            total += widths[i];
        // More than one row: every row spans the page's width.
        const int spare = rowCount > 1 ? rowWidth - total : 0;
        // Not zero here, since a row is only begun when a tab is about to go into it; the
        // divisions below rely on that.
        const int count = static_cast<int>(rows[r].size());
        int x = kMargin;
        for (int k = 0; k < count; ++k) {
            const std::size_t i = rows[r][static_cast<std::size_t>(k)];
            // The first tabs take the remainder one pixel each, so the row is filled exactly: 17
            // spare pixels over 3 tabs are shared as 6, 6 and 5.
            const int w = widths[i] + spare / count + (k < spare % count ? 1 : 0);
            const bool active = i == frame.activePage();
            // The active tab stands 2 pixels higher than its neighbours and reaches one pixel into
            // the body, where it covers the edge.
            layout.tabs[i] =
                Rect{x, top + (active ? 0 : 2), x + w, top + kTabRow + (active ? 1 : 0)};
            x += w;
        }
    }
    // Placed from right to left, so index 2 ends at the right margin; renderFrame uses the same
    // indices for its texts.
    int right = width - kMargin;
    for (int i = 2; i >= 0; --i) {
        layout.buttons[i] = Rect{right - kButtonWidth, layout.size.cy - kMargin - kButtonHeight,
                                 right, layout.size.cy - kMargin};
        right -= kButtonWidth + kButtonGap;
    }
    return layout;
}

Bitmap renderFrame(const PropertyFrame& frame) {
    const FrameLayout layout = frameLayout(frame);
    Bitmap bitmap(layout.size.cx, layout.size.cy);
    Surface s(bitmap);
    s.fillRect(Rect{0, 0, layout.size.cx, layout.size.cy}, brushOf(COLOR_BTNFACE));
    s.drawEdge(layout.body, EDGE_RAISED, BF_RECT);
    // The active tab last, so that it stands over the page's edge.
    for (std::size_t pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < frame.pageCount(); ++i) {
            // The first pass skips the active tab and the second draws nothing else.
            if ((i == frame.activePage()) != (pass == 1)) continue;
            const Rect& tab = layout.tabs[i];
            s.fillRect(tab, brushOf(COLOR_BTNFACE));
            // Without a bottom edge the tab stays open towards the page.
            s.drawEdge(tab, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
            drawLabel(s, frame.page(i).caption(), tab, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                      true);
        }
    }
    // The page origin lies 2 pixels inside the body, so the page's background does not paint over
    // the raised edge. A frame without pages has no active page to fetch.
    if (frame.pageCount() > 0) drawPage(s, frame.page(frame.activePage()), layout.pageOrigin);

    const char* buttons[] = {"OK", "Cancel", "&Apply"};
    for (int i = 0; i < 3; ++i) {
        drawButtonFace(s, layout.buttons[i]);
        // Only the third button can be grey; it follows canApply, while the other two are drawn
        // enabled.
        drawLabel(s, buttons[i], layout.buttons[i], DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                  i != 2 || frame.canApply());
    }
    return bitmap;
}

} // namespace korvex::pages
