/*
 * Sorts controls into Qt's categories by their C++ class. Each function tries dynamic casts from
 * top to bottom and takes the first match, so a more special class must stand before a more
 * general one. The widget and its accessible interface share these answers, which keeps focus,
 * wheel, keys and announced role in step.
 */
#include "qt/control_role.h"

#include "charts/chart_control.h"
#include "charts/strip_chart.h"
#include "discrete/dvm.h"
#include "discrete/led.h"
#include "discrete/three_d_frame.h"
#include "discrete/toggle_switch.h"
#include "gauges/input_gauge.h"
#include "gauges/knob.h"
#include "gauges/meter_control.h"

namespace korvex::qt {

// Null when the control is not a T, so it serves directly as a condition.
template <class T> static const T* as(const control::ControlBase& c) {
    return dynamic_cast<const T*>(&c);
}

KeyboardUse keyboardUseOf(const control::ControlBase& control) {
    if (as<gauges::InputGaugeControl>(control)) return KeyboardUse::Stepper;
    if (as<discrete::CToggleSwCtrl>(control)) return KeyboardUse::Full;
    if (as<charts::CStripChartCtrl>(control)) return KeyboardUse::WhenClicked;
    return KeyboardUse::None;
}

Qt::FocusPolicy focusPolicyFor(KeyboardUse use) {
    switch (use) {
    case KeyboardUse::None:
        return Qt::NoFocus;
    case KeyboardUse::WhenClicked:
        return Qt::ClickFocus;
    case KeyboardUse::Full:
    case KeyboardUse::Stepper:
        // Strong focus means Tab and click but not the wheel, so scrolling over a control does not
        // take the focus.
        return Qt::StrongFocus;
    }
    return Qt::NoFocus;
}

QAccessible::Role accessibleRoleOf(const control::ControlBase& control) {
    // Tested before InputGaugeControl, so a knob is a dial even where it also counts as an input
    // gauge.
    if (as<gauges::CKnobCtrl>(control)) return QAccessible::Dial;
    if (as<gauges::InputGaugeControl>(control)) return QAccessible::Slider;
    if (as<discrete::CToggleSwCtrl>(control)) return QAccessible::CheckBox;
    if (as<discrete::CLedCtrl>(control) || as<discrete::CDVMCtrl>(control) ||
        as<gauges::MeterControl>(control))
        return QAccessible::Indicator;
    if (as<charts::ChartControl>(control)) return QAccessible::Chart;
    if (as<discrete::CThreeDframeCtrl>(control)) return QAccessible::Grouping;
    return QAccessible::Client;
}

std::optional<double> numericValueOf(control::ControlBase& control) {
    if (const auto* gauge = as<gauges::InputGaugeControl>(control)) return gauge->pointer().value();
    // Only the pointer at index 0 is reported. The cast is written out because as() gives a const
    // pointer.
    if (auto* meter = dynamic_cast<gauges::MeterControl*>(&control))
        return meter->pointer(0).value();
    if (const auto* dvm = as<discrete::CDVMCtrl>(control)) return dvm->value();
    // On and off become 1 and 0; the accessible interface turns a switch's number back into words
    // and a checked state.
    if (const auto* toggle = as<discrete::CToggleSwCtrl>(control)) return toggle->value() ? 1 : 0;
    if (const auto* led = as<discrete::CLedCtrl>(control)) return led->value() ? 1 : 0;
    return std::nullopt;
}

} // namespace korvex::qt
