/*
 * Draws controls off screen by lending them a window on a temporary desktop and copying the
 * composed pixels. classPicture() builds a throwaway control for a class, draws it through
 * drawControl() and remembers the result by ProgID.
 */
#include "editor/control_pictures.h"

#include "core/control/control_base.h"
#include "core/host/site.h"
#include "core/registry/class_table.h"
#include "core/window/desktop.h"
#include "core/window/window.h"
#include "panel/editing/class_catalog.h"

#include <QHash>

namespace korvex::qt::editor {

QImage drawControl(control::ControlBase& control, int width, int height) {
    if (width <= 0 || height <= 0) return {};
    window::Desktop desktop({width, height});
    window::WindowCreation creation;
    creation.rect = {0, 0, width, height};
    window::Window& win = desktop.createWindow(creation);
    // The control may already live in another window; it is put back below, before the temporary
    // desktop and its window are destroyed.
    window::Window* previous = control.window();
    control.attachWindow(&win);
    win.invalidateRect();
    desktop.paintInvalidWindows();
    const gfx::Bitmap screen = desktop.composite();
    control.attachWindow(previous);
    QImage image(reinterpret_cast<const uchar*>(screen.data()), screen.width(), screen.height(),
                 screen.width() * 4, QImage::Format_RGB32);
    // The image above only borrows the pixels of `screen`, so a deep copy has to leave the
    // function.
    return image.copy();
}

QImage classPicture(const QString& progId) {
    static QHash<QString, QImage> cache;
    auto it = cache.find(progId);
    if (it != cache.end()) return *it;
    QImage picture;
    const auto* entry = panel::editing::ClassCatalog::instance().find(progId.toStdString());
    if (entry != nullptr) {
        automation::Ref<control::ControlBase> control = entry->info->create();
        // The control gets its site first, then its reset values, and the default size last, so
        // that the size drawn is the catalogue's.
        control->setSite(std::make_shared<host::Site>());
        control->resetState();
        control->setExtent(entry->defaultSize);
        picture = drawControl(*control, entry->defaultSize.cx, entry->defaultSize.cy);
        control->setSite(nullptr);
    }
    // The null picture of an unknown ProgID is cached too, so the catalogue is not searched for it
    // again.
    cache.insert(progId, picture);
    return picture;
}

} // namespace korvex::qt::editor
