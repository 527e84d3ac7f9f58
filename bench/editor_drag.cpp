// A drag in the panel editor: one move event over a front panel of 200 controls, with the
// repaint it causes, on the offscreen platform. 60 frames a second leaves 16 ms per event.
#include "editor/design_canvas.h"
#include "editor/editor_window.h"

#include <QApplication>
#include <QMouseEvent>
#include <QObject>

#include <benchmark/benchmark.h>

namespace {

QApplication& application() {
    static int argc = 1;
    static char name[] = "korvex_bench_editor_drag";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

// Counts the paints a widget gets, so that a repaint that paints nothing cannot pass for fast.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

void DragOverTwoHundredControls(benchmark::State& state) {
    application();
    korvex::qt::editor::EditorWindow window;
    window.resize(1366, 768);
    window.show();
    korvex::panel::editing::PanelSettings settings =
        korvex::panel::editing::settingsOf(window.model().document());
    settings.size = {1200, 700};
    window.model().setPanelSettings(settings);
    static const char* const kClasses[] = {"KORVEX.LedCtrl", "KORVEX.KnobCtrl", "KORVEX.DVMCtrl",
                                           "KORVEX.BarMeterCtrl", "KORVEX.ToggleSwitchCtrl"};
    window.model().beginMacro("Fill");
    for (int i = 0; i < 200; ++i)
        window.model().addControl(kClasses[i % 5], {(i % 20) * 60, (i / 20) * 70});
    window.model().endMacro();
    window.runEdit([] {});
    korvex::qt::editor::DesignCanvas* canvas = window.canvas();
    QApplication::processEvents(); // shown and laid out before the first press
    const QPoint start(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, start, canvas->mapToGlobal(start), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &press);
    PaintCounter counter;
    canvas->installEventFilter(&counter);
    int step = 0;
    for (auto _ : state) {
        const QPoint at = start + QPoint(step % 400, (step / 3) % 300);
        ++step;
        QMouseEvent move(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
        canvas->repaint();
    }
    canvas->removeEventFilter(&counter);
    state.counters["controls"] = static_cast<double>(window.model().document().controls.size());
    state.counters["paints_per_move"] =
        static_cast<double>(counter.paints) / static_cast<double>(std::max(step, 1));
    state.counters["visible"] = canvas->isVisible();
}
BENCHMARK(DragOverTwoHundredControls)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
