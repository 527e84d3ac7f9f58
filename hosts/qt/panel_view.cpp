/*
 * Loads a panel document, shows its controls in a main window and drives its run from a timer.
 * Each tick calls iterate, which advances the panel's runner, records a reason when the run has to
 * end and refreshes the status bar. The timer is started in setRunning alone, so design mode and
 * an ended run are refused there. Edits reported by the control widgets set edited_, which a
 * successful write clears and closeEvent reads.
 */
#include "qt/panel_view.h"

#include "core/gfx/system_colors.h"
#include "core/host/site.h"
#include "panel/panel.h"
#include "panel/panel_problem.h"
#include "qt/control_widget.h"
#include "qt/qt_container.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <vector>

namespace korvex::qt {

namespace {

// A scroll area that asks for its whole widget: the window opens at the panel's size.
class PanelScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    // QScrollArea caps its own hint at a size based on the font height, which would cut off a
    // large panel. The frame counts on both sides.
    QSize sizeHint() const override {
        const int frame = 2 * frameWidth();
        return widget() != nullptr ? widget()->size() + QSize(frame, frame)
                                   : QScrollArea::sizeHint();
    }
};

QColor qColorOf(gfx::OleColor colour) {
    const gfx::Color c = gfx::translateColor(colour);
    return QColor(gfx::redOf(c), gfx::greenOf(c), gfx::blueOf(c));
}

} // namespace

PanelView::PanelView(const QString& path, bool designMode, QWidget* parent)
    : PanelView(parent, path, nullptr, designMode) {}

// The private constructor takes the in-memory route because the pointer is not null, and does not
// store it. The empty path marks a document without a file.
PanelView* PanelView::fromJson(std::string_view json, bool designMode, QWidget* parent) {
    const std::string text(json);
    return new PanelView(parent, QString(), &text, designMode);
}

PanelView::PanelView(QWidget* parent, const QString& path, const std::string* json, bool designMode)
    : QMainWindow(parent), path_(path), designMode_(designMode) {
    // Makes the site for a named control while the panel loads. The Site gets a bare pointer, so
    // containers_ keeps the container alive; panel_ is declared after it and is therefore
    // destroyed first.
    const auto sites = [this](const std::string& name) {
        auto container = std::make_shared<QtContainer>();
        container->setDisplayName(name);
        container->setUserMode(!designMode_);
        containers_[name] = container;
        return std::make_shared<host::Site>(container.get());
    };
    panel_ = json != nullptr ? panel::Panel::fromJson(*json, {}, sites)
                             : panel::Panel::load(path.toStdString(), sites);
    const QString title = panel_->title().empty() ? path : QString::fromStdString(panel_->title());
    setWindowTitle(title + QStringLiteral("[*]"));

    const double documentRate = panel_->runSettings().rate;
    rate_ = documentRate > 0 ? documentRate : kDefaultRate;
    timer_.setTimerType(Qt::PreciseTimer);
    // A rate of 20 gives 50 ms, 60 gives 17 ms. Above 2000 the rounding reaches 0, which would
    // fire whenever the event loop is idle, hence the minimum of 1.
    timer_.setInterval(std::max(1, static_cast<int>(std::lround(1000.0 / rate_))));
    connect(&timer_, &QTimer::timeout, this, &PanelView::iterate);

    // The order matters: buildChrome copies the canvas's palette, and fitToScreen needs the canvas
    // and the bars for its size hint.
    placeControls();
    buildChrome();
    fitToScreen();
    setRunning(!designMode_);
}

// The QWidget base deletes remaining children after this class's members are gone, so the control
// widgets are deleted here, while panel_ and containers_ still exist.
PanelView::~PanelView() {
    timer_.stop();
    // The widgets give the controls back before the panel (and the containers) go.
    qDeleteAll(canvas_->findChildren<ControlWidget*>(Qt::FindDirectChildrenOnly));
}

void PanelView::placeControls() {
    canvas_ = new QWidget;
    canvas_->setObjectName(QStringLiteral("canvas"));
    QPalette colours = canvas_->palette();
    colours.setColor(QPalette::Window, qColorOf(panel_->background()));
    canvas_->setPalette(colours);
    canvas_->setAutoFillBackground(true);
    canvas_->setFixedSize(panel_->size().cx, panel_->size().cy);

    std::vector<std::pair<int, ControlWidget*>> tabOrder;
    for (const panel::PanelControl& entry : panel_->controls()) {
        ControlWidget* widget =
            ControlWidget::adopt(*entry.control, QString::fromStdString(entry.progId),
                                 containers_.at(entry.name), canvas_);
        widget->setGeometry(entry.rect.left, entry.rect.top, entry.rect.width(),
                            entry.rect.height());
        widget->setVisible(entry.visibleAtRunTime);
        widget->setObjectName(QString::fromStdString(entry.name));
        connect(widget, &ControlWidget::edited, this, &PanelView::markEdited);
        tabOrder.emplace_back(entry.tabIndex, widget);
    }
    // The stable sort keeps equal tab indexes in the panel's own order: 2, 0, 2 gives the second
    // control, the first, the third.
    std::stable_sort(tabOrder.begin(), tabOrder.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder[i - 1].second, tabOrder[i].second);

    scroll_ = new PanelScrollArea;
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidget(canvas_);
    scroll_->viewport()->setPalette(colours);
    scroll_->viewport()->setAutoFillBackground(true);
    setCentralWidget(scroll_);
}

void PanelView::buildChrome() {
    QToolBar* tools = addToolBar(tr("Run"));
    tools->setObjectName(QStringLiteral("tools"));
    tools->setMovable(false);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    runAction_ = tools->addAction(tr("Pause"));
    runAction_->setObjectName(QStringLiteral("run"));
    runAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    runAction_->setToolTip(tr("Runs or pauses the panel (Ctrl+R)"));
    runAction_->setEnabled(!designMode_);
    connect(runAction_, &QAction::triggered, this, [this] { setRunning(!isRunning()); });
    saveAction_ = tools->addAction(tr("Save"));
    saveAction_->setObjectName(QStringLiteral("save"));
    saveAction_->setShortcut(QKeySequence::Save);
    saveAction_->setToolTip(tr("Saves the panel document (Ctrl+S)"));
    connect(saveAction_, &QAction::triggered, this, [this] { save(); });

    stateLabel_ = new QLabel;
    reportLabel_ = new QLabel;
    statusBar()->addWidget(stateLabel_, 1);
    statusBar()->addPermanentWidget(reportLabel_);
    statusBar()->setSizeGripEnabled(false);
    // The window's bars in the panel's colour, so that the panel fills one surface.
    for (QWidget* bar : {static_cast<QWidget*>(tools), static_cast<QWidget*>(statusBar())}) {
        bar->setPalette(canvas_->palette());
        bar->setAutoFillBackground(true);
    }
    showStatus();
}

void PanelView::fitToScreen() {
    // The whole panel when the screen holds it; otherwise the screen, and scroll bars.
    const QScreen* screen =
        this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    const QSize wanted = sizeHint();
    if (screen == nullptr) {
        resize(wanted);
        return;
    }
    // boundedTo limits each dimension separately: with 1280 by 720 available, a window wanting
    // 2000 by 500 opens at 1264 by 500.
    const QSize available = screen->availableSize();
    if (wanted.width() <= available.width() && wanted.height() <= available.height())
        resize(wanted);
    else
        resize(wanted.boundedTo(available - QSize(16, 48))); // room for a window frame
}

// A request to run is overruled in design mode and once stopReason_ is set, which nothing in this
// class clears. The status comes last because it reads the timer through isRunning.
void PanelView::setRunning(bool running) {
    running = running && !designMode_ && stopReason_.isEmpty();
    if (running)
        timer_.start();
    else
        timer_.stop();
    if (runAction_ != nullptr) runAction_->setText(running ? tr("Pause") : tr("Run"));
    showStatus();
}

void PanelView::iterate() {
    // An exception must not escape into Qt's event loop, so its text becomes the stop reason.
    try {
        panel_->runner().iterate();
    } catch (const std::exception& e) {
        stopReason_ = QString::fromUtf8(e.what());
    }
    if (stopReason_.isEmpty() && panel_->runner().stopRequested())
        stopReason_ = QString::fromStdString(panel_->runner().report().stopReason);
    // stopReason_ is already set when setRunning(false) refreshes the status, so it reads as
    // stopped and not as paused.
    if (!stopReason_.isEmpty()) {
        setRunning(false);
        runAction_->setEnabled(false);
    }
    showStatus();
}

void PanelView::showStatus() {
    if (stateLabel_ == nullptr) return;
    if (designMode_)
        stateLabel_->setText(tr("Design mode: double-click a control for its properties"));
    else if (!stopReason_.isEmpty())
        stateLabel_->setText(tr("Stopped: %1").arg(stopReason_));
    else if (isRunning())
        stateLabel_->setText(tr("Running, %1 iterations a second").arg(rate_));
    else
        stateLabel_->setText(tr("Paused"));
    const panel::RunReport& report = panel_->runner().report();
    QString text = tr("iteration %1").arg(report.iterations);
    if (!report.failures.empty()) {
        const panel::RunFailure& last = report.failures.back();
        // %n takes the failure count and picks the plural form. One arg call fills in both strings
        // in a single pass, so a "%2" inside a control's name is not replaced.
        text += tr(", %n error(s), last: %1: %2", nullptr, static_cast<int>(report.failures.size()))
                    .arg(QString::fromStdString(last.control), QString::fromStdString(last.text));
    }
    reportLabel_->setText(text);
}

void PanelView::markEdited() {
    edited_ = true;
    setWindowModified(true);
}

// path_ and the edited state change only after the save has returned, so a failure leaves the
// document marked changed and tied to its former file.
bool PanelView::writeTo(const QString& path) {
    try {
        panel_->save(path.toStdString());
    } catch (const std::exception& e) {
        QMessageBox::warning(this, windowTitle().remove(QStringLiteral("[*]")),
                             tr("The panel was not saved.\n%1").arg(QString::fromUtf8(e.what())));
        return false;
    }
    path_ = path;
    edited_ = false;
    setWindowModified(false);
    statusBar()->showMessage(tr("Saved %1").arg(path), 4000);
    return true;
}

// A dismissed dialog gives an empty name and returns false, like a failed write. Once writeTo has
// set path_, later saves ask for no name.
bool PanelView::save() {
    if (!path_.isEmpty()) return writeTo(path_);
    const QString chosen = QFileDialog::getSaveFileName(
        this, tr("Save panel"), QStringLiteral("panel.json"), tr("Panel documents (*.json)"));
    return !chosen.isEmpty() && writeTo(chosen);
}

bool PanelView::saveAs(const QString& path) {
    return writeTo(path);
}

void PanelView::closeEvent(QCloseEvent* event) {
    if (!edited_ || path_.isEmpty()) {
        timer_.stop();
        event->accept();
        return;
    }
    QMessageBox box(QMessageBox::Question, windowTitle().remove(QStringLiteral("[*]")),
                    tr("The panel has changes."),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setInformativeText(tr("Save them to %1?").arg(path_));
    box.setDefaultButton(QMessageBox::Save);
    QPointer<PanelView> self(this);
    // exec() runs its own event loop, so an active timer keeps iterating the panel while the
    // question is open. It is stopped only once closing is certain; Cancel leaves the run as it
    // was.
    const int answer = box.exec();
    if (!self) return;
    // A save that fails counts as Cancel, so the window stays open with its changes. Discard falls
    // through to accept.
    if (answer == QMessageBox::Cancel || (answer == QMessageBox::Save && !save())) {
        event->ignore();
        return;
    }
    timer_.stop();
    event->accept();
}

} // namespace korvex::qt
