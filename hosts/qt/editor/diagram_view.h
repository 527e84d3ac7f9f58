#pragma once
// The diagram of the panel: each block a node with its input ports on the left and its output
// properties and events on the right, the wires between them. A wire is drawn by dragging from
// an output port to an input port: an input the loader would refuse shows red with the reason,
// and only a valid pair takes the drop. Nodes stand in columns by how far down the data flows.

#include <QHash>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace korvex::panel {
struct WireEntry;
}
namespace korvex::panel::editing {
class DocumentModel;
}

namespace korvex::qt::editor {

class DiagramView : public QWidget {
    Q_OBJECT
public:
    using EditRunner = std::function<bool(const std::function<void()>&)>;

    struct Port {
        QString control;
        QString member; // input, output property or event
        enum class Kind { Input, Output, Event } kind = Kind::Input;
        QPoint at; // its centre
    };

    DiagramView(panel::editing::DocumentModel& model, EditRunner runEdit,
                QWidget* parent = nullptr);

    // The document changed: nodes, ports and wires are laid out again.
    void documentChanged();
    const std::vector<Port>& ports() const { return ports_; }
    // The port of a control's member; null when there is none.
    const Port* port(const QString& control, const QString& member, Port::Kind kind) const;
    // The wire a drag from `from` to `to` would add.
    static panel::WireEntry wireFor(const panel::editing::DocumentModel& model, const Port& from,
                                    const Port& to);

    static constexpr int kPortRadius = 5;

signals:
    // What a hovered input says of the wire being drawn, or of a refused drop.
    void message(const QString& text);
    void controlChosen(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const Port* portAt(QPoint p) const;
    // Why the wire being drawn may not end at `to` (empty: it may); cached per input.
    QString refusal(const Port& to);

    panel::editing::DocumentModel& model_;
    EditRunner runEdit_;
    struct Node {
        QString name;
        QString className;
        QRect rect;
    };
    std::vector<Node> nodes_;
    std::vector<Port> ports_;
    std::optional<Port> dragFrom_;
    QPoint dragTo_;
    QHash<QString, QString> refusals_; // by input, for the drag in progress
    const Port* hovered_ = nullptr;
};

} // namespace korvex::qt::editor
