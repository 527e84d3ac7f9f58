/*
 * Finds where two pictures differ, as a list of rectangles. changedRects() flags the tiles that
 * differ, tileRects() joins flagged tiles into rectangles, and tighten() shrinks each to its
 * changed pixels. mergeRects() unites two lists of rectangles through the same tile map but
 * without the shrinking, so its result may cover more than its input.
 */
#include "web/changed_rects.h"

#include <algorithm>
#include <cstring>

namespace korvex::web {

namespace {

// One flag per tile, row-major.
struct TileMap {
    // The constructor sizes changed from columns and rows, so both must be declared before it.
    // Sizes round up: with tiles of 16, a width of 40 would need 3 columns.
    int columns = 0;
    int rows = 0;
    std::vector<char> changed;

    explicit TileMap(gfx::Size size)
        : columns((size.cx + kTileSize - 1) / kTileSize),
          rows((size.cy + kTileSize - 1) / kTileSize),
          changed(static_cast<std::size_t>(columns) * rows, 0) {}
    char& at(int column, int row) {
        return changed[static_cast<std::size_t>(row) * columns + column];
    }

    void mark(const gfx::Rect& r) {
        if (r.empty()) return;
        // Right and bottom are exclusive, hence the - 1; the limits clip parts outside the map.
        for (int row = std::max(0, r.top / kTileSize);
             row <= std::min(rows - 1, (r.bottom - 1) / kTileSize); ++row)
            for (int column = std::max(0, r.left / kTileSize);
                 column <= std::min(columns - 1, (r.right - 1) / kTileSize); ++column)
                at(column, row) = 1;
    }
};

// Rectangles of tiles: runs in each band, joined downwards while their columns match.
std::vector<gfx::Rect> tileRects(TileMap& tiles, gfx::Size size) {
    struct Open {
        int first, last, top, bottom; // tile columns and rows
    };
    std::vector<gfx::Rect> result;
    std::vector<Open> open, next;
    const auto close = [&](const Open& o) {
        result.push_back({o.first * kTileSize, o.top * kTileSize,
                          std::min(size.cx, (o.last + 1) * kTileSize),
                          std::min(size.cy, (o.bottom + 1) * kTileSize)});
    };
    // open holds the rectangles that reach the band above, next those that reach this one. If
    // bands 0 and 1 have tiles 1 to 2 and band 2 has 1 to 3, the first rectangle closes after band
    // 1 and a new one starts at band 2.
    for (int row = 0; row < tiles.rows; ++row) {
        next.clear();
        for (int column = 0; column < tiles.columns;) {
            if (!tiles.at(column, row)) {
                ++column;
                continue;
            }
            const int first = column;
            while (column < tiles.columns && tiles.at(column, row))
                ++column;
            const int last = column - 1;
            const auto same = std::find_if(open.begin(), open.end(), [&](const Open& o) {
                return o.first == first && o.last == last;
            });
            if (same != open.end()) {
                next.push_back({first, last, same->top, row});
                open.erase(same);
            } else {
                next.push_back({first, last, row, row});
            }
        }
        for (const Open& o : open)
            close(o);
        open.swap(next);
    }
    for (const Open& o : open)
        close(o);
    return result;
}

// The smallest rectangle inside `r` that holds every pixel where the pictures differ.
gfx::Rect tighten(const gfx::Bitmap& before, const gfx::Bitmap& now, const gfx::Rect& r) {
    // Starts inside out, so top stays at r.bottom when nothing differs and the result is empty.
    int top = r.bottom, bottom = r.top, left = r.right, right = r.left;
    for (int y = r.top; y < r.bottom; ++y) {
        const gfx::Pixel* a = before.row(y);
        const gfx::Pixel* b = now.row(y);
        int x = r.left;
        while (x < r.right && a[x] == b[x])
            ++x;
        if (x == r.right) continue;
        // Needs no lower limit: the differing pixel at x stops the search from the right.
        int end = r.right - 1;
        while (a[end] == b[end])
            --end;
        top = std::min(top, y);
        bottom = y + 1;
        left = std::min(left, x);
        right = std::max(right, end + 1);
    }
    return top < bottom ? gfx::Rect{left, top, right, bottom} : gfx::Rect{};
}

bool tileDiffers(const gfx::Bitmap& before, const gfx::Bitmap& now, int x0, int y0) {
    const int x1 = std::min(now.width(), x0 + kTileSize);
    const int y1 = std::min(now.height(), y0 + kTileSize);
    // Compares pixels only, row by row, and x1 and y1 cut tiles at the edge. Both pictures must
    // have the same size.
    const std::size_t bytes = static_cast<std::size_t>(x1 - x0) * sizeof(gfx::Pixel);
    for (int y = y0; y < y1; ++y)
        if (std::memcmp(before.row(y) + x0, now.row(y) + x0, bytes) != 0) return true;
    return false;
}

} // namespace

std::vector<gfx::Rect> changedRects(const gfx::Bitmap& before, const gfx::Bitmap& now) {
    // Pictures of different sizes are not compared by tile; the whole new one counts as changed.
    if (before.size() != now.size()) {
        if (now.bounds().empty()) return {};
        return {now.bounds()};
    }
    TileMap tiles(now.size());
    for (int row = 0; row < tiles.rows; ++row)
        for (int column = 0; column < tiles.columns; ++column)
            tiles.at(column, row) = tileDiffers(before, now, column * kTileSize, row * kTileSize);
    std::vector<gfx::Rect> rects = tileRects(tiles, now.size());
    for (gfx::Rect& r : rects)
        r = tighten(before, now, r);
    return rects;
}

std::vector<gfx::Rect> mergeRects(const std::vector<gfx::Rect>& a, const std::vector<gfx::Rect>& b,
                                  gfx::Size bounds) {
    // With one list empty the other comes back as it is, neither clipped to bounds nor widened to
    // whole tiles.
    if (a.empty()) return b;
    if (b.empty()) return a;
    TileMap tiles(bounds);
    for (const gfx::Rect& r : a)
        tiles.mark(r);
    for (const gfx::Rect& r : b)
        tiles.mark(r);
    return tileRects(tiles, bounds);
}

} // namespace korvex::web
