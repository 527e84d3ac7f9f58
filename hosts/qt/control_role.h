#pragma once
// What a control is to Qt: whether it takes the keyboard (and so its focus policy), whether
// plain keys and the wheel step it, its accessible role and its value. The controls' own rules
// stay theirs; this only names them in Qt's terms.

#include <QAccessible>
#include <QString>
#include <Qt>

#include <optional>

namespace korvex::control {
class ControlBase;
}

namespace korvex::qt {

enum class KeyboardUse {
    None,        // an indicator, chart, frame or block: never the focus
    WhenClicked, // keys act once clicked (a chart's scroll keys), but no Tab stop
    Full,        // a Tab stop (a switch)
    Stepper,     // a Tab stop whose value plain arrows, pages, Home / End and the wheel step
};

KeyboardUse keyboardUseOf(const control::ControlBase& control);
Qt::FocusPolicy focusPolicyFor(KeyboardUse use);

QAccessible::Role accessibleRoleOf(const control::ControlBase& control);
// The value a gauge, meter, switch or lamp shows; nullopt for a control without one.
std::optional<double> numericValueOf(control::ControlBase& control);

} // namespace korvex::qt
