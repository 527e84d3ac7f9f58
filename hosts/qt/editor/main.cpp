// korvex-edit: the panel editor.
//   korvex-edit [PANEL.json]
//   --screenshot FILE.png   opens the document, waits until the window has settled, writes
//                           what it shows and quits; --wait SECONDS (default 0.5) before that
//   --diagram               shows the diagram rather than the front panel
#include "editor/editor_window.h"

#include "korvex/version.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTabWidget>
#include <QTimer>

#include <cmath>
#include <cstdio>

// Exit codes: 2 for a bad --wait, 1 when a screenshot run could not open its document or write its
// image, otherwise what the event loop returns. The application object comes first because no
// widget may exist without it, and it outlives the window, which is destroyed before it.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korvex-edit"));
    QApplication::setApplicationVersion(QStringLiteral(KORVEX_VERSION_STRING));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Builds, wires and runs Korvex panels."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("panel"), QStringLiteral("A panel document."));
    QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                  QStringLiteral("Writes the window to FILE, then quits."),
                                  QStringLiteral("FILE"));
    QCommandLineOption wait(QStringLiteral("wait"),
                            QStringLiteral("Seconds before the screenshot."),
                            QStringLiteral("SECONDS"), QStringLiteral("0.5"));
    QCommandLineOption diagram(QStringLiteral("diagram"), QStringLiteral("Shows the diagram."));
    QCommandLineOption run(QStringLiteral("run"), QStringLiteral("Starts the panel running."));
    parser.addOptions({screenshot, wait, diagram, run});
    parser.process(app);
    bool waitParsed = false;
    const double waitSeconds = parser.value(wait).toDouble(&waitParsed);
    // Written as a negated comparison so that NaN, which fails every comparison, is refused too.
    // The upper limit keeps the delay at 3600000 ms or less, which fits the int cast below.
    if (!waitParsed || !(waitSeconds >= 0) || waitSeconds > 3600) {
        std::fprintf(stderr, "korvex-edit: --wait: expected seconds, 0 to 3600\n");
        return 2;
    }
    korvex::qt::editor::EditorWindow window;
    const QStringList files = parser.positionalArguments();
    // Only the first positional argument is opened. A refused document ends the program just for a
    // screenshot run; otherwise the editor still comes up, without it.
    if (!files.isEmpty() && !window.openFile(files.front())) {
        std::fprintf(stderr, "korvex-edit: %s\n", qPrintable(window.lastMessage()));
        if (parser.isSet(screenshot)) return 1;
    }
    if (parser.isSet(diagram)) window.views()->setCurrentIndex(1);
    window.show();
    if (parser.isSet(run)) window.startRun();
    if (parser.isSet(screenshot)) {
        const QString file = parser.value(screenshot);
        // Answers prompts in place of a message box, which would wait for a click that nobody
        // gives in an unattended run.
        window.answerPrompt = [](const QString&) { return 0x00800000; }; // Discard
        // The delay counts from here, 0.5 giving 500 ms, but fires only once exec() below runs the
        // event loop. By then this block has ended, so the file name is captured by value; the
        // window lives on in main.
        QTimer::singleShot(static_cast<int>(std::lround(waitSeconds * 1000)), &window,
                           [&window, file] {
                               const bool written = window.grab().save(file);
                               std::fprintf(written ? stdout : stderr, "%s %s\n",
                                            written ? "wrote" : "cannot write", qPrintable(file));
                               // Makes exec() return this code, so a script can tell whether the
                               // image was written.
                               QApplication::exit(written ? 0 : 1);
                           });
    }
    return app.exec();
}
