/*
 * Hosts one control inside a QWidget. Construction makes a container and a session, or leaves an
 * error text and no session, and connectSession() then wires their callbacks to the widget. Mouse,
 * key and wheel events are passed to the session's desktop, and present() afterwards pumps it,
 * repaints what changed and copies cursor, focus, visibility and enabled state to Qt. get(), put()
 * and invoke() reach the control by name. Control code can run handlers that delete this widget,
 * so many methods hold the session in a local and watch the widget through a QPointer.
 */
#include "qt/control_widget.h"

#include "core/automation/error.h"
#include "core/control/control_base.h"
#include "core/control/system_messages.h"
#include "core/gfx/font.h"
#include "core/persist/persist_error.h"
#include "core/window/messages.h"
#include "core/window/virtual_keys.h"
#include "core/window/window.h"
#include "qt/control_accessible.h"
#include "qt/control_role.h"
#include "qt/cursor_shapes.h"
#include "qt/hosted_control.h"
#include "qt/key_translation.h"
#include "qt/mnemonic_router.h"
#include "qt/qt_container.h"
#include "qt/screen_image.h"
#include "qt/variant_conversion.h"

#include <QAccessible>
#include <QColor>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleHints>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace korvex::qt {

using namespace automation;
using window::MouseButton;

// What the widget last showed, mirrored or fed to the control. present() and mirrorControl()
// compare against it, so they act only on differences and do not echo their own changes.
struct ControlWidget::Shown {
    ScreenImage screen;
    window::Cursor cursor = window::Cursor::arrow();
    gfx::Point fedCursor{-1, -1}; // the last mouse position given to the desktop
    // The control window's visibility as last copied to the widget, kept apart from the widget's
    // own state, which the host may change.
    bool windowVisible = true;
    Qt::KeyboardModifiers modifiers;
    // The last left press, for telling the second click of a double click.
    quint64 pressTime = 0;
    QPointF pressPosition;
    // Set after a double click, so that a third quick press starts a new pair.
    bool pressWasSecondClick = false;
    // Tells mouseDoubleClickEvent() whether a press has already been delivered for this click.
    bool leftHeld = false;
    // The palette's system colours (computed again after a palette or style change).
    std::optional<SchemeColors> scheme;
    bool enabled = true; // the control's Enabled as last mirrored on the widget
    // What the size hint was last computed from: the caption and the font.
    std::string hintCaption;
    gfx::FontDescription hintFont;
    gfx::Size baseCaption; // the caption's extent when the control was made
    // The value last announced to assistive technology.
    std::optional<double> accessibleValue;
    int wheelRemainder = 0; // eighths of a degree not yet a whole step
};

namespace {

// Puts the code before the text, as in "0x80020005 not a colour: #12". An empty description is
// replaced by the system's message for the code.
QString describe(HRESULT hr, const std::string& description) {
    const std::string text =
        description.empty() ? std::string(control::systemMessageTextOrUnknown(hr)) : description;
    return QString::asprintf("0x%08X ", static_cast<unsigned>(hr)) + QString::fromStdString(text);
}

// Rounds down and not toward zero: a drag to -0.5 is pixel -1, outside the control, where a plain
// cast would give pixel 0, inside it.
gfx::Point pointOf(const QPointF& p) {
    return {static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y()))};
}

} // namespace

ControlWidget::ControlWidget(const QString& progId, QWidget* parent)
    : ControlWidget(parent, progId, nullptr, nullptr) {}

ControlWidget::ControlWidget(QWidget* parent, const QString& progId, const QByteArray* stream,
                             const QString* bag)
    : QWidget(parent), progId_(progId), shown_(std::make_unique<Shown>()) {
    // Provisional: connectSession() replaces it once the kind of control is known.
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background before painting, so paintEvent() has to fill the area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt reports moves only while a button is held.
    setMouseTracking(true);
    MnemonicRouter::install();
    ControlAccessible::install();
    start(stream, bag);
}

// The address of the stream is used only while the constructor runs, since start() copies the
// bytes. The caller's array need not outlive the call.
ControlWidget* ControlWidget::fromStream(const QString& progId, const QByteArray& stream,
                                         QWidget* parent) {
    return new ControlWidget(parent, progId, &stream, nullptr);
}

ControlWidget* ControlWidget::fromBag(const QString& progId, const QString& json, QWidget* parent) {
    return new ControlWidget(parent, progId, nullptr, &json);
}

// Leaves session_ null on failure and the reason in error_; no exception of the two kinds caught
// below leaves the constructor. The other methods test session_ to tell whether there is a
// control.
void ControlWidget::start(const QByteArray* stream, const QString* bag) {
    if (progId_.isEmpty()) { // adopt() gives the control
        fail(tr("no ProgID"));
        return;
    }
    container_ = std::make_shared<QtContainer>();
    container_->setWidget(this);
    // "Lib.Knob.1" gives the display name "Knob1".
    container_->setDisplayName(progId_.section('.', 1, 1).toStdString() + "1");
    HostedControl::StoredData stored;
    if (stream != nullptr)
        stored.stream = std::vector<std::uint8_t>(stream->begin(), stream->end());
    if (bag != nullptr) stored.bagJson = bag->toStdString();
    try {
        session_ = std::make_shared<HostedControl>(progId_.toStdString(), stored, container_);
    } catch (const AutomationError& e) {
        fail(describe(e.scode(), e.description()));
        return;
    } catch (const persist::PersistError& e) {
        fail(QString::fromUtf8(e.what()));
        return;
    }
    connectSession();
}

// Wraps a control that already exists. The empty ProgID makes start() stop early with an error,
// which is cleared here before the real name, container and session are put in. The container must
// not be null, as it is used at once.
ControlWidget* ControlWidget::adopt(control::ControlBase& control, const QString& progId,
                                    std::shared_ptr<QtContainer> container, QWidget* parent) {
    auto* widget = new ControlWidget(parent, QString(), nullptr, nullptr);
    widget->progId_ = progId;
    widget->error_.clear();
    widget->container_ = std::move(container);
    widget->container_->setWidget(widget);
    widget->session_ = std::make_shared<HostedControl>(Ref<control::ControlBase>(&control),
                                                       progId.toStdString(), widget->container_);
    widget->connectSession();
    return widget;
}

void ControlWidget::connectSession() {
    session_->setEventHandler([this](const std::string& name, std::span<Variant> args) {
        // controlEventFired() may lead to the widget's deletion; after that nothing of it may be
        // touched.
        QPointer<ControlWidget> self(this);
        controlEventFired(name, args);
        if (!self) return;
        // Converted after the hook has run, so the signal carries what the hook wrote into the
        // arguments. Receivers get copies and cannot write back to the control.
        QVariantList values;
        for (const Variant& a : args)
            values.push_back(toQVariant(a));
        emit controlEvent(QString::fromStdString(name), values);
    });
    container_->setHelpHandler([this](const host::HelpRequest& request) {
        emit helpRequested(QString::fromStdString(request.helpFile), request.context);
    });
    // Only queues a repaint, because an invalidation comes in the middle of the control's own
    // work, when pumping the desktop again would re-enter it.
    container_->setInvalidateHandler([this] { presentSoon(); });
    container_->setPropertiesAppliedHandler([this] { emit edited(); });
    session_->desktop().setActivityListener([this] { presentSoon(); });
    control::ControlBase& c = session_->control();
    setFocusPolicy(focusPolicyFor(keyboardUseOf(c)));
    shown_->hintCaption = c.caption();
    shown_->hintFont = c.fontHolder().description();
    // The starting height that sizeHint() measures later caption growth against.
    if (!c.caption().empty())
        shown_->baseCaption = gfx::Font::create(shown_->hintFont)->textExtent(c.caption());
    const gfx::Size extent = session_->initialExtent();
    // At least one pixel each way, even for a control whose stored extent is zero.
    resize(std::max(1, extent.cx), std::max(1, extent.cy));
    mirrorControl();
}

// Computes the system colours from the palette once and keeps them until changeEvent() drops them.
// Callers hold the result in a named local while control code runs; as an unnamed temporary it
// would end before the next statement.
ScopedScheme ControlWidget::paletteScheme() const {
    if (!shown_->scheme) shown_->scheme = schemeOf(palette());
    return ScopedScheme(*shown_->scheme);
}

// The callbacks capture this widget. The session and container are shared and can outlive it, for
// instance through a local copy further up the call stack, so each callback is removed here.
ControlWidget::~ControlWidget() {
    if (session_) {
        session_->setEventHandler(nullptr);
        session_->desktop().setActivityListener(nullptr);
    }
    if (container_) {
        container_->setWidget(nullptr);
        container_->setHelpHandler(nullptr);
        container_->setInvalidateHandler(nullptr);
        container_->setPropertiesAppliedHandler(nullptr);
    }
}

// Returns false so that callers can record an error and return in one statement. A later success
// leaves the old text in place.
bool ControlWidget::fail(const QString& text) {
    error_ = text;
    return false;
}

// Clears the modified flag so that whatever sets it during the input can be told from earlier
// changes. checkInput() must follow, since it alone puts the old flag back.
ControlWidget::InputMark ControlWidget::markInput() {
    control::ControlBase& c = session_->control();
    const InputMark mark{session_->customEventCount(), c.isModified()};
    c.setModifiedFlag(false);
    return mark;
}

// If the flag was set before and the input did nothing, it is set again and edited() stays silent.
// A fired custom event counts as a change even without the flag.
void ControlWidget::checkInput(const InputMark& mark) {
    control::ControlBase& c = session_->control();
    const bool changed = c.isModified() || session_->customEventCount() != mark.customEvents;
    c.setModifiedFlag(c.isModified() || mark.wasModified);
    // Comes last because a receiver may delete the widget.
    if (changed) emit edited();
}

// Judges each left press by time and distance from the one before, and records it for the next.
// With an interval of 400 ms, presses at 1000, 1200 and 1350 ms give false, true, false: the third
// is not paired with the second, which already ended a double click.
bool ControlWidget::isSecondClick(const QMouseEvent& e) {
    const QStyleHints* hints = QGuiApplication::styleHints();
    const QPointF moved = e.globalPosition() - shown_->pressPosition;
    const bool second = !shown_->pressWasSecondClick && shown_->pressTime != 0 &&
                        e.timestamp() - shown_->pressTime <
                            static_cast<quint64>(hints->mouseDoubleClickInterval()) &&
                        std::abs(moved.x()) <= hints->mouseDoubleClickDistance() &&
                        std::abs(moved.y()) <= hints->mouseDoubleClickDistance();
    shown_->pressTime = e.timestamp();
    shown_->pressPosition = e.globalPosition();
    shown_->pressWasSecondClick = second;
    return second;
}

void ControlWidget::controlEventFired(const std::string&, std::span<Variant>) {}

control::ControlBase* ControlWidget::control() const {
    return session_ ? &session_->control() : nullptr;
}

// --- late-bound access ---

QVariant ControlWidget::get(const QString& name, bool* ok) {
    // Set first, so that each early return already reports failure.
    if (ok) *ok = false;
    if (!session_) return {};
    const auto keep = session_;
    InvokeResult r = keep->get(name.toStdString());
    presentSoon();
    if (!r.ok()) {
        fail(describe(r.hr, r.description));
        return {};
    }
    if (ok) *ok = true;
    return toQVariant(r.value);
}

namespace {

// The declared type of the property a dotted path ends in (null when it cannot be found).
const TypeDesc* propertyType(HostedControl& session, const QString& path) {
    const std::string text = path.toStdString();
    int depth = 0;
    std::size_t dot = std::string::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '(') ++depth;
        if (text[i] == ')') --depth;
        if (text[i] == '.' && depth == 0) dot = i;
    }
    Dispatch* owner = &session.control();
    Ref<Dispatch> hold;
    if (dot != std::string::npos) {
        InvokeResult r = session.get(text.substr(0, dot));
        if (!r.ok() || r.value.deref().vt() != VT_DISPATCH || !r.value.deref().dispatch())
            return nullptr;
        // Keeps the owner alive after the result r has gone out of scope.
        hold = r.value.deref().dispatch();
        owner = hold.get();
    }
    std::string last = dot == std::string::npos ? text : text.substr(dot + 1);
    // Index arguments are cut off, because the member is looked up by name alone: "Colors(2)"
    // becomes "Colors".
    last = last.substr(0, last.find('('));
    const MemberInfo* member = owner->interfaceInfo().find(std::string_view(last));
    return member != nullptr ? &member->type : nullptr;
}

} // namespace

bool ControlWidget::put(const QString& name, const QVariant& value) {
    // Keeps the text that explains why there is no control.
    if (!session_) return fail(error_);
    // Setting a property can fire events whose handlers delete this widget; the copy keeps the
    // session alive until the call has returned.
    const auto keep = session_;
    QPointer<ControlWidget> self(this);
    Variant converted = fromQVariant(value);
    // "#rrggbb" (or "#rgb") names a colour only where the property is a colour.
    if (value.typeId() == QMetaType::QString && value.toString().startsWith('#')) {
        const TypeDesc* type = propertyType(*keep, name);
        if (type != nullptr && type->base == BaseType::OleColor) {
            const QColor color = QColor::fromString(value.toString());
            // QColor also accepts longer forms, such as eight digits with alpha, so the length is
            // limited to '#' and six digits.
            if (!color.isValid() || value.toString().size() > 7)
                return fail(describe(DISP_E_TYPEMISMATCH,
                                     "not a colour: " + value.toString().toStdString()));
            converted = fromQVariant(color);
        }
    }
    // The lambda ends the colour scheme as soon as the control's work is done.
    InvokeResult r = [&] {
        const ScopedScheme scheme = paletteScheme();
        return keep->put(name.toStdString(), std::move(converted));
    }();
    // With the widget gone, only the local result may still be used.
    if (!self) return r.ok();
    presentSoon();
    if (!r.ok()) return fail(describe(r.hr, r.description));
    return true;
}

// Arguments are passed as converted copies, so what the method writes into them does not come
// back. The error text is stored only while the widget still exists.
QVariant ControlWidget::invoke(const QString& name, const QVariantList& args, bool* ok) {
    if (ok) *ok = false;
    if (!session_) return {};
    const auto keep = session_;
    QPointer<ControlWidget> self(this);
    std::vector<Variant> values;
    for (const QVariant& a : args)
        values.push_back(fromQVariant(a));
    InvokeResult r = [&] {
        const ScopedScheme scheme = paletteScheme();
        return keep->invoke(name.toStdString(), values);
    }();
    // Set before the widget is checked, so the caller learns the outcome even if the call deleted
    // it.
    if (ok) *ok = r.ok();
    if (!self) return r.ok() ? toQVariant(r.value) : QVariant();
    presentSoon();
    if (!r.ok()) {
        fail(describe(r.hr, r.description));
        return {};
    }
    return toQVariant(r.value);
}

QByteArray ControlWidget::saveStream() {
    if (!session_) return {};
    const std::vector<std::uint8_t> bytes = session_->saveStream();
    presentSoon();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

QString ControlWidget::saveBag() {
    if (!session_) return {};
    const std::string json = session_->saveBag();
    presentSoon();
    return QString::fromStdString(json);
}

bool ControlWidget::userMode() const {
    return container_ && container_->ambientUserMode();
}

void ControlWidget::setUserMode(bool userMode) {
    if (!session_) return;
    container_->setUserMode(userMode);
    const ScopedScheme scheme = paletteScheme();
    // Makes the control draw itself again for the new mode.
    session_->control().invalidateControl();
}

void ControlWidget::setDisplayName(const QString& name) {
    if (container_) container_->setDisplayName(name.toStdString());
}

// Handlers can run while the pages are shown, and one of them may delete the widget. The two
// references keep session and control alive until the call returns, and self tells whether there
// is still anything to present.
bool ControlWidget::showPropertyPages() {
    if (!session_) return false;
    const auto keep = session_;
    const Ref<control::ControlBase> control = keep->controlRef();
    QPointer<ControlWidget> self(this);
    const bool shown = control->showPropertyPages();
    if (self) present();
    return shown;
}

QSize ControlWidget::sizeHint() const {
    if (!session_) return {32, 32};
    const gfx::Size extent = session_->initialExtent();
    QSize hint(std::max(1, extent.cx), std::max(1, extent.cy));
    // The made size fitted the caption it had: a longer caption or a larger font needs the
    // caption's growth, and never less width than the caption itself with a margin.
    const std::string& caption = shown_->hintCaption;
    if (!caption.empty()) {
        const gfx::Size now = gfx::Font::create(shown_->hintFont)->textExtent(caption);
        constexpr int kMargin = 8;
        // With a made size of 100 x 40, a first caption 13 high and a new one of 120 x 20, the
        // hint is 128 wide (120 + 8) and 47 high (40 + 7). A smaller caption never takes the hint
        // below the made size.
        hint.setWidth(std::max(hint.width(), now.cx + kMargin));
        hint.setHeight(hint.height() + std::max(0, now.cy - shown_->baseCaption.cy));
    }
    return hint;
}

// --- showing the desktop ---

void ControlWidget::presentSoon() {
    // Many changes in one pass of the event loop lead to a single present().
    if (presentQueued_) return;
    presentQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before presenting, so that a change made during present() queues another
            // round and is not lost.
            presentQueued_ = false;
            present();
        },
        Qt::QueuedConnection);
}

// Brings the widget up to date in a fixed order: let the control do its pending work, take over
// the changed pixels, then copy cursor, focus, visibility and the rest. Pumping must come first,
// since the later steps read what it changed.
void ControlWidget::present() {
    if (!session_) return;
    const auto keep = session_;
    QPointer<ControlWidget> self(this);
    {
        const ScopedScheme scheme = paletteScheme();
        keep->pump();
        // Pending work can run handlers, and shown_ belongs to the widget, so it may not be read
        // once the widget is gone.
        if (!self) return;
        // Only the region that differs is repainted.
        const QRegion changed = shown_->screen.update(keep->desktop());
        if (!changed.isEmpty()) update(changed);
    }

    window::Desktop& desktop = keep->desktop();
    if (desktop.cursor() != shown_->cursor) {
        shown_->cursor = desktop.cursor();
        setCursor(toQCursor(shown_->cursor));
    }
    // The control moved the cursor (the Knob holds it on its rim): move the real one where
    // the platform lets a program do so (never on Wayland) and only in the active window.
    if (desktop.cursorPos() != shown_->fedCursor && shown_->fedCursor.x >= 0) {
        // Recorded before the real cursor moves, so the move event that Qt sends back finds the
        // same point and is dropped by mouseMoveEvent().
        shown_->fedCursor = desktop.cursorPos();
        if (isActiveWindow() &&
            !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
            QCursor::setPos(mapToGlobal(QPoint(shown_->fedCursor.x, shown_->fedCursor.y)));
    }
    if (window::Window* w = keep->window()) {
        // The control gave its own window the focus; Qt's focus has to follow, or keys would still
        // go to another widget.
        if (w->hasFocus() && !hasFocus() && isVisible()) setFocus(Qt::ShortcutFocusReason);
        // ShowControl / the extended control's Visible.
        if (w->isVisible() != shown_->windowVisible) {
            // Compared with the last copied state and not with isVisible(), so a widget hidden by
            // its host is not shown again by the next present(). Stored first, because showing or
            // hiding can lead back here.
            shown_->windowVisible = w->isVisible();
            setVisible(shown_->windowVisible);
        }
    }
    // Changing the focus or visibility runs other widgets' handlers, which may have deleted this
    // one.
    if (!self) return;
    mirrorControl();
    if (self) presented();
}

// Copies state that can change without any Qt event: enabled, caption, font and value. It is cheap
// when nothing changed, as it runs at the end of each present().
void ControlWidget::mirrorControl() {
    if (!session_) return;
    control::ControlBase& c = session_->control();
    // The control's Enabled changed (a write, its pages): the widget follows.
    if (c.enabled() != shown_->enabled) {
        // Stored before setEnabled(), which sends an EnabledChange event into changeEvent() at
        // once.
        shown_->enabled = c.enabled();
        if (c.enabled() != isEnabled() && (c.enabled() || isEnabledTo(nullptr)))
            setEnabled(c.enabled());
    }
    if (c.caption() != shown_->hintCaption || c.fontHolder().description() != shown_->hintFont) {
        shown_->hintCaption = c.caption();
        shown_->hintFont = c.fontHolder().description();
        // Tells the layout to ask for sizeHint() again, which now measures the new caption and
        // font.
        updateGeometry();
    }
    // Reading and comparing the value is worth it only while an assistive client listens.
    if (QAccessible::isActive()) {
        const std::optional<double> value = numericValueOf(c);
        if (value != shown_->accessibleValue) {
            shown_->accessibleValue = value;
            if (value) {
                QAccessibleValueChangeEvent event(this, *value);
                QAccessible::updateAccessibility(&event);
            }
        }
    }
}

void ControlWidget::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (!session_) return;
    switch (e->type()) {
    case QEvent::PaletteChange:
    case QEvent::StyleChange: {
        // The next paletteScheme() computes the colours again from the new palette.
        shown_->scheme.reset();
        const ScopedScheme scheme = paletteScheme();
        session_->control().invalidateControl();
        presentSoon();
        break;
    }
    case QEvent::EnabledChange: {
        control::ControlBase& c = session_->control();
        // Noted first, so that mirrorControl() sees the host's choice as already copied and does
        // not undo it.
        shown_->enabled = isEnabled();
        // Already equal when mirrorControl() itself caused this event; going on would only send
        // the state round in a circle.
        if (c.enabled() == isEnabled()) break;
        // The host's state, not a change of the document.
        const bool wasModified = c.isModified();
        {
            const ScopedScheme scheme = paletteScheme();
            c.setEnabled(isEnabled());
        }
        c.setModifiedFlag(wasModified);
        presentSoon();
        break;
    }
    default:
        break;
    }
}

void ControlWidget::paintEvent(QPaintEvent* e) {
    QPainter painter(this);
    const QRect screen = shown_->screen.rect();
    if (!session_ || screen.isEmpty()) {
        // Without a control, or before a first screen exists, the widget shows plain window
        // colour.
        painter.fillRect(rect(), palette().window());
        return;
    }
    // Whole pixels: at a device-pixel ratio above 1 each pixel becomes a block, unsmoothed.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    {
        const ScopedScheme scheme = paletteScheme(); // for a screen composited now
        // Limited to the exposed part of the screen, so a small repaint stays small.
        shown_->screen.paint(painter, e->region() & screen, session_->desktop());
    }
    const QRect outside = QRegion(rect()).subtracted(QRegion(screen)).boundingRect();
    if (!outside.isEmpty()) painter.fillRect(outside, palette().window());
}

void ControlWidget::resizeEvent(QResizeEvent*) {
    if (!session_) return;
    session_->resize({width(), height()});
    // Presents at once and not through the queue, so the control is redrawn at its new size within
    // the same event.
    present();
}

// --- input ---

namespace {

// For other buttons the callers ignore the event, and Qt offers it to the parent.
std::optional<MouseButton> buttonOf(Qt::MouseButton button) {
    if (button == Qt::LeftButton) return MouseButton::Left;
    if (button == Qt::RightButton) return MouseButton::Right;
    return std::nullopt;
}

} // namespace

// Both macros may return from the function that uses them, so code after them runs only if a
// session existed, and for KORVEX_INPUT only in user mode and while the widget lives. The call can
// use the names keep and self. It is one macro argument, so a comma outside parentheses would
// split it. The scheme's block closes before present(), which sets up its own. This one serves
// focus changes: it also works in design mode and does not emit edited().
#define KORVEX_FORWARD(call)                                                                       \
    do {                                                                                           \
        if (!session_) return;                                                                     \
        const auto keep = session_;                                                                \
        QPointer<ControlWidget> self(this);                                                        \
        {                                                                                          \
            const ScopedScheme scheme = paletteScheme();                                           \
            call;                                                                                  \
        }                                                                                          \
        if (self) present();                                                                       \
    } while (false)

// A person's input: none in design mode; edited() when it changed the control.
#define KORVEX_INPUT(call)                                                                         \
    do {                                                                                           \
        if (!session_ || !userMode()) return;                                                      \
        const auto keep = session_;                                                                \
        QPointer<ControlWidget> self(this);                                                        \
        const InputMark mark = markInput();                                                        \
        {                                                                                          \
            const ScopedScheme scheme = paletteScheme();                                           \
            call;                                                                                  \
        }                                                                                          \
        if (!self) return;                                                                         \
        checkInput(mark);                                                                          \
        if (self) present();                                                                       \
    } while (false)

void ControlWidget::mousePressEvent(QMouseEvent* e) {
    const gfx::Point p = pointOf(e->position());
    const std::optional<MouseButton> button = buttonOf(e->button());
    if (!button) return e->ignore();
    // Noted before the control runs; a cursor position that differs afterwards means the control
    // moved it.
    shown_->fedCursor = p;
    // isSecondClick() also records the press, so it is called exactly once for each left press and
    // not at all for the right button.
    const bool secondClick = *button == MouseButton::Left && isSecondClick(*e);
    if (*button == MouseButton::Left) shown_->leftHeld = true;
    KORVEX_INPUT({
        if (secondClick)
            keep->desktop().doubleClickDown(p, *button);
        else
            keep->desktop().mouseDown(p, *button);
    });
}

void ControlWidget::mouseReleaseEvent(QMouseEvent* e) {
    const gfx::Point p = pointOf(e->position());
    const std::optional<MouseButton> button = buttonOf(e->button());
    if (!button) return e->ignore();
    shown_->fedCursor = p;
    if (*button == MouseButton::Left) shown_->leftHeld = false;
    KORVEX_INPUT(keep->desktop().mouseUp(p, *button));
}

void ControlWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    const gfx::Point p = pointOf(e->position());
    const std::optional<MouseButton> button = buttonOf(e->button());
    if (!button) return e->ignore();
    if (session_ && !userMode()) {
        // Design mode: the control's pages, after the click's own events are done.
        if (*button == MouseButton::Left)
            QTimer::singleShot(0, this, [this] { showPropertyPages(); });
        return;
    }
    // The press before this event was the double click already; a platform that sends the
    // double click instead of a second press gets it here.
    if (shown_->leftHeld || *button != MouseButton::Left) return;
    shown_->fedCursor = p;
    shown_->leftHeld = true;
    // The next press then starts a new pair and is not taken for another double click.
    shown_->pressWasSecondClick = true;
    KORVEX_INPUT(keep->desktop().doubleClickDown(p, *button));
}

void ControlWidget::mouseMoveEvent(QMouseEvent* e) {
    const gfx::Point p = pointOf(e->position());
    // Drops moves within the same pixel and the echo of a cursor move made by present().
    if (p == shown_->fedCursor) return;
    shown_->fedCursor = p;
    KORVEX_INPUT(keep->desktop().mouseMove(p));
}

void ControlWidget::wheelEvent(QWheelEvent* e) {
    const gfx::Point p = pointOf(e->position());
    bool handled = false;
    // The default for the early return in KORVEX_INPUT: in design mode the wheel goes to the
    // parent.
    e->ignore();
    if (session_ && userMode() && keyboardUseOf(session_->control()) == KeyboardUse::Stepper) {
        // One step per notch (120 eighths of a degree); a touchpad's small deltas add up.
        shown_->wheelRemainder += e->angleDelta().y();
        // Deltas of 50, 50 and 50 add up to 150: the third gives one step and leaves 30. Division
        // rounds toward zero, so -150 gives -1 and leaves -30.
        const int steps = shown_->wheelRemainder / 120;
        shown_->wheelRemainder -= steps * 120;
        if (steps != 0) stepValue(steps, false);
        // Accepted even without a full step, so that the small deltas of a touchpad do not scroll
        // the parent in between.
        return e->accept();
    }
    KORVEX_INPUT(handled = keep->desktop().mouseWheel(p, e->angleDelta().y()));
    // Unhandled, the wheel goes on to the parent (a scroll area scrolls).
    e->setAccepted(handled);
}

// Sends only the differences between Qt's modifiers and the keys the desktop believes are down.
// This also corrects a Shift that went down or up while another window had the focus. Needs a
// session.
void ControlWidget::syncModifiers(Qt::KeyboardModifiers modifiers) {
    window::Desktop& desktop = session_->desktop();
    const std::pair<Qt::KeyboardModifier, int> keys[] = {{Qt::ShiftModifier, window::VK_SHIFT},
                                                         {Qt::ControlModifier, window::VK_CONTROL},
                                                         {Qt::AltModifier, window::VK_MENU}};
    for (const auto& [modifier, vk] : keys) {
        const bool held = (modifiers & modifier) != 0;
        if (held && !desktop.isKeyDown(vk)) desktop.keyDown(vk);
        if (!held && desktop.isKeyDown(vk)) desktop.keyUp(vk);
    }
}

namespace {

// A plain navigation key on a Knob or Slider as steps: +1 / -1 one step, +10 / -10 a page,
// +kToEnd / -kToEnd to an end; 0 for other keys.
constexpr int kToEnd = 1 << 20;
int stepsOfKey(const QKeyEvent& e) {
    // The keypad flag is no real modifier, so arrows on the keypad count as well. With Shift,
    // Control or Alt the key takes the ordinary path to the control.
    if ((e.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return 0;
    switch (e.key()) {
    case Qt::Key_Up:
    case Qt::Key_Right:
        return 1;
    case Qt::Key_Down:
    case Qt::Key_Left:
        return -1;
    case Qt::Key_PageUp:
        return 10;
    case Qt::Key_PageDown:
        return -10;
    case Qt::Key_End:
        return kToEnd;
    case Qt::Key_Home:
        return -kToEnd;
    default:
        return 0;
    }
}

} // namespace

// The sign of count gives the direction and its size the number of steps; with toEnd only the sign
// matters. All steps run within one input mark, so a page of ten emits edited() at most once.
void ControlWidget::stepValue(int count, bool toEnd) {
    const int key = count > 0 ? window::VK_UP : window::VK_DOWN;
    // The large number only bounds the loop; it normally stops when the value no longer changes.
    const int times = toEnd ? 100000 : std::abs(count); // an end: until the value rests
    KORVEX_INPUT({
        // Straight to the control's window: the wheel needs no focus, and no Alt goes up
        // or down on the desktop for it.
        window::Desktop& desktop = keep->desktop();
        const window::WindowHandle target =
            keep->window() ? keep->window()->handle() : window::kNoWindow;
        constexpr window::LPARAM kDown = 1 | window::kKeyDataAltDown;
        constexpr window::LPARAM kUp = kDown | window::kKeyDataWasDown | window::kKeyDataReleased;
        std::optional<double> before = numericValueOf(keep->control());
        for (int i = 0; i < times && self && target != window::kNoWindow; ++i) {
            // One step is a key press and its release, sent as a system key with the Alt bit set
            // in the message data. The loop tests self before each step, as a handler may have
            // deleted the widget during the last one.
            desktop.sendMessage(target, window::WM_SYSKEYDOWN, static_cast<window::WPARAM>(key),
                                kDown);
            desktop.sendMessage(target, window::WM_SYSKEYUP, static_cast<window::WPARAM>(key), kUp);
            const std::optional<double> after = numericValueOf(keep->control());
            // From 98 on a scale that ends at 100, the values read are 99, 100 and 100, and the
            // third ends the loop.
            if (toEnd && after == before) break;
            before = after;
        }
    });
}

void ControlWidget::keyPressEvent(QKeyEvent* e) {
    if (!session_ || !userMode()) return e->ignore();
    if (keyboardUseOf(session_->control()) == KeyboardUse::Stepper) {
        if (const int steps = stepsOfKey(*e); steps != 0) {
            // Page keys give 10 steps here; only the two end values switch to stepping until the
            // value rests.
            stepValue(steps, std::abs(steps) == kToEnd);
            return;
        }
    }
    const int vk = virtualKeyOf(e->key());
    // Modifier keys are left to syncModifiers(), so they are not sent twice.
    const bool modifierKey =
        vk == window::VK_SHIFT || vk == window::VK_CONTROL || vk == window::VK_MENU;
    const std::optional<char32_t> character = modifierKey ? std::nullopt : characterOf(*e);
    // The modifiers go first, so the control sees Shift down before the key it belongs to. A key
    // can send both a key press and a character; with Control held, only the key press is sent.
    KORVEX_INPUT({
        syncModifiers(e->modifiers());
        if (vk != 0 && !modifierKey) keep->desktop().keyDown(vk);
        if (character && !(e->modifiers() & Qt::ControlModifier))
            keep->desktop().typeCharacter(*character);
    });
    // Escape also reaches the window around the control (a dialog closes).
    if (e->key() == Qt::Key_Escape) e->ignore();
}

void ControlWidget::keyReleaseEvent(QKeyEvent* e) {
    if (!session_ || !userMode()) return e->ignore();
    // The step keys went up with their press.
    if (keyboardUseOf(session_->control()) == KeyboardUse::Stepper && stepsOfKey(*e) != 0) return;
    const int vk = virtualKeyOf(e->key());
    // The reverse of the press: the key goes up while its modifiers still count as held.
    KORVEX_INPUT({
        if (vk != 0) keep->desktop().keyUp(vk);
        syncModifiers(e->modifiers());
    });
}

void ControlWidget::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    KORVEX_FORWARD({
        if (window::Window* w = keep->window()) w->setFocus();
    });
}

void ControlWidget::focusOutEvent(QFocusEvent* e) {
    QWidget::focusOutEvent(e);
    // Taking the focus from the control's window also matters to present(): while that window has
    // the focus, it would pull Qt's focus back to this widget.
    KORVEX_FORWARD({
        keep->desktop().setFocus(window::kNoWindow);
        syncModifiers({}); // the keys held go up elsewhere
    });
}

void ControlWidget::contextMenuEvent(QContextMenuEvent* e) {
    if (!session_) return e->ignore();
    QMenu menu(this);
    QAction* properties = menu.addAction(tr("Properties..."));
    // Available in both modes, but greyed out for a control that has no pages.
    properties->setEnabled(!session_->control().propertyPages().empty());
    QPointer<ControlWidget> self(this);
    if (menu.exec(e->globalPos()) == properties && self) showPropertyPages();
}

#undef KORVEX_INPUT
#undef KORVEX_FORWARD

} // namespace korvex::qt
