#pragma once
// The front panel in design mode: the controls' faces where the document places them. Clicks
// select (Shift or Ctrl adds and takes away), a drag moves the selection snapped to the grid
// and to the other controls' edges and centres, the handles resize, a drag on the background
// draws a rubber band, arrow keys nudge (Shift: by the grid), Delete deletes. No input reaches
// the controls. Every gesture becomes one edit of the document model when it ends.

#include "panel/editing/arrangement.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace korvex::panel::editing {
class DocumentModel;
}

namespace korvex::qt::editor {

class DesignCanvas : public QWidget {
    Q_OBJECT
public:
    // Runs one edit of the model; false when it was refused (the window says why).
    using EditRunner = std::function<bool(const std::function<void()>&)>;

    DesignCanvas(panel::editing::DocumentModel& model, EditRunner runEdit,
                 QWidget* parent = nullptr);

    // The faces of the controls, in document order; null images are drawn as outlines.
    void setPictures(std::vector<QImage> pictures);
    // The document changed: size, places and selection follow it.
    void documentChanged();

    QStringList selection() const { return selection_; }
    void setSelection(const QStringList& names);
    panel::editing::SnapSettings& snapSettings() { return snap_; }
    // Where the mouse last was over the panel (Ctrl+Space places there).
    QPoint cursorPosition() const { return cursor_; }

    static constexpr int kHandle = 6; // resize handles, pixels a side

signals:
    void selectionChanged();
    void propertiesRequested(const QString& name);
    void placeRequested(const QString& progId, const QPoint& at);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    enum class Gesture { None, Move, Resize, Band };
    std::optional<int> controlAt(QPoint p) const;
    // The handle of the single selected control under `p`: 0..7 clockwise from top-left.
    std::optional<int> handleAt(QPoint p) const;
    QRect rectOf(int index) const;
    std::vector<gfx::Rect> unselectedRects() const;
    gfx::Rect resized(const gfx::Rect& start, QPoint to) const;

    panel::editing::DocumentModel& model_;
    EditRunner runEdit_;
    std::vector<QImage> pictures_;
    QStringList selection_;
    panel::editing::SnapSettings snap_;
    Gesture gesture_ = Gesture::None;
    QPoint pressAt_;
    QPoint cursor_;
    int handle_ = -1;
    panel::editing::Snap drag_;         // the snapped offset of a move
    std::optional<gfx::Rect> resizing_; // the rectangle of a resize in progress
    QRect band_;
};

} // namespace korvex::qt::editor
