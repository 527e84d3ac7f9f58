/*
 * Answers a control's requests to its host with Qt windows. A handler set for property frames or
 * message boxes replaces the Qt dialog, while the help handler is called in addition to the
 * tooltip. The widget is held weakly, so it may go at any time; message and About boxes then fall
 * back to the active window. An open property dialog keeps the container alive through
 * shared_from_this, so the container has to be owned by a shared_ptr.
 */
#include "qt/qt_container.h"

#include "core/host/extended_control.h"
#include "core/host/site.h"
#include "qt/property_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QToolTip>
#include <QWidget>

namespace korvex::qt {

struct QtContainer::WidgetGuard {
    QPointer<QWidget> widget;
};

QtContainer::QtContainer() : widget_(std::make_unique<WidgetGuard>()) {}
QtContainer::~QtContainer() = default;

void QtContainer::setWidget(QWidget* widget) {
    widget_->widget = widget;
}

QWidget* QtContainer::widget() const {
    return widget_->widget.data();
}

std::string QtContainer::ambientDisplayName(const host::Site&) const {
    return displayName_;
}

// Keeps one object for the last site asked about; another site replaces it. The object gets a weak
// reference, so the cache does not keep the site alive. The const_cast is needed because
// weak_from_this on a const site gives a pointer to const.
automation::Ref<automation::Dispatch> QtContainer::extendedControl(const host::Site& site) {
    if (!extended_ || extendedFor_ != &site) {
        extended_ = automation::makeRef<host::ExtendedControl>(
            const_cast<host::Site&>(site).weak_from_this());
        extendedFor_ = &site;
    }
    return extended_;
}

namespace {

// A modal box goes over whatever modal window is up (a property dialog), else over the
// control's window.
QWidget* dialogParent(QWidget* widget) {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (widget != nullptr) return widget->window();
    return QApplication::activeWindow();
}

} // namespace

automation::HRESULT QtContainer::showPropertyFrame(const host::PropertyFrameRequest& request) {
    if (frameHandler_) return frameHandler_(request);
    // The dialog runs its own event loop, in which the widget (and with it the last other
    // owner of this container) may go.
    const std::shared_ptr<QtContainer> keep = shared_from_this();
    QWidget* owner = widget();
    // On the heap: the dialog is a child of the control's window, which may go meanwhile and
    // take the dialog with it (exec then returns).
    QPointer<PropertyDialog> dialog = new PropertyDialog(
        request, *this, owner != nullptr ? owner->window() : dialogParent(nullptr));
    // A dialog without pages is not shown; the caller gets an error code instead.
    if (dialog->pageCount() == 0) {
        delete dialog.data();
        return automation::CLASS_E_CLASSNOTAVAILABLE;
    }
    // Covers a control that goes while its window stays: the dialog belongs to the window and
    // would remain open, so it is rejected, which ends exec().
    if (owner != nullptr)
        QObject::connect(owner, &QObject::destroyed, dialog.data(), &QDialog::reject);
    QObject::connect(dialog.data(), &PropertyDialog::applied, dialog.data(), [this] {
        if (appliedHandler_) appliedHandler_();
    });
    dialog->exec();
    // The pointer is null if the window took the dialog with it, and deleting null does nothing.
    // S_OK is returned after Cancel as well as OK.
    delete dialog.data();
    return automation::S_OK;
}

void QtContainer::showAboutBox(const host::AboutBoxRequest& request) {
    QStringList lines;
    for (const std::string& line : request.lines)
        lines << QString::fromStdString(line);
    QMessageBox::about(dialogParent(widget()), QObject::tr("About"), lines.join('\n'));
}

bool QtContainer::showHelp(const host::HelpRequest& request) {
    if (helpHandler_) helpHandler_(request);
    QWidget* at = widget();
    const QString text = QObject::tr("Help topic %1 of %2")
                             .arg(request.context)
                             .arg(QString::fromStdString(request.helpFile));
    // The text stays on as the widget's tooltip after this first showing. Without a widget nothing
    // is shown, and the result is still true.
    if (at != nullptr) {
        at->setToolTip(text);
        QToolTip::showText(at->mapToGlobal(at->rect().center()), text, at);
    }
    return true;
}

int QtContainer::messageBox(const host::MessageBoxRequest& request) {
    if (messageBoxHandler_) return messageBoxHandler_(request);
    QMessageBox box(dialogParent(widget()));
    box.setText(QString::fromStdString(request.text));
    box.setWindowTitle(QString::fromStdString(request.caption));
    // Bits 4 to 7 choose the icon and bits 0 to 3 the buttons: with the Win32 values, 0x24 splits
    // into 0x20, a question icon, and 0x04, Yes and No. Unknown icon bits leave the box without an
    // icon, unknown button bits give a lone OK.
    switch (request.flags & 0xF0u) {
    case host::MB_ICONERROR:
        box.setIcon(QMessageBox::Critical);
        break;
    case host::MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case host::MB_ICONEXCLAMATION:
        box.setIcon(QMessageBox::Warning);
        break;
    case host::MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    struct Choice {
        QMessageBox::StandardButton button;
        int result;
    };
    // The order matters: the last entry is the answer when exec() returns none of the listed
    // buttons, so the cancelling choice goes last and the list must not be empty.
    std::vector<Choice> choices;
    switch (request.flags & 0x0Fu) {
    case host::MB_OKCANCEL:
        choices = {{QMessageBox::Ok, host::IDOK}, {QMessageBox::Cancel, host::IDCANCEL}};
        break;
    case host::MB_YESNOCANCEL:
        choices = {{QMessageBox::Yes, host::IDYES},
                   {QMessageBox::No, host::IDNO},
                   {QMessageBox::Cancel, host::IDCANCEL}};
        break;
    case host::MB_YESNO:
        choices = {{QMessageBox::Yes, host::IDYES}, {QMessageBox::No, host::IDNO}};
        break;
    default:
        choices = {{QMessageBox::Ok, host::IDOK}};
        break;
    }
    QMessageBox::StandardButtons buttons;
    for (const Choice& c : choices)
        buttons |= c.button;
    box.setStandardButtons(buttons);
    const int chosen = box.exec();
    for (const Choice& c : choices)
        if (chosen == c.button) return c.result;
    return choices.back().result; // closed: the last (cancelling) answer
}

void QtContainer::invalidateSite(const host::Site&, const std::optional<gfx::Rect>&) {
    if (invalidateHandler_) invalidateHandler_();
}

} // namespace korvex::qt
