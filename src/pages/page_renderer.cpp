#include "pages/page_renderer.h"

#include "core/gfx/system_colors.h"
#include "pages/property_frame.h"
#include "pages/property_page.h"

#include <algorithm>

namespace korvex::pages {

using namespace gfx;

namespace {

constexpr int kBaseX = 6;
constexpr int kBaseY = 13;

Brush brushOf(int index) {
    return createSolidBrush(sysColor(index));
}

void drawLabel(Surface& s, std::string_view text, Rect r, unsigned flags, bool enabled) {
    s.setBkMode(TRANSPARENT);
    s.setTextColor(sysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    s.drawText(text, r, flags);
}

void drawWell(Surface& s, const Rect& r, bool enabled) {
    s.fillRect(r, brushOf(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    s.drawEdge(r, EDGE_SUNKEN, BF_RECT);
}

void drawDropButton(Surface& s, const Rect& well) {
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
    s.selectPen(Pen{style, 1, rgb(0, 0, 0)});
    const int y = (r.top + r.bottom) / 2;
    s.moveTo(r.left + 4, y);
    s.lineTo(r.right - 4, y);
}

void drawCheck(Surface& s, const PageField& f, const Rect& r) {
    Rect box{r.left, r.top + (r.height() - 13) / 2, r.left + 13,
             r.top + (r.height() - 13) / 2 + 13};
    drawWell(s, box, f.enabled);
    if (f.checked || f.indeterminate) {
        s.selectPen(
            Pen{PS_SOLID, 2, sysColor(f.indeterminate ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT)});
        s.moveTo(box.left + 3, box.top + 6);
        s.lineTo(box.left + 5, box.top + 9);
        s.lineTo(box.left + 10, box.top + 3);
    }
    drawLabel(s, f.caption, Rect{box.right + 4, r.top, r.right, r.bottom},
              DT_LEFT | DT_VCENTER | DT_SINGLELINE, f.enabled);
}

void drawButtonFace(Surface& s, const Rect& r) {
    s.fillRect(r, brushOf(COLOR_BTNFACE));
    s.drawEdge(r, EDGE_RAISED, BF_RECT);
}

void drawColorButton(Surface& s, const PageField& f, const Rect& r) {
    drawButtonFace(s, r);
    const int swatchSide = r.height() - 8;
    Rect swatch{r.right - 4 - swatchSide * 2, r.top + 4, r.right - 4, r.bottom - 4};
    drawLabel(s, f.caption, Rect{r.left + 2, r.top, swatch.left - 2, r.bottom},
              DT_CENTER | DT_VCENTER | DT_SINGLELINE, f.enabled);
    s.fillRect(swatch, createSolidBrush(f.color));
    s.drawEdge(swatch, EDGE_SUNKEN, BF_RECT);
}

void drawListView(Surface& s, const PageField& f, const Rect& r) {
    drawWell(s, r, f.enabled);
    const Rect inner = r.inflate(-2, -2);
    const int rowHeight = 15;
    const int columnWidth = inner.width() / std::max<int>(1, static_cast<int>(f.columns.size()));
    for (std::size_t c = 0; c < f.columns.size(); ++c) {
        Rect header{inner.left + static_cast<int>(c) * columnWidth, inner.top,
                    inner.left + static_cast<int>(c + 1) * columnWidth, inner.top + rowHeight};
        drawButtonFace(s, header);
        drawLabel(s, f.columns[c], header.inflate(-3, 0),
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, true);
    }
    int y = inner.top + rowHeight;
    for (std::size_t row = 0; row < f.rows.size() && y + rowHeight <= inner.bottom; ++row) {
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
    const std::string selected =
        f.selection >= 0 && f.selection < static_cast<int>(f.entries.size())
            ? f.entries[static_cast<std::size_t>(f.selection)]
            : std::string();
    switch (f.kind) {
    case FieldKind::Static:
        drawLabel(s, f.text, r, DT_LEFT | DT_WORDBREAK, f.enabled);
        break;
    case FieldKind::Group: {
        const int textHeight = 13;
        s.drawEdge(Rect{r.left, r.top + textHeight / 2, r.right, r.bottom}, EDGE_ETCHED, BF_RECT);
        Rect caption{r.left + 6, r.top, r.left + 6, r.top + textHeight};
        s.drawText(f.text, caption, DT_CALCRECT | DT_SINGLELINE);
        caption.right += 4;
        s.fillRect(caption, brushOf(COLOR_BTNFACE));
        drawLabel(s, f.text, caption.offset(2, 0), DT_LEFT | DT_SINGLELINE, f.enabled);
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
        Rect well{r.left, r.top, r.right, r.top + 12 * kBaseY / 8}; // the closed height
        drawWell(s, well, f.enabled);
        drawDropButton(s, well);
        Rect textBox{well.left + 4, well.top, well.right - well.height(), well.bottom};
        if (f.kind == FieldKind::LineStyleList)
            drawStyledLine(s, textBox, f.selectedData() < 0 ? PS_NULL : f.selectedData());
        else
            drawLabel(s, f.kind == FieldKind::DropEdit ? f.text : selected, textBox,
                      DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, f.enabled);
        break;
    }
    case FieldKind::ListBox: {
        drawWell(s, r, f.enabled);
        int y = r.top + 2;
        for (std::size_t i = 0; i < f.entries.size() && y + 13 <= r.bottom - 2; ++i, y += 13) {
            Rect line{r.left + 2, y, r.right - 2, y + 13};
            const bool isSelected = static_cast<int>(i) == f.selection;
            if (isSelected) s.fillRect(line, brushOf(COLOR_HIGHLIGHT));
            s.setBkMode(TRANSPARENT);
            s.setTextColor(sysColor(isSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
            Rect text = line.inflate(-2, 0);
            s.drawText(f.entries[i], text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
        break;
    }
    case FieldKind::Button:
    case FieldKind::FontButton:
        drawButtonFace(s, r);
        drawLabel(s, f.caption, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE, f.enabled);
        break;
    case FieldKind::ColorButton:
        drawColorButton(s, f, r);
        break;
    case FieldKind::Spin: {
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
    return Rect{box.left * kBaseX / 4, box.top * kBaseY / 8, box.right * kBaseX / 4,
                box.bottom * kBaseY / 8};
}

Size dialogToPixels(Size size) {
    return Size{size.cx * kBaseX / 4, size.cy * kBaseY / 8};
}

void drawPage(Surface& surface, const PropertyPage& page, Point origin) {
    const Size size = dialogToPixels(page.dialogSize());
    surface.fillRect(Rect{origin.x, origin.y, origin.x + size.cx, origin.y + size.cy},
                     brushOf(COLOR_BTNFACE));
    for (const PageField& f : page.fields()) {
        if (!f.visible) continue;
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

Bitmap renderFrame(const PropertyFrame& frame) {
    Size pageSize{0, 0};
    for (std::size_t i = 0; i < frame.pageCount(); ++i) {
        const Size s = dialogToPixels(frame.page(i).dialogSize());
        pageSize = {std::max(pageSize.cx, s.cx), std::max(pageSize.cy, s.cy)};
    }
    constexpr int kMargin = 8, kTabHeight = 20, kButtonsHeight = 32;
    const Size size{pageSize.cx + 2 * kMargin + 4,
                    pageSize.cy + kTabHeight + kButtonsHeight + 2 * kMargin};
    Bitmap bitmap(size.cx, size.cy);
    Surface s(bitmap);
    s.fillRect(Rect{0, 0, size.cx, size.cy}, brushOf(COLOR_BTNFACE));

    const Rect body{kMargin, kMargin + kTabHeight, size.cx - kMargin,
                    kMargin + kTabHeight + pageSize.cy + 4};
    s.drawEdge(body, EDGE_RAISED, BF_RECT);
    int x = kMargin;
    for (std::size_t i = 0; i < frame.pageCount(); ++i) {
        const std::string caption = frame.page(i).caption();
        const int width = s.getTextExtent(caption).cx + 14;
        const bool active = i == frame.activePage();
        Rect tab{x, kMargin + (active ? 0 : 2), x + width, body.top + (active ? 1 : 0)};
        s.fillRect(tab, brushOf(COLOR_BTNFACE));
        s.drawEdge(tab, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
        drawLabel(s, caption, tab, DT_CENTER | DT_VCENTER | DT_SINGLELINE, true);
        x += width;
    }
    if (frame.pageCount() > 0)
        drawPage(s, frame.page(frame.activePage()), {body.left + 2, body.top + 2});

    const char* buttons[] = {"OK", "Cancel", "&Apply"};
    int right = size.cx - kMargin;
    for (int i = 2; i >= 0; --i) {
        Rect button{right - 75, size.cy - kMargin - 23, right, size.cy - kMargin};
        drawButtonFace(s, button);
        drawLabel(s, buttons[i], button, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                  i != 2 || frame.canApply());
        right -= 81;
    }
    return bitmap;
}

} // namespace korvex::pages
