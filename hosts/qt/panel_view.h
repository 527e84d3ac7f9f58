#pragma once
// A panel document live in a window.
//   [x] its controls as ControlWidgets at their places on the panel's background, in its Tab
//       order; scroll bars only when the screen cannot hold the panel
//   [x] its wires and sources run continuously on Qt's event loop at the document's rate
//       (kDefaultRate when it gives none); Run/Pause in the tool bar, the iterations and the
//       run's errors in the status bar
//   [x] a person's edits (a knob turned, a switch flipped, property pages applied) mark the
//       document changed; Save (Ctrl+S) writes it, closing asks Save / Discard / Cancel.
//       Values the run writes are no edits. A document without a file (the built-in demo)
//       saves through Save As, and closing it asks nothing.
//   [x] design mode: the panel does not run and the controls take no input; a double click
//       opens a control's property pages

#include <QMainWindow>
#include <QString>
#include <QTimer>

#include <map>
#include <memory>
#include <string>
#include <string_view>

class QAction;
class QLabel;
class QScrollArea;

namespace korvex::panel {
class Panel;
}

namespace korvex::qt {

class QtContainer;

class PanelView : public QMainWindow {
    Q_OBJECT
public:
    static constexpr double kDefaultRate = 20.0; // iterations per second

    // Throws panel::PanelError (with every problem of the document) when it does not load.
    explicit PanelView(const QString& path, bool designMode = false, QWidget* parent = nullptr);
    // A document held in memory; it has no file until Save As gives it one.
    static PanelView* fromJson(std::string_view json, bool designMode = false,
                               QWidget* parent = nullptr);
    ~PanelView() override;

    panel::Panel& panel() const { return *panel_; }
    QString documentPath() const { return path_; }
    bool designMode() const { return designMode_; }

    // Iterations per second of the continuous run.
    double rate() const { return rate_; }
    bool isRunning() const { return timer_.isActive(); }
    void setRunning(bool running);

    // Whether a person changed the panel since it was loaded or last saved.
    bool isEdited() const { return edited_; }
    // To the document's file, or through Save As when it has none; false when nothing was
    // written (the reason was shown).
    bool save();
    bool saveAs(const QString& path);

    QAction* runAction() const { return runAction_; }
    QAction* saveAction() const { return saveAction_; }
    QScrollArea* scrollArea() const { return scroll_; }
    QWidget* canvas() const { return canvas_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    PanelView(QWidget* parent, const QString& path, const std::string* json, bool designMode);
    void placeControls();
    void buildChrome();
    void fitToScreen();
    void iterate();
    void markEdited();
    void showStatus();
    bool writeTo(const QString& path);

    QString path_;
    std::map<std::string, std::shared_ptr<QtContainer>> containers_; // by control name
    std::unique_ptr<panel::Panel> panel_;
    bool designMode_ = false;
    bool edited_ = false;
    double rate_ = kDefaultRate;
    QString stopReason_;
    QTimer timer_;
    QWidget* canvas_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QAction* runAction_ = nullptr;
    QAction* saveAction_ = nullptr;
    QLabel* stateLabel_ = nullptr;
    QLabel* reportLabel_ = nullptr;
};

} // namespace korvex::qt
