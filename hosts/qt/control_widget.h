#pragma once
// korvex::qt::ControlWidget: any Korvex control in a Qt widget.
//
// Implements
//   [x] creation by ProgID or from stored data (positional stream or property-bag JSON)
//   [x] late-bound get / put / invoke by name (dotted paths reach sub-objects) and a signal
//       for every event the control fires; QColor, "#rrggbb" and QFont for colour and font
//       properties
//   [x] painting from the control's own surface; only what changed is repainted; at any
//       device-pixel ratio the pixels are scaled whole, never smoothed
//   [x] sizeHint from the control's extent, widened or heightened when a longer caption or
//       a larger font needs it; the control follows the widget's size
//   [x] the palette: the control's system colours are the widget's palette while it runs for
//       the widget (palette_scheme.h); a palette or style change repaints it
//   [x] setEnabled and the control's Enabled follow each other (not an edit)
//   [x] mouse press / move / release / double click / wheel, with capture (a drag that
//       leaves the widget keeps tracking)
//   [x] keyboard with focus and Tab order (only controls that take keys are Tab stops); the
//       control's mnemonic from anywhere in the top-level window (mnemonic_router.h); plain
//       arrows, PageUp / PageDown, Home / End and the wheel step a Knob or Slider
//   [x] accessible name, role and value (control_accessible.h)
//   [x] the control's cursors as QCursor; its posted work on Qt's event loop
//   [x] ShowHelp / QuickHelp as a tooltip and the helpRequested signal
//   [x] ShowPropertyPages and the context menu's "Properties..." as a modal PropertyDialog
//   [x] design mode (userMode false): no input reaches the control; a double click opens its
//       property pages
//   [x] edited(): a person changed what the control stores (input, mnemonic, property pages)
// Nothing of the control's rules lives here: the widget turns Qt's events into the desktop's
// input and shows what the desktop composites.

#include "qt/palette_scheme.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <span>
#include <string>

class QMouseEvent;

namespace korvex::automation {
class Variant;
}
namespace korvex::control {
class ControlBase;
}

namespace korvex::qt {

class HostedControl;
class QtContainer;

class ControlWidget : public QWidget {
    Q_OBJECT
public:
    // A new control of the class with its reset values. An unknown ProgID leaves an empty
    // widget: isValid() is false and errorString() says why.
    explicit ControlWidget(const QString& progId, QWidget* parent = nullptr);
    // A control loaded from its stored positional stream.
    static ControlWidget* fromStream(const QString& progId, const QByteArray& stream,
                                     QWidget* parent = nullptr);
    // A control loaded from its stored property bag (the JSON a host keeps in its document).
    static ControlWidget* fromBag(const QString& progId, const QString& json,
                                  QWidget* parent = nullptr);
    // A control that exists already (a panel's), whose site belongs to `container`.
    static ControlWidget* adopt(control::ControlBase& control, const QString& progId,
                                std::shared_ptr<QtContainer> container, QWidget* parent = nullptr);
    ~ControlWidget() override;

    bool isValid() const { return session_ != nullptr; }
    QString progId() const { return progId_; }
    // The last failure (creation, get, put, invoke), "0x800A017C Border style must be ...".
    QString errorString() const { return error_; }
    // The control itself, for C++ hosts that use its typed members (null when invalid).
    control::ControlBase* control() const;

    // Late-bound access by name. get and invoke return an invalid QVariant on failure (and set
    // *ok to false), put returns false; errorString() tells why. A colour property takes a
    // QColor or a "#rrggbb" text, a font property a QFont.
    QVariant get(const QString& name, bool* ok = nullptr);
    bool put(const QString& name, const QVariant& value);
    QVariant invoke(const QString& name, const QVariantList& args = {}, bool* ok = nullptr);

    // The control's state in its two stored forms.
    QByteArray saveStream();
    QString saveBag();

    // The container's ambient properties. In design mode (false) the widget sends the control
    // no mouse or keyboard input and a double click opens the property pages.
    bool userMode() const;
    void setUserMode(bool userMode);
    void setDisplayName(const QString& name);

    // The control's property pages in a modal dialog; false when it has none.
    bool showPropertyPages();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {1, 1}; }

signals:
    // Every event the control fires, with its arguments (by-reference ones by value, as the
    // control's sinks left them).
    void controlEvent(const QString& name, const QVariantList& args);
    // ShowHelp, QuickHelp or a page's Help: the topic of the help file.
    void helpRequested(const QString& helpFile, quint32 context);
    // A person changed the control: input through the widget or a mnemonic after which it
    // marked itself modified or fired one of its own events (a knob turned, a switch
    // flipped), or its property pages applied. Changes through put() or by a running panel
    // are not edits.
    void edited();

protected:
    // For typed subclasses: a control made from a ProgID and stored data (at most one).
    ControlWidget(QWidget* parent, const QString& progId, const QByteArray* stream,
                  const QString* bag);
    // Every event the control fires, before controlEvent; by-reference arguments may be
    // written. The widget may be deleted inside.
    virtual void controlEventFired(const std::string& name, std::span<automation::Variant> args);
    // What the widget shows was just brought up to date with the control.
    virtual void presented() {}
    // A repaint on the event loop, after a change made through the control itself.
    void presentSoon();
    void setErrorString(const QString& text) { error_ = text; }
    // While it lives, the system colours are this widget's palette's: around every call that
    // may make the control draw.
    [[nodiscard]] ScopedScheme paletteScheme() const;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class MnemonicRouter;
    void start(const QByteArray* stream, const QString* bag);
    // The widget's side of a session: event, help and repaint hooks, its first size.
    void connectSession();
    // Posted messages, painting, then what the desktop shows, its cursor, focus and
    // visibility, mirrored on the widget. Safe to call at any time.
    void present();
    void syncModifiers(Qt::KeyboardModifiers modifiers);
    bool fail(const QString& text);
    // Around a person's input to the control: edited() when the control marked itself
    // modified or fired one of its own events meanwhile.
    struct InputMark {
        std::uint64_t customEvents = 0;
        bool wasModified = false;
    };
    InputMark markInput();
    void checkInput(const InputMark& mark);
    // Qt sends the second press of a double click before its double-click event; the desktop
    // takes that press as the double click itself, decided here by Qt's interval and distance.
    bool isSecondClick(const QMouseEvent& event);
    // Plain navigation keys and the wheel on a Knob or Slider: the control's own step key
    // (Alt+Up / Alt+Down) `count` times toward the maximum (count > 0) or minimum, or until
    // the value stops changing (`toEnd`).
    void stepValue(int count, bool toEnd);
    // What the widget mirrors of the control after a change: enabled state, size hint,
    // accessible value.
    void mirrorControl();

    QString progId_;
    QString error_;
    std::shared_ptr<HostedControl> session_;
    std::shared_ptr<QtContainer> container_;
    struct Shown;
    std::unique_ptr<Shown> shown_;
    bool presentQueued_ = false;
};

} // namespace korvex::qt
