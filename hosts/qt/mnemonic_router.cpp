/*
 * Watches key presses for the whole application and offers Alt combinations to the controls of the
 * window they happen in, wherever its focus is. The filter collects the eligible controls, routes
 * one system key message among them and swallows the press only if a control took it. Handling may
 * run code that deletes widgets, so the sessions are held and the widgets watched throughout.
 */
#include "qt/mnemonic_router.h"

#include "core/control/control_base.h"
#include "core/window/accelerator_routing.h"
#include "core/window/virtual_keys.h"
#include "qt/control_widget.h"
#include "qt/hosted_control.h"
#include "qt/key_translation.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace korvex::qt {

void MnemonicRouter::install() {
    // Repeated calls keep one router. It is a child of the application and goes with it, which
    // clears this pointer, so a later application gets a new one. Before any application exists
    // the call does nothing.
    static QPointer<MnemonicRouter> router;
    if (router || QCoreApplication::instance() == nullptr) return;
    router = new MnemonicRouter(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(router);
}

bool MnemonicRouter::eventFilter(QObject* watched, QEvent* event) {
    // Qt also sends key presses to objects that are not widgets, such as windows; passing those by
    // makes the cast to QWidget below valid.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    if (!(modifiers & Qt::AltModifier) || (modifiers & Qt::ControlModifier)) return false;
    const int vk = virtualKeyOf(key->key());
    // Alt or Shift pressed alone is no mnemonic yet.
    if (vk == 0 || vk == window::VK_MENU || vk == window::VK_SHIFT) return false;
    QWidget* top = static_cast<QWidget*>(watched)->window();

    // The window's controls in Tab order.
    std::vector<ControlWidget*> widgets;
    QWidget* w = top;
    // The focus chain is a ring, so the walk ends on returning to its start. Testing after the
    // step lets a top-level window that is itself a control take part.
    do {
        if (auto* c = qobject_cast<ControlWidget*>(w);
            c != nullptr && c->session_ && c->isVisible() && c->isEnabled() && c->userMode())
            widgets.push_back(c);
        w = w->nextInFocusChain();
    } while (w != nullptr && w != top);
    if (widgets.empty()) return false;

    std::vector<std::shared_ptr<HostedControl>> sessions; // alive while the keys are handled
    std::vector<window::AcceleratorEntry> entries;
    const window::Window* focus = nullptr;
    for (ControlWidget* c : widgets) {
        sessions.push_back(c->session_);
        entries.push_back({c->session_->window(), &c->session_->control()});
        if (c->hasFocus()) focus = c->session_->window();
    }
    // The 1 is the repeat count that a key message carries in its low bits.
    const window::Message message{window::kNoWindow, window::WM_SYSKEYDOWN,
                                  static_cast<window::WPARAM>(vk), 1 | window::kKeyDataAltDown};
    // Taken from every control before routing, since it is not yet known which will react;
    // marks[i] belongs to widgets[i].
    std::vector<ControlWidget::InputMark> marks;
    for (ControlWidget* c : widgets)
        marks.push_back(c->markInput());
    std::vector<QPointer<ControlWidget>> alive(widgets.begin(), widgets.end());
    window::MnemonicTarget* taken = window::routeAccelerator(entries, focus, message);
    for (std::size_t i = 0; i < alive.size(); ++i)
        if (alive[i]) alive[i]->checkInput(marks[i]);
    // Returning false lets Qt deliver the press as usual.
    if (taken == nullptr) return false;
    for (std::size_t i = 0; i < alive.size(); ++i)
        if (alive[i] && entries[i].target == taken) alive[i]->present();
    return true;
}

} // namespace korvex::qt
