/*
 * Draws the document's blocks as nodes with ports and its wires as curves, and lets the user pull
 * new wires. documentChanged() lays out nodes_ and ports_ from the model and the class catalogue;
 * painting and hit tests then read only those positions. A drag starts at an output or event port,
 * refusal() asks the model whether the port under the mouse would take the wire, and an accepted
 * drop becomes one addWire edit. Wires are not cached but read from the document at each paint.
 */
#include "editor/diagram_view.h"

#include "core/automation/interface_info.h"
#include "panel/editing/class_catalog.h"
#include "panel/editing/document_model.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace korvex::qt::editor {

using panel::editing::ClassCatalog;
using panel::editing::ClassEntry;

namespace {

constexpr int kNodeWidth = 170;
constexpr int kColumn = 240;
constexpr int kHeader = 22;
constexpr int kRow = 16;
constexpr int kMargin = 20;

} // namespace

DiagramView::DiagramView(panel::editing::DocumentModel& model, EditRunner runEdit, QWidget* parent)
    : QWidget(parent), model_(model), runEdit_(std::move(runEdit)) {
    setObjectName(QStringLiteral("diagram"));
    setMouseTracking(true);
    documentChanged();
}

void DiagramView::documentChanged() {
    nodes_.clear();
    ports_.clear();
    // hovered_ points into ports_, which is rebuilt here, so it would dangle.
    hovered_ = nullptr;
    const panel::PanelDocument& doc = model_.document();
    std::vector<const ClassEntry*> classes;
    std::vector<std::size_t> blocks;
    for (std::size_t i = 0; i < doc.controls.size(); ++i) {
        const ClassEntry* c = ClassCatalog::instance().find(doc.controls[i].progId);
        // Kept parallel to doc.controls, with null for an unknown class. Only known block classes
        // enter `blocks`, which is why the layout below can dereference without a check.
        classes.push_back(c);
        if (c != nullptr && c->block) blocks.push_back(i);
    }
    // Columns: the longest chain of data wires leading to each block (they form no loops).
    std::vector<int> depth(doc.controls.size(), 0);
    // Repeats until no depth rises. For wires listed as B to C, then A to B, pass one gives C = 1
    // and B = 1, pass two C = 2, and pass three changes nothing. The limit on passes ends the
    // search even if the wires did form a loop.
    for (std::size_t pass = 0; pass < doc.controls.size(); ++pass) {
        bool changed = false;
        for (const panel::WireEntry& w : doc.wires) {
            const auto from = model_.indexOf(w.from.control), to = model_.indexOf(w.to.control);
            const bool trigger = automation::equalsIgnoreCase(w.to.member, "ControlIn");
            // Wires into ControlIn are drawn as triggers and do not count as data, so they do not
            // push a block to the right.
            if (!from || !to || trigger || *from == *to) continue;
            if (depth[*to] < depth[*from] + 1) {
                depth[*to] = depth[*from] + 1;
                changed = true;
            }
        }
        if (!changed) break;
    }
    std::vector<int> columnBottom;
    int right = 0, bottom = 0;
    for (std::size_t i : blocks) {
        const ClassEntry& c = *classes[i];
        const int column = depth[i];
        // Chains also pass through controls that are not blocks, so a column may be skipped;
        // resize() starts each new one at the top margin.
        if (static_cast<int>(columnBottom.size()) <= column)
            columnBottom.resize(column + 1, kMargin);
        // Inputs run down the left side, outputs and then events down the right, so the longer
        // side sets the height. Three rows give 22 + 3 * 16 + 4 = 74 pixels.
        const int rows =
            static_cast<int>(std::max(c.inputs.size(), c.outputs.size() + c.events.size()));
        const QRect rect(kMargin + column * kColumn, columnBottom[column], kNodeWidth,
                         kHeader + rows * kRow + 4);
        // bottom() is the last row inside the node: a first node of height 74 covers 20 to 93, and
        // the next one in its column starts at 113.
        columnBottom[column] = rect.bottom() + kMargin;
        const QString name = QString::fromStdString(doc.controls[i].name);
        nodes_.push_back({name, QString::fromStdString(c.baseName), rect});
        // Centres the port in its row: for a node at y = 20 the first is at 20 + 22 + 8 = 50, the
        // second at 66.
        int y = rect.top() + kHeader + kRow / 2;
        for (const std::string& input : c.inputs) {
            ports_.push_back(
                {name, QString::fromStdString(input), Port::Kind::Input, QPoint(rect.left(), y)});
            y += kRow;
        }
        y = rect.top() + kHeader + kRow / 2;
        for (const std::string& output : c.outputs) {
            ports_.push_back({name, QString::fromStdString(output), Port::Kind::Output,
                              QPoint(rect.right(), y)});
            y += kRow;
        }
        // y carries on from the last output, which puts the events below the outputs.
        for (const auto& event : c.events) {
            ports_.push_back({name, QString::fromStdString(event.name), Port::Kind::Event,
                              QPoint(rect.right(), y)});
            y += kRow;
        }
        right = std::max(right, rect.right());
        bottom = std::max(bottom, rect.bottom());
    }
    setMinimumSize(right + kMargin + 40, bottom + kMargin);
    update();
}

// Finds a port by control, member and kind, ignoring case. Null means it is not in the diagram;
// other results point into ports_ and hold only until the next documentChanged().
const DiagramView::Port* DiagramView::port(const QString& control, const QString& member,
                                           Port::Kind kind) const {
    for (const Port& p : ports_)
        if (p.kind == kind && p.control.compare(control, Qt::CaseInsensitive) == 0 &&
            p.member.compare(member, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

const DiagramView::Port* DiagramView::portAt(QPoint at) const {
    // The Manhattan distance makes the target a diamond, a little larger than the drawn dot. Where
    // targets overlap, the first port in ports_ wins.
    for (const Port& p : ports_)
        if ((p.at - at).manhattanLength() <= kPortRadius + 3) return &p;
    return nullptr;
}

// Builds the wire that a drop from `from` on `to` would add, without changing the model; refusal()
// uses it as a trial too.
panel::WireEntry DiagramView::wireFor(const panel::editing::DocumentModel& model, const Port& from,
                                      const Port& to) {
    panel::WireEntry w;
    w.to = {to.control.toStdString(), to.member.toStdString()};
    const panel::ControlEntry* c = model.control(from.control.toStdString());
    const ClassEntry* cls = c ? ClassCatalog::instance().find(c->progId) : nullptr;
    if (from.kind == Port::Kind::Output) {
        // An output property travels on the block's data event.
        w.from = {from.control.toStdString(), cls ? cls->dataEvent : std::string("DataReady")};
        w.value = from.member.toStdString();
    } else {
        w.from = {from.control.toStdString(), from.member.toStdString()};
        const bool trigger = automation::equalsIgnoreCase(w.to.member, "ControlIn");
        // An event wire carries the event's first argument, if it has one. A trigger needs no
        // data, so for ControlIn arg stays as it was made.
        if (!trigger && cls != nullptr)
            for (const auto& e : cls->events)
                if (automation::equalsIgnoreCase(e.name, w.from.member) && !e.arguments.empty())
                    w.arg = e.arguments.front();
    }
    return w;
}

// An empty string means the wire is accepted. Answers are kept by target port because painting
// asks again on each repaint; the first reason the model gives is the one shown.
QString DiagramView::refusal(const Port& to) {
    const QString key = to.control + "." + to.member;
    auto it = refusals_.find(key);
    if (it != refusals_.end()) return *it;
    QString reason;
    if (to.kind != Port::Kind::Input) {
        reason = tr("%1 is not an input").arg(key);
    } else {
        const auto reasons = model_.wireProblems(wireFor(model_, *dragFrom_, to));
        if (!reasons.empty()) reason = QString::fromStdString(reasons.front());
    }
    refusals_.insert(key, reason);
    return reason;
}

void DiagramView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(250, 250, 246));
    // Wires under the nodes.
    for (const panel::WireEntry& w : model_.document().wires) {
        const QString from = QString::fromStdString(w.from.control);
        // A wire with a value starts at that output's port. Without one, or if that output is not
        // found, it starts at the event that carries it.
        const Port* a = !w.value.empty()
                            ? port(from, QString::fromStdString(w.value), Port::Kind::Output)
                            : nullptr;
        if (a == nullptr) a = port(from, QString::fromStdString(w.from.member), Port::Kind::Event);
        const Port* b = port(QString::fromStdString(w.to.control),
                             QString::fromStdString(w.to.member), Port::Kind::Input);
        // A wire to a control that is not a block has no port at that end and is not drawn.
        if (a == nullptr || b == nullptr) continue;
        QPainterPath path(a->at);
        // The curve leaves to the right and enters from the left. Ports in neighbouring columns
        // are 260 - 189 = 71 apart, half of which is 35, so the minimum of 40 applies; two columns
        // apart, 311 gives 155.
        const int bend = std::max(40, std::abs(b->at.x() - a->at.x()) / 2);
        path.cubicTo(a->at + QPoint(bend, 0), b->at - QPoint(bend, 0), b->at);
        const bool trigger = automation::equalsIgnoreCase(w.to.member, "ControlIn");
        p.setPen(QPen(trigger ? QColor(150, 150, 150) : QColor(30, 100, 200), trigger ? 1 : 2,
                      trigger ? Qt::DashLine : Qt::SolidLine));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    for (const Node& n : nodes_) {
        p.setPen(QColor(90, 90, 90));
        p.setBrush(Qt::white);
        p.drawRoundedRect(n.rect, 4, 4);
        p.fillRect(QRect(n.rect.left() + 1, n.rect.top() + 1, n.rect.width() - 1, kHeader - 2),
                   QColor(225, 232, 245));
        p.drawText(n.rect.adjusted(6, 2, -4, 0), Qt::AlignLeft | Qt::AlignTop,
                   n.name + "  (" + n.className + ")");
    }
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    p.setFont(small);
    // Must be a reference into ports_, since its address is compared with hovered_ below.
    for (const Port& port : ports_) {
        QColor fill = port.kind == Port::Kind::Input    ? QColor(80, 160, 80)
                      : port.kind == Port::Kind::Output ? QColor(30, 100, 200)
                                                        : QColor(200, 140, 30);
        // Only during a drag does the port under the mouse show the verdict: green if it takes the
        // wire, red if not.
        if (dragFrom_ && &port == hovered_)
            fill = refusal(port).isEmpty() ? QColor(0, 200, 0) : QColor(220, 0, 0);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(port.at, kPortRadius, kPortRadius);
        p.setPen(QColor(40, 40, 40));
        const QRect text =
            port.kind == Port::Kind::Input
                ? QRect(port.at.x() + 8, port.at.y() - kRow / 2, kNodeWidth / 2, kRow)
                : QRect(port.at.x() - kNodeWidth / 2 - 8, port.at.y() - kRow / 2, kNodeWidth / 2,
                        kRow);
        p.drawText(text,
                   (port.kind == Port::Kind::Input ? Qt::AlignLeft : Qt::AlignRight) |
                       Qt::AlignVCenter,
                   port.member);
    }
    if (dragFrom_) {
        p.setPen(QPen(QColor(30, 100, 200), 2, Qt::DashLine));
        p.drawLine(dragFrom_->at, dragTo_);
    }
}

void DiagramView::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const Port* p = portAt(at);
    // Wires are pulled from outputs and events only. A press on an input goes on to the node test
    // below and chooses its control.
    if (p != nullptr && p->kind != Port::Kind::Input) {
        // A copy of the port, so it does not depend on ports_ staying as it is.
        dragFrom_ = *p;
        dragTo_ = at;
        // The answers depend on the port the drag starts from, so each drag begins with none.
        refusals_.clear();
        return;
    }
    for (const Node& n : nodes_)
        if (n.rect.contains(at)) emit controlChosen(n.name);
}

void DiagramView::mouseMoveEvent(QMouseEvent* event) {
    dragTo_ = event->position().toPoint();
    const Port* p = portAt(dragTo_);
    // Comparing pointers means the message is sent once on entering a port, not at every move over
    // it.
    if (p != hovered_) {
        hovered_ = p;
        if (dragFrom_ && p != nullptr) {
            const QString why = refusal(*p);
            emit message(why.isEmpty() ? tr("%1.%2 takes this wire").arg(p->control, p->member)
                                       : why);
        }
    }
    if (dragFrom_) update();
}

void DiagramView::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragFrom_) return;
    const Port from = *dragFrom_;
    dragFrom_.reset();
    hovered_ = nullptr;
    const Port* to = portAt(event->position().toPoint());
    if (to != nullptr) {
        const QString why = refusal(*to);
        if (!why.isEmpty()) {
            emit message(tr("Not wired: %1").arg(why));
        } else {
            // Built before the edit runs, because the edit may rebuild ports_ and leave `to`
            // pointing at nothing.
            const panel::WireEntry w = wireFor(model_, from, *to);
            runEdit_([&] { model_.addWire(w); });
        }
    }
    // Repaints after a missed or refused drop too, to remove the dashed line.
    update();
}

} // namespace korvex::qt::editor
