/*
 * Creates a control from its ProgID in a headless container, renders it once and centres the
 * scaled result on a transparent square.
 */
#include "control_icon.h"

#include "core/control/control_base.h"
#include "core/control/offscreen_render.h"
#include "core/host/headless_container.h"
#include "core/registry/class_table.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cstring>

namespace korvex::qt {

namespace {

// Copies row by row, so the two images need not share a stride. The result owns its pixels and
// outlives the local bitmap.
QImage pictureOf(control::ControlBase& control, gfx::Size size) {
    const gfx::Bitmap picture = control::renderControl(control, size);
    QImage image(picture.width(), picture.height(), QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        std::memcpy(image.scanLine(y), picture.row(y),
                    static_cast<std::size_t>(picture.width()) * 4);
    return image;
}

} // namespace

QIcon controlIcon(const char* progId, int side) {
    // Declared before the control, so it is destroyed after it.
    host::HeadlessContainer container;
    container.setUserMode(true);
    automation::Ref<control::ControlBase> made = registry::ClassTable::instance().create(progId);
    if (!made) return {};
    made->setSite(container.createSite("Icon"));
    made->resetState();
    const gfx::Size extent = made->extent();
    // An extent of zero is raised to 1, so there is a pixel to scale. With side 32, a 200 x 100
    // control becomes 32 x 16 and is drawn 8 pixels down.
    const QImage scaled = pictureOf(*made, {std::max(1, extent.cx), std::max(1, extent.cy)})
                              .scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    made->setSite(nullptr);

    QPixmap icon(side, side);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.drawImage((side - scaled.width()) / 2, (side - scaled.height()) / 2, scaled);
    // The painter must let go of the pixmap before the icon copies it.
    painter.end();
    return QIcon(icon);
}

} // namespace korvex::qt
