#pragma once
// A panel document live: its controls as ControlWidgets at their places on the panel's
// background, in its Tab order, its wires and sources run by its run settings on Qt's event
// loop, and the document saved back when the window closes after a control changed.

#include <QString>
#include <QTimer>
#include <QWidget>

#include <map>
#include <memory>
#include <string>

namespace korvex::panel {
class Panel;
}

namespace korvex::qt {

class QtContainer;

class PanelView : public QWidget {
    Q_OBJECT
public:
    // Throws panel::PanelError (with every problem of the document) when it does not load.
    explicit PanelView(const QString& path, QWidget* parent = nullptr);
    ~PanelView() override;

    panel::Panel& panel() const { return *panel_; }
    // Saves the document when a control changed since it was loaded; true when it did.
    bool saveIfModified();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void iterate();

    QString path_;
    std::map<std::string, std::shared_ptr<QtContainer>> containers_; // by control name
    std::unique_ptr<panel::Panel> panel_;
    QTimer timer_;
    int remaining_ = 0; // iterations left; -1: continuous
};

} // namespace korvex::qt
