/*
 * Keeps one process-wide table of cursor pictures by name, guarded by a mutex, and draws the
 * desktop's current cursor over its composited screen by looking up the picture there.
 */
#include "core/window/cursor_pictures.h"

#include "core/window/desktop.h"

#include <map>
#include <mutex>

namespace korvex::window {

namespace {

struct PictureTable {
    std::mutex mutex;
    std::map<std::string, CursorPicture, std::less<>> pictures;
};

PictureTable& table() {
    static PictureTable instance;
    return instance;
}

} // namespace

const CursorPicture& registerCursorPicture(CursorPicture picture) {
    PictureTable& t = table();
    std::lock_guard lock(t.mutex);
    // Copied before picture is moved from, since the key and the stored entry both need the name.
    std::string name = picture.name;
    auto [it, inserted] = t.pictures.insert_or_assign(std::move(name), std::move(picture));
    (void)inserted;
    return it->second;
}

const CursorPicture* findCursorPicture(std::string_view name) {
    PictureTable& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.pictures.find(name);
    return it == t.pictures.end() ? nullptr : &it->second;
}

gfx::Bitmap compositeWithCursor(const Desktop& desktop) {
    gfx::Bitmap screen = desktop.composite();
    const CursorPicture* cursor = findCursorPicture(desktop.cursor().name);
    if (cursor == nullptr) return screen;
    // With the cursor at (100, 50) and a hot spot of (4, 2) the picture starts at (96, 48). The
    // hot spot is the registered picture's, not the one in the desktop's Cursor.
    const gfx::Point origin{desktop.cursorPos().x - cursor->hotSpot.x,
                            desktop.cursorPos().y - cursor->hotSpot.y};
    const gfx::Bitmap& p = cursor->picture;
    for (int y = 0; y < p.height(); ++y) {
        const int sy = origin.y + y;
        if (sy < 0 || sy >= screen.height()) continue;
        for (int x = 0; x < p.width(); ++x) {
            const int sx = origin.x + x;
            if (sx < 0 || sx >= screen.width()) continue;
            const gfx::Pixel px = p.pixel(x, y);
            // The top byte is alpha; a pixel where it is not zero replaces the screen's pixel
            // without blending.
            if ((px >> 24) != 0) screen.row(sy)[sx] = px;
        }
    }
    return screen;
}

} // namespace korvex::window
