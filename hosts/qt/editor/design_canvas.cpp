/*
 * Shows the document's controls as pictures and turns mouse and key input into edits of the model.
 * A press picks a gesture, moves update only the preview in drag_, resizing_ or band_, and the
 * release passes the result to the edit runner or changes the selection. The model therefore keeps
 * the old places during a drag, and rectOf() adds the preview for painting. Controls are selected
 * by name, but pictures are matched to them by index, so documentChanged() and setPictures() both
 * have to follow a change of the document.
 */
#include "editor/design_canvas.h"

#include "core/gfx/system_colors.h"
#include "panel/editing/document_model.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace korvex::qt::editor {

using panel::editing::DocumentModel;

namespace {

const char* const kProgIdMime = "application/x-korvex-progid";

// Built from width and height, because QRect::right() is left + width - 1, one less than the right
// edge used here.
QRect qRect(const gfx::Rect& r) {
    return QRect(r.left, r.top, r.width(), r.height());
}

QColor qColorOf(gfx::OleColor colour) {
    const gfx::Color c = gfx::translateColor(colour);
    return QColor(gfx::redOf(c), gfx::greenOf(c), gfx::blueOf(c));
}

// The eight handles of a rectangle, clockwise from the top-left corner.
std::array<QPoint, 8> handleCentres(const QRect& r) {
    // Right and bottom lie just past the last pixel: for left 10 and width 40 the handle columns
    // are at 10, 30 and 50.
    const int cx = r.left() + r.width() / 2, cy = r.top() + r.height() / 2;
    const int right = r.left() + r.width(), bottom = r.top() + r.height();
    return {QPoint(r.left(), r.top()), QPoint(cx, r.top()),   QPoint(right, r.top()),
            QPoint(right, cy),         QPoint(right, bottom), QPoint(cx, bottom),
            QPoint(r.left(), bottom),  QPoint(r.left(), cy)};
}

} // namespace

DesignCanvas::DesignCanvas(DocumentModel& model, EditRunner runEdit, QWidget* parent)
    : QWidget(parent), model_(model), runEdit_(std::move(runEdit)) {
    setObjectName(QStringLiteral("designCanvas"));
    setFocusPolicy(Qt::StrongFocus);
    // Moves must arrive with no button pressed, for the handle cursors and cursorPosition().
    setMouseTracking(true);
    setAcceptDrops(true);
    documentChanged();
}

void DesignCanvas::setPictures(std::vector<QImage> pictures) {
    pictures_ = std::move(pictures);
    update();
}

// Drops selected names that the model no longer has. Later code looks up selected controls without
// a null check, so this must run after each edit that removes or renames one.
void DesignCanvas::documentChanged() {
    const gfx::Size size = model_.document().size;
    setFixedSize(size.cx, size.cy);
    QStringList kept;
    for (const QString& name : selection_)
        if (model_.control(name.toStdString()) != nullptr) kept << name;
    if (kept != selection_) {
        selection_ = kept;
        emit selectionChanged();
    }
    update();
}

void DesignCanvas::setSelection(const QStringList& names) {
    // A listener that sets the same selection again ends here instead of causing another signal.
    // The comparison includes the order of the names.
    if (names == selection_) return;
    selection_ = names;
    update();
    emit selectionChanged();
}

// The place where a control is painted now: a selected one is shifted by the snapped move or
// replaced by the resize rectangle, the others stay at their document place. The index must be
// valid.
QRect DesignCanvas::rectOf(int index) const {
    const panel::ControlEntry& c = model_.document().controls[static_cast<std::size_t>(index)];
    gfx::Rect r = c.rect;
    if (selection_.contains(QString::fromStdString(c.name))) {
        if (gesture_ == Gesture::Move) r = r.offset(drag_.dx, drag_.dy);
        if (gesture_ == Gesture::Resize && resizing_) r = *resizing_;
    }
    return qRect(r);
}

std::optional<int> DesignCanvas::controlAt(QPoint p) const {
    const auto& controls = model_.document().controls;
    // Searches from the last control back, since later ones are painted on top; where two overlap,
    // the upper one is hit.
    for (int i = static_cast<int>(controls.size()) - 1; i >= 0; --i)
        if (qRect(controls[static_cast<std::size_t>(i)].rect).contains(p)) return i;
    return std::nullopt;
}

// Handles exist only while exactly one control is selected. The target is one pixel larger on each
// side than the drawn square: with kHandle 6, a centre at x = 100 is drawn from 97 and hit from 96
// to 103.
std::optional<int> DesignCanvas::handleAt(QPoint p) const {
    if (selection_.size() != 1) return std::nullopt;
    const auto index = model_.indexOf(selection_.front().toStdString());
    if (!index) return std::nullopt;
    const auto centres = handleCentres(rectOf(static_cast<int>(*index)));
    for (int h = 0; h < 8; ++h)
        if (QRect(centres[h] - QPoint(kHandle / 2, kHandle / 2), QSize(kHandle, kHandle))
                .adjusted(-1, -1, 1, 1)
                .contains(p))
            return h;
    return std::nullopt;
}

// The rectangles to snap against. Selected controls are left out, or a moving control would snap
// to its own old place.
std::vector<gfx::Rect> DesignCanvas::unselectedRects() const {
    std::vector<gfx::Rect> rects;
    for (const panel::ControlEntry& c : model_.document().controls)
        if (!selection_.contains(QString::fromStdString(c.name))) rects.push_back(c.rect);
    return rects;
}

// Moves only the edges that belong to handle_ and holds the opposite ones. An edge cannot cross
// its partner, so at least one pixel remains: with left 10 and right 50, dragging handle 3 to x =
// 5 gives right = max(5, 11) = 11.
gfx::Rect DesignCanvas::resized(const gfx::Rect& start, QPoint to) const {
    using panel::editing::Axis;
    const std::vector<gfx::Rect> others = unselectedRects();
    gfx::Rect r = start;
    const int x = panel::editing::snapEdge(to.x(), Axis::Horizontal, others, snap_);
    const int y = panel::editing::snapEdge(to.y(), Axis::Vertical, others, snap_);
    if (handle_ == 0 || handle_ == 6 || handle_ == 7) r.left = std::min(x, r.right - 1);
    if (handle_ == 2 || handle_ == 3 || handle_ == 4) r.right = std::max(x, r.left + 1);
    if (handle_ == 0 || handle_ == 1 || handle_ == 2) r.top = std::min(y, r.bottom - 1);
    if (handle_ == 4 || handle_ == 5 || handle_ == 6) r.bottom = std::max(y, r.top + 1);
    return r;
}

void DesignCanvas::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.fillRect(event->rect(), qColorOf(model_.document().background));
    // A grid of 1 would put a dot on every pixel, and 0 would divide by zero below.
    if (snap_.grid > 1) {
        p.setPen(QColor(0, 0, 0, 60));
        const QRect area = event->rect();
        // Starts at the grid line at or before the dirty area: top 13 with a grid of 8 gives 13 /
        // 8 * 8 = 8, so the dots keep their places whichever part is repainted.
        for (int y = area.top() / snap_.grid * snap_.grid; y <= area.bottom(); y += snap_.grid)
            for (int x = area.left() / snap_.grid * snap_.grid; x <= area.right(); x += snap_.grid)
                p.drawPoint(x, y);
    }
    const auto& controls = model_.document().controls;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const QRect r = rectOf(static_cast<int>(i));
        if (!r.intersects(event->rect())) continue;
        // There may be fewer pictures than controls until setPictures() is called again; those
        // without one get a translucent white block.
        if (i < pictures_.size() && !pictures_[i].isNull())
            p.drawImage(r, pictures_[i]);
        else
            p.fillRect(r, QColor(255, 255, 255, 160));
    }
    // A second pass, so that the selection frames lie above all the pictures.
    p.setPen(QPen(QColor(0, 90, 200), 1));
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (!selection_.contains(QString::fromStdString(controls[i].name))) continue;
        const QRect r = rectOf(static_cast<int>(i));
        p.setBrush(Qt::NoBrush);
        // A one-pixel pen draws one pixel past the width and height, so the frame is shrunk to
        // stay on the control.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        if (selection_.size() == 1) {
            p.setBrush(Qt::white);
            for (const QPoint& c : handleCentres(r))
                p.drawRect(QRect(c - QPoint(kHandle / 2, kHandle / 2), QSize(kHandle, kHandle)));
        }
    }
    if (gesture_ == Gesture::Move) {
        p.setPen(QPen(QColor(220, 0, 120), 1, Qt::DashLine));
        if (drag_.guideX) p.drawLine(*drag_.guideX, 0, *drag_.guideX, height());
        if (drag_.guideY) p.drawLine(0, *drag_.guideY, width(), *drag_.guideY);
    }
    if (gesture_ == Gesture::Band) {
        p.setPen(QPen(QColor(0, 90, 200), 1, Qt::DotLine));
        p.setBrush(QColor(0, 90, 200, 40));
        // Dragging up or left gives the band a negative size, which normalized() turns round.
        p.drawRect(band_.normalized());
    }
}

void DesignCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    setFocus();
    const QPoint at = event->position().toPoint();
    pressAt_ = at;
    drag_ = {};
    // Handles are tested before controls, because they reach past their control's edge and may lie
    // over a neighbour.
    if (const auto h = handleAt(at)) {
        gesture_ = Gesture::Resize;
        handle_ = *h;
        resizing_ = model_.control(selection_.front().toStdString())->rect;
        return;
    }
    const bool adding = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    const std::optional<int> hit = controlAt(at);
    if (!hit) {
        if (!adding) setSelection({});
        gesture_ = Gesture::Band;
        band_ = QRect(at, at);
        return;
    }
    const QString name =
        QString::fromStdString(model_.document().controls[static_cast<std::size_t>(*hit)].name);
    QStringList chosen = selection_;
    if (adding) {
        if (chosen.contains(name))
            chosen.removeAll(name);
        else
            chosen << name;
        // Shift or Ctrl on a selected control takes it out, and no move starts from it; on an
        // unselected one it is added and the whole selection can be dragged.
        setSelection(chosen);
        gesture_ = chosen.contains(name) ? Gesture::Move : Gesture::None;
    } else {
        // A press on a control that is already selected keeps the group, so that dragging one
        // member moves them all.
        if (!chosen.contains(name)) setSelection({name});
        gesture_ = Gesture::Move;
    }
}

void DesignCanvas::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    cursor_ = at;
    switch (gesture_) {
    case Gesture::None: {
        const auto h = handleAt(at);
        static const Qt::CursorShape kShapes[] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                                  Qt::SizeBDiagCursor, Qt::SizeHorCursor};
        // Opposite handles share a shape: 0 and 4 are both 0 modulo 4 and get the falling
        // diagonal, 3 and 7 the horizontal arrows.
        setCursor(h ? kShapes[*h % 4] : Qt::ArrowCursor);
        return;
    }
    case Gesture::Move: {
        // The selection's bounds snap as one.
        gfx::Rect bounds{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        for (const QString& name : selection_) {
            const gfx::Rect r = model_.control(name.toStdString())->rect;
            bounds = {std::min(bounds.left, r.left), std::min(bounds.top, r.top),
                      std::max(bounds.right, r.right), std::max(bounds.bottom, r.bottom)};
        }
        // The selection can become empty during a drag, when documentChanged() drops its names;
        // the bounds are then still the INT_MAX and INT_MIN start values.
        if (selection_.isEmpty()) return;
        const QPoint delta = at - pressAt_;
        const auto before = drag_;
        // The offset is measured from the press and the bounds from the unchanged document, so
        // snapping does not add up from one mouse move to the next.
        drag_ = panel::editing::snapMove(bounds, delta.x(), delta.y(), unselectedRects(), snap_);
        if (before.dx != drag_.dx || before.dy != drag_.dy || before.guideX != drag_.guideX ||
            before.guideY != drag_.guideY)
            update();
        return;
    }
    case Gesture::Resize:
        // Starts from the document's rectangle, not the last preview, so an edge pushed back to
        // the one-pixel limit recovers when the mouse returns.
        resizing_ = resized(model_.control(selection_.front().toStdString())->rect, at);
        update();
        return;
    case Gesture::Band:
        band_.setBottomRight(at);
        update();
        return;
    }
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The gesture ends before the edit runs, so a repaint caused by the edit does not add the drag
    // offset to places that already include it.
    const Gesture gesture = std::exchange(gesture_, Gesture::None);
    // A copy, because the edit may lead to documentChanged(), which can replace selection_.
    const std::vector<std::string> names = [&] {
        std::vector<std::string> n;
        for (const QString& s : selection_)
            n.push_back(s.toStdString());
        return n;
    }();
    if (gesture == Gesture::Move && (drag_.dx != 0 || drag_.dy != 0)) {
        const auto offset = drag_;
        // The lambda refers to locals of this function, so the runner must call it before it
        // returns and must not store it.
        runEdit_([&] { model_.moveControls(names, offset.dx, offset.dy); });
    } else if (gesture == Gesture::Resize && resizing_) {
        const gfx::Rect r = *resizing_;
        resizing_.reset();
        runEdit_([&] { model_.setRect(names.front(), r); });
    } else if (gesture == Gesture::Band) {
        QStringList chosen = (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))
                                 ? selection_
                                 : QStringList();
        const QRect band = band_.normalized();
        for (const panel::ControlEntry& c : model_.document().controls)
            if (band.intersects(qRect(c.rect)) && !chosen.contains(QString::fromStdString(c.name)))
                chosen << QString::fromStdString(c.name);
        setSelection(chosen);
    }
    drag_ = {};
    resizing_.reset();
    update();
}

// Qt sends this in place of the second press, so no new gesture starts.
void DesignCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    if (const auto hit = controlAt(event->position().toPoint()))
        emit propertiesRequested(QString::fromStdString(
            model_.document().controls[static_cast<std::size_t>(*hit)].name));
}

void DesignCanvas::keyPressEvent(QKeyEvent* event) {
    std::vector<std::string> names;
    for (const QString& s : selection_)
        names.push_back(s.toStdString());
    // With a grid of 8, Shift+Left moves by -8 and plain Left by -1. The offset goes to the model
    // without snapping, so a control off the grid stays off it.
    const int step = (event->modifiers() & Qt::ShiftModifier) && snap_.grid > 0 ? snap_.grid : 1;
    int dx = 0, dy = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        dx = -step;
        break;
    case Qt::Key_Right:
        dx = step;
        break;
    case Qt::Key_Up:
        dy = -step;
        break;
    case Qt::Key_Down:
        dy = step;
        break;
    case Qt::Key_Delete:
        if (!names.empty()) runEdit_([&] { model_.remove(names); });
        return;
    default:
        // Passing other keys to the base class lets them travel on to the parent widget.
        QWidget::keyPressEvent(event);
        return;
    }
    if (!names.empty()) runEdit_([&] { model_.moveControls(names, dx, dy); });
}

void DesignCanvas::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasFormat(kProgIdMime)) event->acceptProposedAction();
}

void DesignCanvas::dropEvent(QDropEvent* event) {
    const QString progId = QString::fromUtf8(event->mimeData()->data(kProgIdMime));
    // Data of another format reads as an empty array and is ignored. Otherwise the canvas adds
    // nothing itself; the receiver of placeRequested does the placing.
    if (progId.isEmpty()) return;
    event->acceptProposedAction();
    emit placeRequested(progId, event->position().toPoint());
}

} // namespace korvex::qt::editor
