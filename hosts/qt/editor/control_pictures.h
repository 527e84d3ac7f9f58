#pragma once
// What each control of a design-time panel looks like: its face drawn by the control itself
// into a window of its size (blocks that have no face at run time draw their picture), as a
// QImage, and each class's picture for the palette.

#include <QImage>
#include <QString>

namespace korvex::control {
class ControlBase;
}

namespace korvex::qt::editor {

// The control drawn at `width` x `height`.
QImage drawControl(control::ControlBase& control, int width, int height);

// A new control of the class at its default size (cached).
QImage classPicture(const QString& progId);

} // namespace korvex::qt::editor
