#pragma once
// What assistive technology sees of a ControlWidget: the control's caption as the name, a
// role after its kind (dial, slider, check box, indicator, chart) and its value, readable
// and, on a knob or slider, writable through QAccessibleValueInterface.

#include <QAccessibleWidget>

namespace korvex::qt {

class ControlWidget;

class ControlAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ControlAccessible(ControlWidget* widget);

    // Installs the factory that gives every ControlWidget one (once per process).
    static void install();

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override { return {}; }

private:
    ControlWidget* controlWidget() const;
    QVariant scaleEnd(const char* name) const;
};

} // namespace korvex::qt
