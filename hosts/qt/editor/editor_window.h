#pragma once
// korvex-edit's window: the palette, the front panel in design mode and the diagram of one
// panel document model, its property grid and its problems; Run/Stop in place; Open, Save,
// Save As and recent files, the modified mark in the title and a prompt before changes go.
// The views only show the model and turn gestures into its edits.

#include "panel/editing/document_model.h"

#include <QMainWindow>
#include <QStringList>

#include <map>
#include <memory>
#include <string>

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QStackedWidget;
class QTabWidget;

namespace korvex::panel {
class Panel;
}

namespace korvex::qt {
class PanelView;
class QtContainer;
} // namespace korvex::qt

namespace korvex::qt::editor {

class ClassPalette;
class DesignCanvas;
class DiagramView;
class PropertyGrid;

class EditorWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit EditorWindow(QWidget* parent = nullptr);
    ~EditorWindow() override;

    // Opens a document; a refused one shows its problems and changes nothing (false).
    bool openFile(const QString& path);
    // false when nothing was written (the reason is shown and the document stays modified).
    bool save();
    bool saveAs(const QString& path);
    // Asks before changes would go: true when they may (saved, discarded or none).
    bool mayDiscardChanges();

    panel::editing::DocumentModel& model() { return model_; }
    DesignCanvas* canvas() const { return canvas_; }
    DiagramView* diagram() const { return diagram_; }
    ClassPalette* palette() const { return palette_; }
    PropertyGrid* propertyGrid() const { return grid_; }
    QListWidget* problemsList() const { return problems_; }
    QTabWidget* views() const { return tabs_; }
    QAction* runAction() const { return runAction_; }
    // The running panel while Run is on (null in design mode).
    PanelView* runningView() const { return running_; }
    QString lastMessage() const { return lastMessage_; }

    // Places a control of the class at `at` on the panel and selects it.
    bool place(const QString& progId, const QPoint& at);
    // Runs one edit; a refused one shows its problems. true when it was kept.
    bool runEdit(const std::function<void()>& edit);
    // Ends a run: the run's changes (knobs turned, switches flipped) kept as one edit, or gone.
    void stopRun(bool keepChanges);
    void startRun();

    // Tests answer the prompts (null: a message box). Returns the QMessageBox button.
    std::function<int(const QString& question)> answerPrompt;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildActions();
    void buildDocks();
    // After every change of the model: the live design panel, the views, title and problems.
    void refresh();
    void showProblems(const std::vector<panel::Problem>& problems, const QString& heading);
    void showMessage(const QString& text);
    void selectionChanged();
    void openPages(const QString& name);
    void setProperty(const QString& name, const QString& path, const QString& text);
    void addRecent(const QString& path);
    void updateRecentMenu();
    std::vector<std::string> selectedNames() const;
    int prompt(const QString& question, int buttons);

    panel::editing::DocumentModel model_;
    std::map<std::string, std::shared_ptr<QtContainer>> containers_;
    std::unique_ptr<panel::Panel> design_; // the document's controls, live, in design mode
    DesignCanvas* canvas_ = nullptr;
    DiagramView* diagram_ = nullptr;
    ClassPalette* palette_ = nullptr;
    PropertyGrid* grid_ = nullptr;
    QListWidget* problems_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    PanelView* running_ = nullptr;
    QAction* runAction_ = nullptr;
    QAction* undoAction_ = nullptr;
    QAction* redoAction_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    QLabel* status_ = nullptr;
    QString lastMessage_;
    std::string clipboard_;
};

} // namespace korvex::qt::editor
