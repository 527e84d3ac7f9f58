#pragma once
// The desktop's cursors as QCursor: the module's cursor resources ("presscursor",
// "handknob" ...) from their registered pictures with their hot spots; the arrow, and any
// cursor without a picture, as Qt's arrow.

#include "core/window/cursor.h"

#include <QCursor>

namespace korvex::qt {

QCursor toQCursor(const window::Cursor& cursor);

} // namespace korvex::qt
