/*
 * Runs the main window of a panel editor around one document model, model_, which the canvas, the
 * diagram, the docks and the menus all work on. A change to the document goes through runEdit,
 * undo or redo, or replaces the model on New and Open; when it succeeds, refresh rebuilds the live
 * controls, their pictures, the property grid, the undo actions and the title from the model.
 * Problems the model or the loader raises as PanelError end up in the problem list and the status
 * bar. A run works on a separate view built from the document's JSON, and its state returns to the
 * model only when the user chooses to keep it.
 */
#include "editor/editor_window.h"

#include "core/control/control_base.h"
#include "core/control/property_path.h"
#include "core/host/site.h"
#include "editor/class_palette.h"
#include "editor/control_pictures.h"
#include "editor/design_canvas.h"
#include "editor/diagram_view.h"
#include "editor/property_grid.h"
#include "panel/panel.h"
#include "qt/panel_view.h"
#include "qt/qt_container.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollArea>
#include <QSettings>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>

namespace korvex::qt::editor {

using panel::editing::Alignment;
using panel::editing::Axis;
using panel::editing::Stacking;

namespace {

constexpr int kRecentFiles = 8;

QString problemText(const panel::Problem& p) {
    return QString::fromStdString(p.text());
}

// The control a problem's path is about ("/controls/3/..." or "/wires/2/to" naming one).
std::optional<std::string> controlOfProblem(const panel::PanelDocument& doc,
                                            const panel::Problem& p) {
    const std::string prefix = "/controls/";
    if (p.path.rfind(prefix, 0) == 0) {
        // strtoul stops at the first character that is no digit: "/controls/3/rect" yields 3, so
        // the name of the fourth control is returned.
        const std::size_t index = std::strtoul(p.path.c_str() + prefix.size(), nullptr, 10);
        if (index < doc.controls.size()) return doc.controls[index].name;
    }
    const std::string wires = "/wires/";
    if (p.path.rfind(wires, 0) == 0) {
        // A wire has two ends, and the path tells which is meant: "/wires/2/from" gives the source
        // control of the third wire, while "/wires/2/to" or a bare "/wires/2" gives the target.
        const std::size_t index = std::strtoul(p.path.c_str() + wires.size(), nullptr, 10);
        if (index < doc.wires.size())
            return p.path.find("/from") != std::string::npos ? doc.wires[index].from.control
                                                             : doc.wires[index].to.control;
    }
    return std::nullopt;
}

} // namespace

// The order matters: refresh at the end uses the canvas, the diagram, the grid, the problem list,
// the status label and the undo and redo actions, so all of them must exist by then.
EditorWindow::EditorWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("editor"));
    // Both views get this one runner, so edits made by mouse are caught, reported and followed by
    // a refresh just like those from the menus.
    const auto edit = [this](const std::function<void()>& f) { return runEdit(f); };
    canvas_ = new DesignCanvas(model_, edit);
    diagram_ = new DiagramView(model_, edit);
    auto* panelScroll = new QScrollArea;
    panelScroll->setWidget(canvas_);
    auto* diagramScroll = new QScrollArea;
    diagramScroll->setWidget(diagram_);
    diagramScroll->setWidgetResizable(true);
    tabs_ = new QTabWidget;
    tabs_->addTab(panelScroll, tr("Front panel"));
    tabs_->addTab(diagramScroll, tr("Diagram"));
    // The stack holds the editing tabs; startRun adds the running panel as a second page over them
    // and stopRun takes it away again.
    stack_ = new QStackedWidget;
    stack_->addWidget(tabs_);
    setCentralWidget(stack_);
    status_ = new QLabel;
    statusBar()->addWidget(status_, 1);
    buildDocks();
    buildActions();
    connect(canvas_, &DesignCanvas::selectionChanged, this, &EditorWindow::selectionChanged);
    connect(canvas_, &DesignCanvas::propertiesRequested, this, &EditorWindow::openPages);
    connect(canvas_, &DesignCanvas::placeRequested, this,
            [this](const QString& progId, const QPoint& at) { place(progId, at); });
    connect(diagram_, &DiagramView::message, this, &EditorWindow::showMessage);
    // The selection lives in the canvas alone, so a node chosen in the diagram is selected there,
    // and the grid is then filled from it.
    connect(diagram_, &DiagramView::controlChosen, this,
            [this](const QString& name) { canvas_->setSelection({name}); });
    refresh();
    resize(1200, 760);
}

// A run is ended without keeping its changes. That path calls refresh, which builds the design
// controls anew, so design_ is released after it and not before; containers_ is still alive then,
// which the controls' sites need because they were given raw container pointers.
EditorWindow::~EditorWindow() {
    stopRun(false);
    design_.reset();
}

void EditorWindow::buildDocks() {
    palette_ = new ClassPalette;
    auto* paletteDock = new QDockWidget(tr("Controls"));
    paletteDock->setObjectName(QStringLiteral("paletteDock"));
    paletteDock->setWidget(palette_);
    addDockWidget(Qt::LeftDockWidgetArea, paletteDock);
    connect(palette_, &ClassPalette::chosen, this,
            [this](const QString& progId) { place(progId, canvas_->cursorPosition()); });

    grid_ = new PropertyGrid;
    auto* gridDock = new QDockWidget(tr("Properties"));
    gridDock->setObjectName(QStringLiteral("propertiesDock"));
    gridDock->setWidget(grid_);
    addDockWidget(Qt::RightDockWidgetArea, gridDock);
    connect(grid_, &PropertyGrid::propertyEdited, this, &EditorWindow::setProperty);
    connect(grid_, &PropertyGrid::pagesRequested, this, &EditorWindow::openPages);

    problems_ = new QListWidget;
    problems_->setObjectName(QStringLiteral("problems"));
    auto* problemsDock = new QDockWidget(tr("Problems"));
    problemsDock->setObjectName(QStringLiteral("problemsDock"));
    problemsDock->setWidget(problems_);
    addDockWidget(Qt::BottomDockWidgetArea, problemsDock);
    connect(problems_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        const QString control = item->data(Qt::UserRole).toString();
        // The item carries a control name only if controlOfProblem found one, and the name is
        // checked against the model again before it is selected. Tab 0 is the front panel, by the
        // order of the addTab calls in the constructor.
        if (!control.isEmpty() && model_.control(control.toStdString()) != nullptr) {
            tabs_->setCurrentIndex(0);
            canvas_->setSelection({control});
        }
    });
}

void EditorWindow::buildActions() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(tr("&New"), QKeySequence::New, this, [this] {
        if (!mayDiscardChanges()) return;
        // The new document is assigned into the same model_ object, because the diagram keeps a
        // reference to it; replacing the object itself would leave that reference dangling.
        model_ = panel::editing::DocumentModel();
        refresh();
    });
    file->addAction(tr("&Open..."), QKeySequence::Open, this, [this] {
        if (!mayDiscardChanges()) return;
        const QString path = QFileDialog::getOpenFileName(this, tr("Open panel"), {},
                                                          tr("Panel documents (*.json)"));
        if (!path.isEmpty()) openFile(path);
    });
    recentMenu_ = file->addMenu(tr("Open &recent"));
    file->addAction(tr("&Save"), QKeySequence::Save, this, [this] { save(); });
    file->addAction(tr("Save &as..."), QKeySequence::SaveAs, this, [this] {
        const QString path = QFileDialog::getSaveFileName(
            this, tr("Save panel"), QStringLiteral("panel.json"), tr("Panel documents (*.json)"));
        if (!path.isEmpty()) saveAs(path);
    });
    file->addSeparator();
    file->addAction(tr("&Quit"), QKeySequence::Quit, this, &QWidget::close);
    // Needs recentMenu_, so it can run only after the submenu above has been created.
    updateRecentMenu();

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    undoAction_ = edit->addAction(tr("&Undo"), QKeySequence::Undo, this, [this] {
        // Undo and redo don't pass through runEdit, so they call refresh themselves, and only if
        // the model reports that something was done.
        if (model_.undo()) refresh();
    });
    redoAction_ = edit->addAction(tr("&Redo"), QKeySequence::Redo, this, [this] {
        if (model_.redo()) refresh();
    });
    edit->addSeparator();
    edit->addAction(tr("&Copy"), QKeySequence::Copy, this, [this] {
        // With nothing selected the earlier clipboard content is kept. The clipboard is a member
        // of this window, not the system's.
        if (!selectedNames().empty()) clipboard_ = model_.copy(selectedNames());
    });
    edit->addAction(tr("Cu&t"), QKeySequence::Cut, this, [this] {
        const auto names = selectedNames();
        if (names.empty()) return;
        // The copy has to be taken first, while the named controls are still in the model.
        clipboard_ = model_.copy(names);
        runEdit([&] { model_.remove(names); });
    });
    edit->addAction(tr("&Paste"), QKeySequence::Paste, this, [this] {
        if (clipboard_.empty()) return;
        std::vector<std::string> pasted;
        // The model returns the names of the pasted controls. They are selected only after runEdit
        // succeeded, when its refresh has already told the canvas about them.
        if (runEdit([&] { pasted = model_.paste(clipboard_); })) {
            QStringList names;
            for (const std::string& n : pasted)
                names << QString::fromStdString(n);
            canvas_->setSelection(names);
        }
    });
    edit->addAction(tr("&Delete"), QKeySequence::Delete, this, [this] {
        const auto names = selectedNames();
        if (!names.empty()) runEdit([&] { model_.remove(names); });
    });
    edit->addAction(tr("Select &all"), QKeySequence::SelectAll, this, [this] {
        QStringList all;
        for (const auto& c : model_.document().controls)
            all << QString::fromStdString(c.name);
        canvas_->setSelection(all);
    });
    auto* search = new QAction(tr("Place a control..."), this);
    search->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Space));
    connect(search, &QAction::triggered, this, [this] { palette_->startSearch(); });
    edit->addAction(search);

    QMenu* arrange = menuBar()->addMenu(tr("&Arrange"));
    const std::pair<QString, Alignment> aligns[] = {
        {tr("Align &left edges"), Alignment::Left},
        {tr("Align &right edges"), Alignment::Right},
        {tr("Align &top edges"), Alignment::Top},
        {tr("Align &bottom edges"), Alignment::Bottom},
        {tr("Align &centres"), Alignment::HorizontalCentres},
        {tr("Align &middles"), Alignment::VerticalCentres}};
    for (const auto& [text, how] : aligns)
        arrange->addAction(text, this, [this, how = how] {
            const auto names = selectedNames();
            // Aligning needs at least two controls, since one has no other to line up with.
            if (names.size() > 1) runEdit([&] { model_.align(names, how); });
        });
    arrange->addSeparator();
    arrange->addAction(tr("Distribute &across"), this, [this] {
        runEdit([&] { model_.distribute(selectedNames(), Axis::Horizontal); });
    });
    arrange->addAction(tr("Distribute &down"), this, [this] {
        runEdit([&] { model_.distribute(selectedNames(), Axis::Vertical); });
    });
    arrange->addSeparator();
    const std::pair<QString, Stacking> stacks[] = {{tr("Bring &forward"), Stacking::Forward},
                                                   {tr("Send back&ward"), Stacking::Backward},
                                                   {tr("Bring to fr&ont"), Stacking::ToFront},
                                                   {tr("Send to bac&k"), Stacking::ToBack}};
    for (const auto& [text, how] : stacks)
        arrange->addAction(text, this, [this, how = how] {
            const auto names = selectedNames();
            if (!names.empty()) runEdit([&] { model_.restack(names, how); });
        });
    arrange->addAction(tr("Tab order as &selected"), this, [this] {
        // The order of the names is what counts here: they are passed on just as the canvas's
        // selection lists them.
        const auto names = selectedNames();
        if (names.size() > 1) runEdit([&] { model_.setTabOrder(names); });
    });

    QToolBar* tools = addToolBar(tr("Run"));
    tools->setObjectName(QStringLiteral("tools"));
    runAction_ = tools->addAction(tr("Run"));
    runAction_->setObjectName(QStringLiteral("run"));
    runAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    runAction_->setToolTip(tr("Runs the panel in place, or stops it (Ctrl+R)"));
    connect(runAction_, &QAction::triggered, this, [this] {
        // One action both starts and stops, and running_ decides which. Cancel leaves the panel
        // running; Yes and No both stop it and differ only in whether its state is written back.
        if (running_ == nullptr) {
            startRun();
            return;
        }
        const int answer = prompt(tr("Keep what the run changed (knobs turned, switches "
                                     "flipped)?"),
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer != QMessageBox::Cancel) stopRun(answer == QMessageBox::Yes);
    });
    tools->addAction(undoAction_);
    tools->addAction(redoAction_);
}

// When answerPrompt is set, it replaces the message box and the buttons are ignored. Its result is
// compared with QMessageBox button values by the callers, so it has to return one of those.
int EditorWindow::prompt(const QString& question, int buttons) {
    if (answerPrompt) return answerPrompt(question);
    return QMessageBox::question(this, tr("Panel editor"), question,
                                 static_cast<QMessageBox::StandardButtons>(buttons));
}

std::vector<std::string> EditorWindow::selectedNames() const {
    std::vector<std::string> names;
    for (const QString& n : canvas_->selection())
        names.push_back(n.toStdString());
    return names;
}

// The single route for edits that may be refused. A PanelError is shown and gives false, with no
// refresh; other exceptions pass through to the caller. True means the edit itself went through,
// even if refresh then reports that the resulting document does not load.
bool EditorWindow::runEdit(const std::function<void()>& edit) {
    try {
        edit();
    } catch (const panel::PanelError& e) {
        showProblems(e.problems(), tr("Not done:"));
        return false;
    }
    refresh();
    return true;
}

bool EditorWindow::place(const QString& progId, const QPoint& at) {
    std::string name;
    // The new name is filled in by the edit, and by the time runEdit returns the canvas has been
    // told of the change, so the control can be selected by that name.
    if (!runEdit([&] { name = model_.addControl(progId.toStdString(), {at.x(), at.y()}); }))
        return false;
    canvas_->setSelection({QString::fromStdString(name)});
    canvas_->setFocus();
    return true;
}

void EditorWindow::refresh() {
    // The live controls of the design view, rebuilt from the document.
    grid_->show({}, nullptr);
    design_.reset();
    containers_.clear();
    // Called by the loader with a control's name. The map entry keeps the container alive as long
    // as the design exists, and openPages later finds it there by the same name.
    const auto sites = [this](const std::string& name) {
        auto container = std::make_shared<QtContainer>();
        container->setDisplayName(name);
        container->setUserMode(false);
        container->setWidget(canvas_);
        containers_[name] = container;
        return std::make_shared<host::Site>(container.get());
    };
    std::vector<QImage> pictures;
    try {
        // If loading throws, design_ stays null from the reset above and the pictures stay empty.
        // The rest of the refresh still runs, so the title and undo state are right and the user
        // can undo the edit that broke the document.
        design_ = panel::Panel::fromJson(model_.toJson(), model_.folder(), sites);
        for (const panel::PanelControl& c : design_->controls())
            pictures.push_back(drawControl(*c.control, c.rect.width(), c.rect.height()));
    } catch (const panel::PanelError& e) {
        showProblems(e.problems(), tr("The document does not load:"));
    }
    canvas_->setPictures(std::move(pictures));
    canvas_->documentChanged();
    diagram_->documentChanged();
    // The grid was emptied above and the old control pointers are gone, so it is filled again from
    // the new design.
    selectionChanged();
    undoAction_->setEnabled(model_.undoStack().canUndo());
    undoAction_->setText(tr("&Undo %1").arg(QString::fromStdString(model_.undoStack().undoText())));
    redoAction_->setEnabled(model_.undoStack().canRedo());
    redoAction_->setText(tr("&Redo %1").arg(QString::fromStdString(model_.undoStack().redoText())));
    const QString file = model_.path().empty()
                             ? tr("Untitled")
                             : QFileInfo(QString::fromStdString(model_.path().string())).fileName();
    // Qt shows "[*]" as an asterisk while the window is marked modified and drops it otherwise;
    // setWindowModified depends on this placeholder.
    setWindowTitle(file + QStringLiteral("[*] - korvex-edit"));
    setWindowModified(model_.modified());
    // An empty list clears the problems of an earlier state but leaves the status text alone.
    // After a failed load this is skipped, so the problems just listed stay visible.
    if (design_) showProblems({}, {});
}

// The list is replaced, not extended. The status bar gets the heading and the first problem only,
// and with no problems it keeps its text.
void EditorWindow::showProblems(const std::vector<panel::Problem>& problems,
                                const QString& heading) {
    problems_->clear();
    for (const panel::Problem& p : problems) {
        auto* item = new QListWidgetItem(problemText(p));
        if (const auto control = controlOfProblem(model_.document(), p))
            item->setData(Qt::UserRole, QString::fromStdString(*control));
        problems_->addItem(item);
    }
    if (!problems.empty()) showMessage(heading + " " + problemText(problems.front()));
}

void EditorWindow::showMessage(const QString& text) {
    lastMessage_ = text;
    status_->setText(text);
}

// Only a single selected control is shown in the grid. With none or several selected it gets an
// empty name and a null control, and the control is also null when the document did not load.
void EditorWindow::selectionChanged() {
    const QStringList selected = canvas_->selection();
    control::ControlBase* control = nullptr;
    if (selected.size() == 1 && design_) control = design_->find(selected.front().toStdString());
    grid_->show(selected.size() == 1 ? selected.front() : QString(), control);
}

void EditorWindow::setProperty(const QString& name, const QString& path, const QString& text) {
    runEdit(
        [&] { model_.setProperty(name.toStdString(), path.toStdString(), variantFromText(text)); });
}

// Edits happen on the live design control first and are then carried into the model. Nothing is
// written unless the container's handler reported an apply by the time showPropertyPages returned.
void EditorWindow::openPages(const QString& name) {
    if (!design_) return;
    control::ControlBase* control = design_->find(name.toStdString());
    const auto container = containers_.find(name.toStdString());
    if (control == nullptr || container == containers_.end()) return;
    const std::string n = name.toStdString();
    bool applied = false;
    container->second->setPropertiesAppliedHandler([&applied] { applied = true; });
    control->showPropertyPages();
    if (!applied) return;
    // What the pages wrote, as the control now stores it, with the settings it overrides gone.
    persist::PropertyBag stored;
    control->save(stored);
    const panel::ControlEntry* entry = model_.control(n);
    if (entry == nullptr) return;
    std::vector<std::string> overridden;
    for (const panel::Setting& s : entry->settings) {
        // A setting whose value no longer matches the control was changed in the pages. If a
        // setting holds 5 and the control now reads 7, its path is listed for removal, so that the
        // stored 7 isn't overridden by the old 5. Settings that still match are kept.
        const automation::InvokeResult now = control::getPropertyPath(*control, s.path);
        if (now.ok() && !(now.value.deref() == s.value)) overridden.push_back(s.path);
    }
    // The removals and the new stored properties are grouped so that they form one undo step.
    // runEdit catches a PanelError, so endMacro is reached in that case too.
    model_.beginMacro("Properties of " + n);
    runEdit([&] {
        for (const std::string& path : overridden)
            model_.removeSetting(n, path);
        model_.setStoredProperties(n, stored.toJson());
    });
    model_.endMacro();
    // The refresh within runEdit ran while the macro was still open; this one reads the undo state
    // again after it was closed.
    refresh();
}

// The panel is loaded from the model's JSON into a view of its own, so turning a knob during the
// run does not touch the document. If loading fails, running_ stays null and the editor remains on
// its tabs.
void EditorWindow::startRun() {
    if (running_ != nullptr) return;
    try {
        running_ = PanelView::fromJson(model_.toJson(), false, nullptr);
    } catch (const panel::PanelError& e) {
        showProblems(e.problems(), tr("Cannot run:"));
        return;
    }
    // Makes the view an ordinary child widget, so that it sits inside the stack instead of opening
    // as its own window.
    running_->setWindowFlags(Qt::Widget);
    stack_->addWidget(running_);
    stack_->setCurrentWidget(running_);
    runAction_->setText(tr("Stop"));
    showMessage(tr("Running at %1 iterations a second").arg(running_->rate()));
}

void EditorWindow::stopRun(bool keepChanges) {
    if (running_ == nullptr) return;
    // Halted before its state is read, so the JSON below describes a panel at rest.
    running_->setRunning(false);
    if (keepChanges) {
        const std::string ran = running_->panel().toJson();
        const panel::PanelDocument after = panel::PanelDocument::parse(ran);
        model_.beginMacro("Keep the run's changes");
        runEdit([&] {
            for (const panel::ControlEntry& c : after.controls) {
                const panel::ControlEntry* now = model_.control(c.name);
                // The edit actions stay enabled during a run, so a control the run still has may
                // have been removed from the document; it is skipped and not brought back.
                if (now == nullptr) continue;
                for (const panel::Setting& s : now->settings)
                    if (std::none_of(c.settings.begin(), c.settings.end(),
                                     [&](const panel::Setting& k) { return k.path == s.path; }))
                        model_.removeSetting(c.name, s.path);
                model_.setStoredProperties(c.name, c.properties.toJson());
            }
        });
        model_.endMacro();
    }
    stack_->setCurrentWidget(tabs_);
    stack_->removeWidget(running_);
    // Deletion waits for the event loop, while running_ is cleared at once, so the next Run starts
    // a new view.
    running_->deleteLater();
    running_ = nullptr;
    runAction_->setText(tr("Run"));
    refresh();
}

// The new model is assigned only after open returned without throwing. The recent list is likewise
// touched only on success.
bool EditorWindow::openFile(const QString& path) {
    try {
        model_ = panel::editing::DocumentModel::open(path.toStdString());
    } catch (const panel::PanelError& e) {
        // The document in the editor stays as it was.
        showProblems(e.problems(), tr("%1 was not opened:").arg(path));
        return false;
    }
    addRecent(path);
    // The selection is kept by name, and names from the previous document could be missing in this
    // one or belong to other controls.
    canvas_->setSelection({});
    refresh();
    return true;
}

bool EditorWindow::saveAs(const QString& path) {
    try {
        model_.save(path.toStdString());
    } catch (const panel::PanelError& e) {
        const QString why = QString::fromUtf8(e.what());
        showMessage(tr("Not saved: %1").arg(why));
        // The modal box is left out when answerPrompt is set, since nobody may be there to close
        // it; the status message is given either way.
        if (!answerPrompt)
            QMessageBox::warning(this, tr("Panel editor"), tr("Not saved.\n%1").arg(why));
        return false;
    }
    addRecent(path);
    refresh();
    // Comes after refresh, which may write to the status bar itself if the document does not load.
    showMessage(tr("Saved %1").arg(path));
    return true;
}

// Returns true only if the document was really written. A document without a path asks for one,
// and cancelling that dialog counts as not saved.
bool EditorWindow::save() {
    if (!model_.path().empty()) return saveAs(QString::fromStdString(model_.path().string()));
    const QString path = QFileDialog::getSaveFileName(
        this, tr("Save panel"), QStringLiteral("panel.json"), tr("Panel documents (*.json)"));
    return !path.isEmpty() && saveAs(path);
}

// Asked before the document is replaced or the window closes. Choosing Save allows it only if the
// save succeeds, so a failed write or a cancelled file dialog keeps the changes in the editor, as
// Cancel does.
bool EditorWindow::mayDiscardChanges() {
    if (!model_.modified()) return true;
    const int answer = prompt(tr("The panel has changes. Save them?"),
                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    if (answer == QMessageBox::Save) return save();
    return answer == QMessageBox::Discard;
}

void EditorWindow::closeEvent(QCloseEvent* event) {
    if (mayDiscardChanges())
        event->accept();
    else
        event->ignore();
}

void EditorWindow::addRecent(const QString& path) {
    QSettings settings(QStringLiteral("Korvex"), QStringLiteral("korvex-edit"));
    QStringList recent = settings.value(QStringLiteral("recent")).toStringList();
    // The absolute path makes a relative and a full spelling of the same file one entry. Removing
    // it before prepending moves a reopened file to the top without a duplicate.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    recent.removeAll(absolute);
    recent.prepend(absolute);
    // With eight entries stored, a ninth file makes the list nine long and the oldest one is
    // dropped.
    while (recent.size() > kRecentFiles)
        recent.removeLast();
    settings.setValue(QStringLiteral("recent"), recent);
    updateRecentMenu();
}

void EditorWindow::updateRecentMenu() {
    recentMenu_->clear();
    QSettings settings(QStringLiteral("Korvex"), QStringLiteral("korvex-edit"));
    for (const QString& path : settings.value(QStringLiteral("recent")).toStringList())
        recentMenu_->addAction(path, this, [this, path] {
            if (mayDiscardChanges()) openFile(path);
        });
    // An empty submenu is greyed out; this runs after each rebuild, so the first opened or saved
    // file enables it.
    recentMenu_->setEnabled(!recentMenu_->isEmpty());
}

} // namespace korvex::qt::editor
