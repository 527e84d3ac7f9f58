// A panel document live: its controls as widgets at their places, run by its settings, and
// saved back when the window closes after a change.
#include "panel/panel.h"
#include "qt/panel_view.h"
#include "qt_test_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace korvex;
using namespace korvex::qt;

class PanelViewTest : public QObject {
    Q_OBJECT

private slots:
    void runsThePanelAndSavesChangesBackOnClose() {
        QTemporaryDir folder;
        const QString path = folder.filePath("monitor.json");
        QVERIFY(QFile::copy(KORVEX_SOURCE_DIR "/examples/panels/process_monitor.json", path));
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

        auto* view = new PanelView(path);
        view->setAttribute(Qt::WA_DeleteOnClose);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        auto* led = view->findChild<ControlWidget*>("Led1");
        QVERIFY(led != nullptr);
        const panel::PanelControl* entry = view->panel().entry("Led1");
        QCOMPARE(led->geometry(), QRect(entry->rect.left, entry->rect.top, entry->rect.width(),
                                        entry->rect.height()));
        // The document's iterations run on the event loop, then the run stops.
        const int iterations = view->panel().runSettings().iterations;
        QVERIFY(iterations > 1);
        QTRY_COMPARE(view->panel().runner().report().iterations, iterations);
        QTest::qWait(50);
        QCOMPARE(view->panel().runner().report().iterations, iterations);

        QVERIFY(led->put("Caption", QStringLiteral("Alarm")));
        QVERIFY(view->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        PanelView reloaded(path);
        QCOMPARE(reloaded.findChild<ControlWidget*>("Led1")->get("Caption").toString(),
                 QStringLiteral("Alarm"));
    }

    void aDocumentThatDoesNotLoadSaysWhy() {
        QTemporaryDir folder;
        const QString path = folder.filePath("broken.json");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"controls": [{"name": "X", "progId": "KORVEX.NoSuchCtrl"}]})");
        file.close();
        QVERIFY_THROWS_EXCEPTION(std::exception, PanelView{path});
    }
};

QTEST_MAIN(PanelViewTest)
#include "panel_view_test.moc"
