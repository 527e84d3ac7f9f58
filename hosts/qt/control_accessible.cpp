/*
 * Describes a hosted control to assistive technology through Qt's accessibility interfaces.
 * install() registers a factory, and Qt then asks it for an interface whenever it needs one for a
 * widget. The answers are read from the control at each call and not stored, except the role,
 * which is chosen at construction. What kind of control it is, and which number it shows, come
 * from the functions in control_role. Most methods first check for a widget without a control and
 * then fall back to the plain widget's answer or an empty value.
 */
#include "qt/control_accessible.h"

#include "core/automation/convert.h"
#include "core/control/control_base.h"
#include "core/control/property_path.h"
#include "qt/control_role.h"
#include "qt/control_widget.h"

#include <QAccessible>

#include <string>

namespace korvex::qt {

namespace {

// A null answer tells Qt that this factory does not know the object, so Qt goes on to its other
// factories.
QAccessibleInterface* accessibleFor(const QString& className, QObject* object) {
    if (!object->isWidgetType()) return nullptr;
    // Any class name: the typed widgets are subclasses of ControlWidget.
    (void)className;
    if (auto* widget = qobject_cast<ControlWidget*>(object)) return new ControlAccessible(widget);
    return nullptr;
}

// The caption without its mnemonic marker ("&Gain" is "Gain"; "&&" is one "&").
QString withoutMnemonic(const QString& caption) {
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // A '&' is skipped and the character after it taken as it is, which is how "&&" leaves one
        // '&'. A '&' at the very end has nothing to mark and stays.
        if (caption[i] == '&' && i + 1 < caption.size()) ++i;
        out += caption[i];
    }
    return out;
}

} // namespace

ControlAccessible::ControlAccessible(ControlWidget* widget)
    : QAccessibleWidget(widget, widget->control() != nullptr ? accessibleRoleOf(*widget->control())
                                                             : QAccessible::Client) {}

void ControlAccessible::install() {
    // The static's initializer runs once even though each ControlWidget's constructor calls this;
    // a second run would register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFor);
        return true;
    }();
    (void)installed;
}

ControlWidget* ControlAccessible::controlWidget() const {
    return static_cast<ControlWidget*>(widget());
}

QString ControlAccessible::text(QAccessible::Text t) const {
    control::ControlBase* c = controlWidget()->control();
    if (c == nullptr) return QAccessibleWidget::text(t);
    switch (t) {
    // A name set by the application wins, then the caption, then the middle part of the ProgID:
    // "Lib.Knob.1" gives "Knob".
    case QAccessible::Name: {
        if (!widget()->accessibleName().isEmpty()) return widget()->accessibleName();
        const QString caption = withoutMnemonic(QString::fromStdString(c->caption()));
        return caption.isEmpty() ? controlWidget()->progId().section('.', 1, 1) : caption;
    }
    case QAccessible::Value: {
        const std::optional<double> value = numericValueOf(*c);
        if (!value) return {};
        if (role() == QAccessible::CheckBox)
            return *value != 0 ? QObject::tr("on") : QObject::tr("off");
        // Seven significant digits hide binary rounding, so 0.1 + 0.2 is read as 0.3.
        return QString::number(*value, 'g', 7);
    }
    default:
        return QAccessibleWidget::text(t);
    }
}

QAccessible::State ControlAccessible::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    control::ControlBase* c = controlWidget()->control();
    if (c != nullptr && role() == QAccessible::CheckBox) {
        s.checkable = true;
        s.checked = numericValueOf(*c).value_or(0) != 0;
    }
    return s;
}

void* ControlAccessible::interface_cast(QAccessible::InterfaceType type) {
    control::ControlBase* c = controlWidget()->control();
    // A switch is announced by its checked state, so it offers no number to adjust. The cast is
    // needed because the result is a void pointer: it must point at the QAccessibleValueInterface
    // base, which does not lie at the start of the object.
    if (type == QAccessible::ValueInterface && c != nullptr && numericValueOf(*c) &&
        role() != QAccessible::CheckBox)
        return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QVariant ControlAccessible::currentValue() const {
    control::ControlBase* c = controlWidget()->control();
    if (c == nullptr) return {};
    const std::optional<double> value = numericValueOf(*c);
    return value ? QVariant(*value) : QVariant();
}

// Ignored for controls other than knobs and sliders. The write goes through put(), so it runs
// under the palette's colours and the screen follows.
void ControlAccessible::setCurrentValue(const QVariant& value) {
    control::ControlBase* c = controlWidget()->control();
    if (c == nullptr || keyboardUseOf(*c) != KeyboardUse::Stepper || !value.canConvert<double>())
        return;
    controlWidget()->put(QStringLiteral("Pointer.Value"), value.toDouble());
}

// Tries each kind of scale in turn, as "CircularScale.MaxValue" and then "LinearScale.MaxValue". A
// path that fails, or whose result is no number, only moves on to the next; an invalid QVariant
// means neither answered.
QVariant ControlAccessible::scaleEnd(const char* name) const {
    control::ControlBase* c = controlWidget()->control();
    if (c == nullptr) return {};
    for (const char* scale : {"CircularScale", "LinearScale"}) {
        automation::InvokeResult r = control::getPropertyPath(*c, std::string(scale) + "." + name);
        if (!r.ok()) continue;
        if (const std::optional<double> v = automation::toDouble(r.value)) return *v;
    }
    return {};
}

QVariant ControlAccessible::maximumValue() const {
    return scaleEnd("MaxValue");
}

QVariant ControlAccessible::minimumValue() const {
    return scaleEnd("MinValue");
}

} // namespace korvex::qt
