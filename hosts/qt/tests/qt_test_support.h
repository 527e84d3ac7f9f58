#pragma once
// What the Qt host's tests share: a control's typed object behind its widget, the names of
// the events a widget emitted, and a watchdog that closes modal windows a failing test left.

#include "qt/control_widget.h"

#include <QApplication>
#include <QSignalSpy>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace korvex::qt::testing {

template <class Control> Control& controlOf(ControlWidget& widget) {
    return static_cast<Control&>(*widget.control());
}

inline QSignalSpy eventSpy(ControlWidget& widget) {
    return QSignalSpy(&widget, &ControlWidget::controlEvent);
}

// "Name(first argument)" of every recorded event, or "Name" without arguments.
inline QStringList eventNames(const QSignalSpy& spy) {
    QStringList names;
    for (const QList<QVariant>& e : spy) {
        const QVariantList args = e.at(1).toList();
        names << (args.isEmpty() ? e.at(0).toString()
                                 : e.at(0).toString() + "(" + args.front().toString() + ")");
    }
    return names;
}

// Runs `step` once the next modal window is up (a property dialog, a message box).
template <class Step> void whenModal(Step step, int attempts = 200) {
    QTimer::singleShot(10, [step, attempts] {
        if (QWidget* modal = QApplication::activeModalWidget())
            step(modal);
        else if (attempts > 0)
            whenModal(step, attempts - 1);
    });
}

} // namespace korvex::qt::testing
