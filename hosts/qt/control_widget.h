#pragma once
// korvex::qt::ControlWidget: any Korvex control in a Qt widget.
//
// Implements
//   [x] creation by ProgID or from stored data (positional stream or property-bag JSON)
//   [x] late-bound get / put / invoke by name (dotted paths reach sub-objects) and a signal
//       for every event the control fires
//   [x] painting from the control's own surface; only what changed is repainted; at any
//       device-pixel ratio the pixels are scaled whole, never smoothed
//   [x] sizeHint from the control's extent; the control follows the widget's size
//   [x] mouse press / move / release / double click / wheel, with capture (a drag that
//       leaves the widget keeps tracking)
//   [x] keyboard with focus and Tab order; the control's mnemonic from anywhere in the
//       top-level window (mnemonic_router.h)
//   [x] the control's cursors as QCursor; its posted work on Qt's event loop
//   [x] ShowHelp / QuickHelp as a tooltip and the helpRequested signal
//   [x] ShowPropertyPages and the context menu's "Properties..." as a modal PropertyDialog
// Nothing of the control's rules lives here: the widget turns Qt's events into the desktop's
// input and shows what the desktop composites.

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QWidget>

#include <memory>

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

    // Late-bound access by name. get and invoke return an invalid QVariant on failure, put
    // false; errorString() tells why.
    QVariant get(const QString& name);
    bool put(const QString& name, const QVariant& value);
    QVariant invoke(const QString& name, const QVariantList& args = {});

    // The control's state in its two stored forms.
    QByteArray saveStream();
    QString saveBag();

    // The container's ambient properties.
    bool userMode() const;
    void setUserMode(bool userMode);
    void setDisplayName(const QString& name);

    // The control's property pages in a modal dialog; false when it has none.
    bool showPropertyPages();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {1, 1}; }

signals:
    // Every event the control fires, with its arguments (by-reference ones by value).
    void event(const QString& name, const QVariantList& args);
    // ShowHelp, QuickHelp or a page's Help: the topic of the help file.
    void helpRequested(const QString& helpFile, quint32 context);

public:
    using QWidget::event;

protected:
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

private:
    friend class MnemonicRouter;
    ControlWidget(QWidget* parent, const QString& progId, const QByteArray* stream,
                  const QString* bag);
    void start(const QByteArray* stream, const QString* bag);
    // The widget's side of a session: event, help and repaint hooks, its first size.
    void connectSession();
    // Posted messages, painting, then what the desktop shows, its cursor, focus and
    // visibility, mirrored on the widget. Safe to call at any time.
    void present();
    void presentSoon();
    void syncModifiers(Qt::KeyboardModifiers modifiers);
    bool fail(const QString& text);

    QString progId_;
    QString error_;
    std::shared_ptr<HostedControl> session_;
    std::shared_ptr<QtContainer> container_;
    struct Shown;
    std::unique_ptr<Shown> shown_;
    bool presentQueued_ = false;
};

} // namespace korvex::qt
