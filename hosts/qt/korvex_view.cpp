// korvex-view: live Korvex controls in a window.
//   korvex-view PROGID [--set NAME=VALUE]... [--design]   one control, e.g.
//                                                        korvex-view KORVEX.KnobCtrl --set Value=3
//   korvex-view [--demo]                                   one control of every class
// Double-click a control, or use its context menu, for its property pages. Alt and a caption's
// mnemonic reach a control from anywhere in the window.
//   --pages                 opens the (first) control's property pages at once
//   --screenshot FILE.png   writes the window (or the open property dialog) once it is shown,
//                           then quits
#include "core/registry/class_table.h"
#include "qt/control_widget.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QGridLayout>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

using korvex::qt::ControlWidget;

namespace {

// Property pages on a double click.
void openPagesOnDoubleClick(ControlWidget* widget) {
    QObject::connect(widget, qOverload<const QString&, const QVariantList&>(&ControlWidget::event),
                     widget, [widget](const QString& name, const QVariantList&) {
                         if (name == QLatin1String("DblClick"))
                             QTimer::singleShot(0, widget, [widget] { widget->showPropertyPages(); });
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
            error = setting + ": " + (eq <= 0 ? QStringLiteral("expected NAME=VALUE")
                                              : widget->errorString());
            delete widget;
            return nullptr;
        }
    }
    openPagesOnDoubleClick(widget);
    widget->setWindowTitle(progId);
    return widget;
}

QWidget* demoPanel() {
    auto* panel = new QWidget;
    auto* grid = new QGridLayout(panel);
    grid->setSpacing(12);
    int i = 0;
    constexpr int kColumns = 5;
    for (const korvex::registry::ClassInfo* info : korvex::registry::ClassTable::instance().classes()) {
        auto* widget = new ControlWidget(QString::fromStdString(info->progId));
        if (!widget->isValid()) {
            delete widget;
            continue;
        }
        openPagesOnDoubleClick(widget);
        auto* cell = new QWidget;
        auto* column = new QVBoxLayout(cell);
        column->addWidget(widget, 0, Qt::AlignHCenter);
        QString name = QString::fromStdString(info->className);
        if (name.startsWith('C')) name.remove(0, 1);
        name.remove(QStringLiteral("Ctrl"));
        column->addWidget(new QLabel(name), 0, Qt::AlignHCenter);
        grid->addWidget(cell, i / kColumns, i % kColumns, Qt::AlignBottom);
        ++i;
    }
    auto* scroll = new QScrollArea;
    scroll->setWidget(panel);
    scroll->setWidgetResizable(true);
    scroll->setWindowTitle(QStringLiteral("Korvex controls"));
    scroll->resize(panel->sizeHint() + QSize(4, 4));
    return scroll;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korvex-view"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Live Korvex controls in a window."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("control"),
                                 QStringLiteral("A ProgID (KORVEX.KnobCtrl); none: every class."));
    QCommandLineOption set(QStringLiteral("set"), QStringLiteral("Sets a property first."),
                           QStringLiteral("NAME=VALUE"));
    QCommandLineOption design(QStringLiteral("design"), QStringLiteral("Design mode."));
    QCommandLineOption demo(QStringLiteral("demo"), QStringLiteral("One control of every class."));
    QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                  QStringLiteral("Writes the window to FILE once shown, then quits."),
                                  QStringLiteral("FILE"));
    QCommandLineOption pages(QStringLiteral("pages"), QStringLiteral("Opens the property pages."));
    parser.addOptions({set, design, demo, screenshot, pages});
    parser.process(app);

    QWidget* window = nullptr;
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty() || parser.isSet(demo)) {
        window = demoPanel();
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
            std::fprintf(written ? stdout : stderr, "%s %s\n",
                         written ? "wrote" : "cannot write", qPrintable(file));
            QApplication::exit(written ? 0 : 1);
        });
    }
    if (parser.isSet(pages)) {
        if (auto* first = window->findChild<ControlWidget*>(); first != nullptr || qobject_cast<ControlWidget*>(window))
            QTimer::singleShot(100, window, [window, first] {
                (first != nullptr ? first : static_cast<ControlWidget*>(window))->showPropertyPages();
            });
    }
    return app.exec();
}
