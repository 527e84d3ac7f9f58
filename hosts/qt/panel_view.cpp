#include "qt/panel_view.h"

#include "core/gfx/system_colors.h"
#include "core/host/site.h"
#include "panel/panel.h"
#include "panel/panel_problem.h"
#include "qt/control_widget.h"
#include "qt/qt_container.h"

#include <QCloseEvent>
#include <QPalette>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace korvex::qt {

PanelView::PanelView(const QString& path, QWidget* parent) : QWidget(parent), path_(path) {
    panel_ = panel::Panel::load(path.toStdString(), [this](const std::string& name) {
        auto container = std::make_shared<QtContainer>();
        container->setDisplayName(name);
        containers_[name] = container;
        return std::make_shared<host::Site>(container.get());
    });
    setWindowTitle(panel_->title().empty() ? path : QString::fromStdString(panel_->title()));
    const gfx::Color background = gfx::translateColor(panel_->background());
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(gfx::redOf(background), gfx::greenOf(background),
                                              gfx::blueOf(background)));
    setPalette(colours);
    setAutoFillBackground(true);
    resize(panel_->size().cx, panel_->size().cy);

    std::vector<std::pair<int, ControlWidget*>> tabOrder;
    for (const panel::PanelControl& entry : panel_->controls()) {
        ControlWidget* widget = ControlWidget::adopt(
            *entry.control, QString::fromStdString(entry.progId), containers_.at(entry.name), this);
        widget->setGeometry(entry.rect.left, entry.rect.top, entry.rect.width(),
                            entry.rect.height());
        widget->setVisible(entry.visibleAtRunTime);
        widget->setObjectName(QString::fromStdString(entry.name));
        tabOrder.emplace_back(entry.tabIndex, widget);
    }
    std::stable_sort(tabOrder.begin(), tabOrder.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder[i - 1].second, tabOrder[i].second);

    const panel::RunSettings& run = panel_->runSettings();
    remaining_ = run.rate > 0 ? -1 : std::max(0, run.iterations);
    timer_.setInterval(run.rate > 0 ? std::max(1, static_cast<int>(1000.0 / run.rate)) : 0);
    connect(&timer_, &QTimer::timeout, this, &PanelView::iterate);
    if (remaining_ != 0) timer_.start();
}

PanelView::~PanelView() {
    timer_.stop();
    // The widgets give the controls back before the panel (and the containers) go.
    qDeleteAll(findChildren<ControlWidget*>(Qt::FindDirectChildrenOnly));
}

void PanelView::iterate() {
    try {
        panel_->runner().iterate();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvex-view: the run stopped: %s\n", e.what());
        timer_.stop();
        return;
    }
    if (remaining_ > 0 && --remaining_ == 0) timer_.stop();
    if (panel_->runner().stopRequested()) timer_.stop();
}

bool PanelView::saveIfModified() {
    if (!panel_->modified()) return false;
    panel_->save(path_.toStdString());
    return true;
}

void PanelView::closeEvent(QCloseEvent* event) {
    timer_.stop();
    try {
        if (saveIfModified()) std::printf("saved %s\n", qPrintable(path_));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvex-view: %s\n", e.what());
    }
    event->accept();
}

} // namespace korvex::qt
