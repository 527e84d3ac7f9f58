#pragma once
// Automation values as Qt values and back:
//   VT_BOOL <-> bool; integers <-> int / uint; VT_R4 and VT_R8 <-> float / double;
//   VT_BSTR <-> QString; VT_DISPATCH <-> korvex::qt::ObjectRef (a sub-object);
//   a one-dimensional array <-> QVariantList of its elements (other arrays: a QVariantList
//   of rows); VT_EMPTY and VT_NULL <-> an invalid QVariant; by-reference values by value.
// QColor -> OLE_COLOR (VT_UI4, 0x00bbggrr); QFont -> a font object (IFontDisp).
// A QVariant of any other type is converted through its string form.

#include "core/automation/dispatch.h"
#include "core/automation/variant.h"
#include "core/gfx/font_description.h"

#include <QFont>
#include <QMetaType>
#include <QVariant>

namespace korvex::qt {

// A sub-object (scale, pointer, axis ...) handed to Qt code.
struct ObjectRef {
    automation::Ref<automation::Dispatch> object;
};

QVariant toQVariant(const automation::Variant& value);
automation::Variant fromQVariant(const QVariant& value);

// A font object's description as a QFont and back (the device is 96 dots per inch).
QFont toQFont(const gfx::FontDescription& description);
gfx::FontDescription fontDescriptionOf(const QFont& font);

} // namespace korvex::qt

Q_DECLARE_METATYPE(korvex::qt::ObjectRef)
