#pragma once
// Mnemonics across a top-level window: an application event filter that offers every
// Alt+key press, whichever widget has the focus (a Korvex control or any other), to the
// accelerator tables of the ControlWidgets of that window in their Tab order, before the
// focused widget sees the key (core/window/accelerator_routing.h does the search). A key a
// control takes goes no further; the others are delivered as usual.

#include <QObject>

namespace korvex::qt {

class MnemonicRouter : public QObject {
    Q_OBJECT
public:
    // Installs the one router on the application (again: nothing).
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};

} // namespace korvex::qt
