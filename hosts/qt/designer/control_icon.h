#pragma once
// A control's picture for a form designer's widget box: the control of `progId` with its reset
// values, drawn headless at its default size and scaled into a square icon.

#include <QIcon>

namespace korvex::qt {

// An empty icon for an unknown ProgID.
QIcon controlIcon(const char* progId, int side = 32);

} // namespace korvex::qt
