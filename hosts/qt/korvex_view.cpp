// korvex-view: live Korvex controls in a window.
//   korvex-view [--demo]                                 the demo panel, running
//   korvex-view PANEL.json                               a panel document, running; Ctrl+S
//                                                        saves it, closing asks when it changed
//   korvex-view PROGID [--set NAME=VALUE]...             one control, e.g.
//                                                        korvex-view KORVEX.KnobCtrl --set Value=3
// A control's context menu opens its property pages; Alt and a caption's mnemonic reach a
// control from anywhere in the window.
//   --design                the controls in design mode: no input reaches them, a double click
//                           opens their pages, a panel does not run
//   --pages                 opens the (first) control's property pages at once
//   --screenshot FILE.png   writes the window (or the open property dialog) once it is shown,
//                           then quits; --wait SECONDS before that (default 0.3)
#include "demo_panel.h"
#include "qt/control_widget.h"
#include "qt/panel_view.h"

#include "korvex/version.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QProcess>
#include <QTimer>

#include <cmath>
#include <cstdio>

using korvex::qt::ControlWidget;
using korvex::qt::PanelView;

namespace {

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
    widget->setWindowTitle(progId);
    return widget;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korvex-view"));
    QApplication::setApplicationVersion(QStringLiteral(KORVEX_VERSION_STRING));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Live Korvex controls in a window."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("control"),
        QStringLiteral("A ProgID (KORVEX.KnobCtrl) or a panel document (.json); none: the demo."));
    QCommandLineOption set(QStringLiteral("set"), QStringLiteral("Sets a property first."),
                           QStringLiteral("NAME=VALUE"));
    QCommandLineOption design(QStringLiteral("design"),
                              QStringLiteral("Design mode: no input reaches the controls."));
    QCommandLineOption demo(QStringLiteral("demo"), QStringLiteral("The demo panel, running."));
    QCommandLineOption screenshot(
        QStringLiteral("screenshot"),
        QStringLiteral("Writes the window to FILE once shown, then quits."),
        QStringLiteral("FILE"));
    QCommandLineOption wait(QStringLiteral("wait"),
                            QStringLiteral("Seconds the window runs before the screenshot."),
                            QStringLiteral("SECONDS"), QStringLiteral("0.3"));
    QCommandLineOption pages(QStringLiteral("pages"), QStringLiteral("Opens the property pages."));
    QCommandLineOption edit(QStringLiteral("edit"),
                            QStringLiteral("Opens the panel in the editor (korvex-edit)."));
    parser.addOptions({set, design, demo, screenshot, wait, pages, edit});
    parser.process(app);

    bool waitParsed = false;
    const double waitSeconds = parser.value(wait).toDouble(&waitParsed);
    if (!waitParsed || !(waitSeconds >= 0) || waitSeconds > 3600) {
        std::fprintf(stderr, "korvex-view: --wait: expected seconds, 0 to 3600\n");
        return 2;
    }

    QWidget* window = nullptr;
    const QStringList positional = parser.positionalArguments();
    // The editor is its own program beside this one.
    if (parser.isSet(edit))
        return QProcess::execute(QCoreApplication::applicationDirPath() + "/korvex-edit",
                                 positional);
    try {
        if (positional.isEmpty() || parser.isSet(demo)) {
            window = PanelView::fromJson(korvex::cli::demoPanelDocument(), parser.isSet(design));
        } else if (positional.front().endsWith(QLatin1String(".json"), Qt::CaseInsensitive)) {
            window = new PanelView(positional.front(), parser.isSet(design));
        } else {
            QString error;
            window =
                singleControl(positional.front(), parser.values(set), parser.isSet(design), error);
            if (window == nullptr) {
                std::fprintf(stderr, "korvex-view: %s\n", qPrintable(error));
                return 1;
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvex-view: %s\n", e.what());
        return 1;
    }
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    if (parser.isSet(screenshot)) {
        const QString file = parser.value(screenshot);
        const int delay =
            static_cast<int>(std::lround(waitSeconds * 1000)) + (parser.isSet(pages) ? 300 : 0);
        QTimer::singleShot(delay, window, [window, file] {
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
