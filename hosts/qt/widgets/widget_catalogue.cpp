/*
 * Looks a typed widget class up by full or short name: "korvex::qt::Knob" and "Knob" both match,
 * "qt::Knob" does not.
 */
#include "qt/widgets/widget_catalogue.h"

namespace korvex::qt {

const TypedWidgetClass* findTypedWidgetClass(const QString& className) {
    for (const TypedWidgetClass& c : typedWidgetClasses()) {
        const QString full = QString::fromLatin1(c.className);
        if (className == full || className == full.section("::", -1)) return &c;
    }
    return nullptr;
}

} // namespace korvex::qt
