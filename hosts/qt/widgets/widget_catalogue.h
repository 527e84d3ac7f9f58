#pragma once
// The typed widget classes (korvex/qt/widgets.h) as a list, for form designers and loaders
// that create widgets by class name: every creatable control in the module's class order.

#include <QString>

#include <span>

class QWidget;

namespace korvex::qt {

class ControlWidget;

struct TypedWidgetClass {
    const char* className;   // "korvex::qt::Knob"
    const char* progId;      // "KORVEX.KnobCtrl"
    const char* description; // the class's help string
    ControlWidget* (*create)(QWidget* parent);
};

// Generated with the widgets.
std::span<const TypedWidgetClass> typedWidgetClasses();
// The class named `className` ("korvex::qt::Knob" or "Knob"); null when there is none.
const TypedWidgetClass* findTypedWidgetClass(const QString& className);

} // namespace korvex::qt
