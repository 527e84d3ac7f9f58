// A window with a typed Knob: a typed signal, a Q_PROPERTY written with a QColor, and the
// picture written as PNG.
#include <korvex/qt/widgets.h>

#include <QApplication>
#include <QImage>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: knob_window FILE.png\n", stderr);
        return 2;
    }
    QApplication app(argc, argv);
    korvex::qt::Knob knob;
    double told = -1;
    QObject::connect(&knob, &korvex::qt::Knob::valueChanged, [&told](double v) { told = v; });
    knob.setProperty("faceColor", QColor(0, 0, 255));
    knob.setValue(7.0);
    knob.show();
    QTimer::singleShot(0, &app, [&] {
        const bool saved = knob.grab().toImage().save(argv[1]);
        std::printf("%s %g %s\n", saved ? "saved" : "not saved", told,
                    knob.property("faceColor").value<QColor>().name().toUtf8().constData());
        app.quit();
    });
    return app.exec();
}
