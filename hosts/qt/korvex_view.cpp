// korvex-view: live Korvex controls in a window.
//   korvex-view PROGID [--set NAME=VALUE]... [--design]   one control, e.g.
//                                                        korvex-view KORVEX.KnobCtrl --set Value=3
//   korvex-view [--demo]                                   the demo panel of `korvex demo`, live
//   korvex-view PANEL.json                                 a panel document, run; changes are
//                                                          saved back when the window closes
// Double-click a control, or use its context menu, for its property pages. Alt and a caption's
// mnemonic reach a control from anywhere in the window.
//   --pages                 opens the (first) control's property pages at once
//   --screenshot FILE.png   writes the window (or the open property dialog) once it is shown,
//                           then quits
#include "core/registry/class_table.h"
#include "demo_tiles.h"
#include "panel/panel_problem.h"
#include "qt/control_widget.h"
#include "qt/panel_view.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

using korvex::qt::ControlWidget;

namespace {

// Property pages on a double click.
void openPagesOnDoubleClick(ControlWidget* widget) {
    QObject::connect(widget, qOverload<const QString&, const QVariantList&>(&ControlWidget::event),
                     widget, [widget](const QString& name, const QVariantList&) {
                         if (name == QLatin1String("DblClick"))
                             QTimer::singleShot(0, widget,
                                                [widget] { widget->showPropertyPages(); });
                     });
}

QWidget* singleControl(const QString& progId, const QStringList& settings, bool design,
                       QString& error) {
    auto* widget = new ControlWidget(progId);
    if (!widget->isValid()) {
        error = widget->errorString();
        delete widget;
        return nullptr;
    }
    widget->setUserMode(!design);
    for (const QString& setting : settings) {
        const qsizetype eq = setting.indexOf('=');
        if (eq <= 0 || !widget->put(setting.left(eq), setting.mid(eq + 1))) {
            error = setting + ": " +
                    (eq <= 0 ? QStringLiteral("expected NAME=VALUE") : widget->errorString());
            delete widget;
            return nullptr;
        }
    }
    openPagesOnDoubleClick(widget);
    widget->setWindowTitle(progId);
    return widget;
}

// One cell of the panel: the control, live, over its caption.
QWidget* demoCell(ControlWidget* widget, const QString& caption) {
    auto* cell = new QWidget;
    auto* column = new QVBoxLayout(cell);
    column->addWidget(widget, 0, Qt::AlignHCenter | Qt::AlignBottom);
    column->addWidget(new QLabel(caption), 0, Qt::AlignHCenter);
    return cell;
}

QWidget* demoPanel() {
    using korvex::cli::DemoTile;
    const korvex::registry::ClassTable& table = korvex::registry::ClassTable::instance();
    std::vector<std::pair<ControlWidget*, QString>> cells;
    std::set<std::string> shown;
    for (const DemoTile& tile : korvex::cli::demoTiles()) {
        const korvex::registry::ClassInfo* info = table.find(tile.progId);
        if (info == nullptr) continue;
        auto* widget = new ControlWidget(QString::fromUtf8(tile.progId));
        widget->setUserMode(!tile.designMode);
        for (const korvex::cli::Setting& s : tile.settings)
            if (!widget->put(QString::fromStdString(s.first), QString::fromStdString(s.second)))
                std::fprintf(stderr, "korvex-view: %s %s=%s: %s\n", tile.progId, s.first.c_str(),
                             s.second.c_str(), qPrintable(widget->errorString()));
        if (tile.size.cx > 0 && tile.size.cy > 0)
            widget->setFixedSize(tile.size.cx, tile.size.cy);
        else
            widget->setFixedSize(widget->sizeHint());
        cells.emplace_back(widget, QString::fromUtf8(tile.caption));
        shown.insert(info->progId);
    }
    // A class without a tile, once with its defaults.
    for (const korvex::registry::ClassInfo* info : table.classes()) {
        if (shown.count(info->progId)) continue;
        auto* widget = new ControlWidget(QString::fromStdString(info->progId));
        widget->setFixedSize(widget->sizeHint());
        QString name = QString::fromStdString(info->className); // "CSignalGeneratorCtrl"
        if (name.startsWith('C')) name.remove(0, 1);
        if (name.endsWith(QLatin1String("Ctrl"))) name.chop(4);
        cells.emplace_back(widget, name);
    }
    auto* panel = new QWidget;
    auto* grid = new QGridLayout(panel);
    grid->setSpacing(12);
    constexpr int kColumns = 8;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        openPagesOnDoubleClick(cells[i].first);
        grid->addWidget(demoCell(cells[i].first, cells[i].second), int(i) / kColumns,
                        int(i) % kColumns, Qt::AlignBottom);
    }
    auto* scroll = new QScrollArea;
    scroll->setWidget(panel);
    scroll->setWidgetResizable(true);
    scroll->setWindowTitle(QStringLiteral("Korvex controls"));
    const QSize wanted = panel->sizeHint() + QSize(4, 4);
    const QSize screen = QGuiApplication::primaryScreen()->availableSize();
    scroll->resize(wanted.boundedTo(screen));
    return scroll;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korvex-view"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Live Korvex controls in a window."));
    parser.addHelpOption();
    parser.addPositionalArgument(
        QStringLiteral("control"),
        QStringLiteral(
            "A ProgID (KORVEX.KnobCtrl) or a panel document (.json); none: every class."));
    QCommandLineOption set(QStringLiteral("set"), QStringLiteral("Sets a property first."),
                           QStringLiteral("NAME=VALUE"));
    QCommandLineOption design(QStringLiteral("design"), QStringLiteral("Design mode."));
    QCommandLineOption demo(QStringLiteral("demo"), QStringLiteral("One control of every class."));
    QCommandLineOption screenshot(
        QStringLiteral("screenshot"),
        QStringLiteral("Writes the window to FILE once shown, then quits."),
        QStringLiteral("FILE"));
    QCommandLineOption pages(QStringLiteral("pages"), QStringLiteral("Opens the property pages."));
    parser.addOptions({set, design, demo, screenshot, pages});
    parser.process(app);

    QWidget* window = nullptr;
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty() || parser.isSet(demo)) {
        window = demoPanel();
    } else if (positional.front().endsWith(QLatin1String(".json"), Qt::CaseInsensitive)) {
        try {
            auto* view = new korvex::qt::PanelView(positional.front());
            for (ControlWidget* widget : view->findChildren<ControlWidget*>())
                openPagesOnDoubleClick(widget);
            window = view;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "korvex-view: %s\n", e.what());
            return 1;
        }
    } else {
        QString error;
        window = singleControl(positional.front(), parser.values(set), parser.isSet(design), error);
        if (window == nullptr) {
            std::fprintf(stderr, "korvex-view: %s\n", qPrintable(error));
            return 1;
        }
    }
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    if (parser.isSet(screenshot)) {
        const QString file = parser.value(screenshot);
        QTimer::singleShot(parser.isSet(pages) ? 600 : 300, window, [window, file] {
            QWidget* shown = QApplication::activeModalWidget();
            const bool written = (shown != nullptr ? shown : window)->grab().save(file);
            std::fprintf(written ? stdout : stderr, "%s %s\n", written ? "wrote" : "cannot write",
                         qPrintable(file));
            QApplication::exit(written ? 0 : 1);
        });
    }
    if (parser.isSet(pages)) {
        if (auto* first = window->findChild<ControlWidget*>();
            first != nullptr || qobject_cast<ControlWidget*>(window))
            QTimer::singleShot(100, window, [window, first] {
                (first != nullptr ? first : static_cast<ControlWidget*>(window))
                    ->showPropertyPages();
            });
    }
    return app.exec();
}
