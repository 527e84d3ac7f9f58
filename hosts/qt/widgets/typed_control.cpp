/*
 * Carries typed widget calls to the control's dispatch interface and keeps the widget's font in
 * step with the control's. Failed reads return an empty variant; failed writes and calls go
 * through refuse(), which stores the message and emits the signal. An invoke can raise events
 * whose slots delete the widget, so the writing methods hold a reference on the control and check
 * a QPointer before they use the widget again. For the font, followControl() and changeEvent()
 * share following_ and shownFont_, which stop a change from echoing between the two sides.
 */
#include "qt/widgets/typed_control.h"

#include "core/automation/convert.h"
#include "core/automation/font.h"
#include "core/control/control_base.h"
#include "core/control/system_messages.h"
#include "core/gfx/system_colors.h"
#include "qt/variant_conversion.h"

#include <QEvent>
#include <QPointer>

#include <vector>

namespace korvex::qt {

using namespace automation;

TypedControl::TypedControl(const char* progId, QWidget* parent, const QByteArray* stream,
                           const QString* bag)
    : ControlWidget(parent, QString::fromLatin1(progId), stream, bag) {
    // During the base constructor a virtual call cannot reach presented() in this class, so the
    // control's font is first taken here.
    followControl();
}

TypedControl::~TypedControl() = default;

// Returns false in every case so that callers can return its result directly. The error string is
// set before the signal, so a slot can read it, and no member is used after the emit, when a slot
// may have deleted the widget.
bool TypedControl::refuse(const char* member, HRESULT hr, const std::string& description) {
    const std::string text =
        description.empty() ? std::string(control::systemMessageTextOrUnknown(hr)) : description;
    const QString message =
        QString::asprintf("0x%08X ", static_cast<unsigned>(hr)) + QString::fromStdString(text);
    setErrorString(message);
    emit refused(QString::fromLatin1(member), message);
    return false;
}

Variant TypedControl::read(DispId id, std::initializer_list<Variant> index) const {
    control::ControlBase* c = control();
    if (c == nullptr) return {};
    std::vector<Variant> args(index);
    InvokeResult r = c->invoke(id, InvokeKind::PropertyGet, args);
    if (!r.ok()) return {};
    return std::move(r.value);
}

bool TypedControl::write(DispId id, const char* member, Variant value,
                         std::initializer_list<Variant> index) {
    control::ControlBase* c = control();
    if (c == nullptr) return refuse(member, E_POINTER, errorString().toStdString());
    // Deleting the widget in a slot could release the last reference to the control in the middle
    // of its invoke(); keep prevents that.
    const Ref<control::ControlBase> keep(c);
    QPointer<TypedControl> self(this);
    std::vector<Variant> args(index);
    // A property put takes its value after the index arguments: writing 7 at index 0 passes 0, 7.
    args.push_back(std::move(value));
    // The lambda ends the palette scheme with the invoke, before presentSoon() and the slots of
    // refused() run.
    InvokeResult r = [&] {
        const ScopedScheme scheme = paletteScheme();
        return c->invoke(id, InvokeKind::PropertyPut, args);
    }();
    if (!self) return r.ok();
    presentSoon();
    if (!r.ok()) return refuse(member, r.hr, r.description);
    return true;
}

std::optional<Variant> TypedControl::call(DispId id, const char* member,
                                          std::initializer_list<Variant> arguments) {
    control::ControlBase* c = control();
    if (c == nullptr) {
        refuse(member, E_POINTER, errorString().toStdString());
        return std::nullopt;
    }
    const Ref<control::ControlBase> keep(c);
    QPointer<TypedControl> self(this);
    std::vector<Variant> args(arguments);
    InvokeResult r = [&] {
        const ScopedScheme scheme = paletteScheme();
        return c->invoke(id, InvokeKind::Method, args);
    }();
    if (!self) return r.ok() ? std::optional<Variant>(std::move(r.value)) : std::nullopt;
    presentSoon();
    if (!r.ok()) {
        refuse(member, r.hr, r.description);
        return std::nullopt;
    }
    return std::move(r.value);
}

namespace {

Ref<Dispatch> firstPointer(const Variant& v) {
    const Variant& d = v.deref();
    return d.vt() == VT_DISPATCH ? d.dispatch() : Ref<Dispatch>();
}

} // namespace

// Gets the pointer object from the control, then its Value by name. A missing pointer and a failed
// read both give 0.0, the same as a real zero.
double TypedControl::pointerValue(DispId pointerId, bool indexed) const {
    const Ref<Dispatch> pointer =
        firstPointer(indexed ? read(pointerId, {Variant(std::int32_t{0})}) : read(pointerId));
    if (!pointer) return 0.0;
    InvokeResult r = pointer->invoke(MemberRef("Value"), InvokeKind::PropertyGet, {});
    return r.ok() ? toDouble(r.value) : 0.0;
}

// Cannot use write(), since the target is the pointer object and not the control, and so repeats
// its guards.
bool TypedControl::setPointerValue(DispId pointerId, bool indexed, double value) {
    const Ref<Dispatch> pointer =
        firstPointer(indexed ? read(pointerId, {Variant(std::int32_t{0})}) : read(pointerId));
    if (!pointer) return refuse("Value", E_POINTER, "the control has no pointer");
    const Ref<control::ControlBase> keep(control());
    QPointer<TypedControl> self(this);
    Variant args[] = {Variant(value)};
    InvokeResult r = [&] {
        const ScopedScheme scheme = paletteScheme();
        return pointer->invoke(MemberRef("Value"), InvokeKind::PropertyPut, args);
    }();
    if (!self) return r.ok();
    presentSoon();
    if (!r.ok()) return refuse("Value", r.hr, r.description);
    return true;
}

// --- values ---

bool TypedControl::toBool(const Variant& v) {
    return automation::toBool(v).value_or(false);
}

int TypedControl::toInt(const Variant& v) {
    return automation::toLong(v).value_or(0);
}

double TypedControl::toDouble(const Variant& v) {
    return automation::toDouble(v).value_or(0.0);
}

QString TypedControl::toString(const Variant& v) {
    return QString::fromStdString(automation::toText(v).value_or(std::string()));
}

// A system colour is resolved to its present RGB value, so writing the result back stores a fixed
// colour. What does not convert gives an invalid QColor.
QColor TypedControl::toColor(const Variant& v) {
    const std::optional<Variant> number = changeType(v, VT_UI4);
    if (!number) return {};
    const gfx::Color c = gfx::translateColor(number->ui4());
    return QColor(gfx::redOf(c), gfx::greenOf(c), gfx::blueOf(c));
}

QFont TypedControl::toFont(const Variant& v) {
    const Variant& d = v.deref();
    if (d.vt() != VT_DISPATCH) return {};
    if (auto* font = dynamic_cast<FontObject*>(d.dispatch().get()))
        return toQFont(font->description());
    return {};
}

QVariant TypedControl::toVariant(const Variant& v) {
    return toQVariant(v);
}

Variant TypedControl::colorValue(const QColor& color) {
    return fromQVariant(QVariant(color));
}

Variant TypedControl::textValue(const QString& text) {
    return Variant(text.toStdString());
}

Variant TypedControl::variantValue(const QVariant& value) {
    return fromQVariant(value);
}

// For a VT_R4 argument a double 6.0 is stored as the float 6.0. If the conversion fails, the value
// goes in with its own type.
void TypedControl::writeBack(Variant& argument, Variant value) {
    if (std::optional<Variant> same = changeType(value, argument.deref().vt()))
        value = std::move(*same);
    argument.assign(std::move(value));
}

// --- font and enabled state, both ways ---

void TypedControl::followControl() {
    control::ControlBase* c = control();
    if (c == nullptr) return;
    // setFont() sends the font change to changeEvent() at once; the flag keeps it from being
    // written back to the control.
    following_ = true;
    const QFont font = toQFont(c->fontHolder().description());
    if (!shownFont_ || *shownFont_ != font) {
        shownFont_ = font;
        setFont(font);
    }
    following_ = false;
}

void TypedControl::presented() {
    followControl();
}

void TypedControl::changeEvent(QEvent* event) {
    ControlWidget::changeEvent(event);
    if (following_ || control() == nullptr) return;
    if (event->type() == QEvent::FontChange && (!shownFont_ || *shownFont_ != font())) {
        // Recorded before the write, so that followControl() calls setFont() only if the control
        // ended up with another font.
        shownFont_ = font();
        write(control::DISPID_FONT, "Font", fromQVariant(QVariant(font())));
        followControl(); // the control may have refused or adjusted it
    }
}

} // namespace korvex::qt
