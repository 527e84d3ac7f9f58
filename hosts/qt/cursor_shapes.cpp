/*
 * Turns a window cursor into a QCursor by its name, asking the picture registry once and then
 * answering from a static cache.
 */
#include "qt/cursor_shapes.h"

#include "core/window/cursor_pictures.h"

#include <QHash>
#include <QImage>
#include <QPixmap>

namespace korvex::qt {

QCursor toQCursor(const window::Cursor& cursor) {
    if (cursor.name == "IDC_ARROW") return QCursor(Qt::ArrowCursor);
    // Pictures are made once per name; the registry keeps them for the process.
    static QHash<QString, QCursor> made;
    const QString key = QString::fromStdString(cursor.name);
    if (auto it = made.constFind(key); it != made.constEnd()) return *it;
    const window::CursorPicture* picture = window::findCursorPicture(cursor.name);
    // This fallback arrow is not put in the cache, so a name without a picture is looked up again
    // on the next call.
    if (picture == nullptr || picture->picture.width() == 0) return QCursor(Qt::ArrowCursor);
    const gfx::Bitmap& bitmap = picture->picture;
    // The QImage only borrows the bitmap's pixels, as rows of width * 4 bytes; copy() gives the
    // cursor pixels of its own.
    const QImage image(reinterpret_cast<const uchar*>(bitmap.data()), bitmap.width(),
                       bitmap.height(), bitmap.width() * 4, QImage::Format_ARGB32);
    QCursor shape(QPixmap::fromImage(image.copy()), picture->hotSpot.x, picture->hotSpot.y);
    made.insert(key, shape);
    return shape;
}

} // namespace korvex::qt
