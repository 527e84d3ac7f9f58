/*
 * Converts automation variants to QVariant and back, and font descriptions to QFont and back. Each
 * variant direction picks its case by type code and calls itself for array or list elements. Fonts
 * and sub-objects travel as dispatch references: fromQVariant() wraps a QFont in a font object by
 * way of fontDescriptionOf(), while toQVariant() hands an object out as an ObjectRef, which
 * fromQVariant() unwraps again. A round trip keeps values rather than exact types, so small
 * integers come back as 32-bit ones.
 */
#include "qt/variant_conversion.h"

#include "core/automation/font.h"
#include "core/automation/safearray.h"
#include "core/gfx/color.h"

#include <QColor>
#include <QFont>
#include <QVariantList>

#include <algorithm>
#include <vector>

namespace korvex::qt {

using namespace automation;

QVariant toQVariant(const Variant& v) {
    const Variant& value = v.deref();
    if (value.isArray()) {
        const SafeArray& array = value.array();
        QVariantList elements;
        elements.reserve(static_cast<qsizetype>(array.elementCount()));
        for (std::size_t i = 0; i < array.elementCount(); ++i)
            elements.push_back(toQVariant(array.elementAt(i)));
        // One dimension, and also three or more, gives the flat list of elements.
        if (array.dims() != 2) return elements;
        // Rows of the declared [rows][cols] array.
        const std::size_t cols = array.bound(0).count;
        QVariantList rows;
        // A 2 by 3 array has 6 elements and cols 3, so r runs over 0 and 1 and takes elements 0 to
        // 2 and 3 to 5. The test on cols comes first because an empty dimension would divide by
        // zero.
        for (std::size_t r = 0; cols != 0 && r < array.elementCount() / cols; ++r)
            rows.push_back(
                elements.mid(static_cast<qsizetype>(r * cols), static_cast<qsizetype>(cols)));
        return rows;
    }
    switch (value.vt()) {
    case VT_BOOL:
        return value.boolean();
    case VT_I1:
        return int(value.i1());
    case VT_UI1:
        return uint(value.ui1());
    case VT_I2:
        return int(value.i2());
    case VT_UI2:
        return uint(value.ui2());
    case VT_I4:
        return int(value.i4());
    case VT_UI4:
        return uint(value.ui4());
    case VT_INT:
        return int(value.intValue());
    case VT_UINT:
        return uint(value.uintValue());
    case VT_R4:
        return value.r4();
    case VT_R8:
        return value.r8();
    case VT_BSTR:
        return QString::fromStdString(value.bstr());
    // Goes out as a plain number, so converting it back gives an integer and no longer an error
    // value.
    case VT_ERROR:
        return uint(value.scode());
    case VT_DISPATCH:
        return QVariant::fromValue(ObjectRef{value.dispatch()});
    default:
        return {};
    }
}

Variant fromQVariant(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return {};
    switch (value.typeId()) {
    case QMetaType::Bool:
        return Variant(value.toBool());
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::SChar:
        return Variant(static_cast<std::int32_t>(value.toInt()));
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return Variant(static_cast<std::uint32_t>(value.toUInt()));
    case QMetaType::LongLong: {
        // 3000000000 does not fit 32 signed bits and goes as a double, which is exact up to 2^53
        // and may round beyond.
        const qlonglong n = value.toLongLong();
        if (n >= INT32_MIN && n <= INT32_MAX) return Variant(static_cast<std::int32_t>(n));
        return Variant(static_cast<double>(n));
    }
    case QMetaType::ULongLong: {
        const qulonglong n = value.toULongLong();
        if (n <= UINT32_MAX) return Variant(static_cast<std::uint32_t>(n));
        return Variant(static_cast<double>(n));
    }
    case QMetaType::Float:
        return Variant(value.toFloat());
    case QMetaType::Double:
        return Variant(value.toDouble());
    case QMetaType::QString:
        return Variant(value.toString().toStdString());
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        std::vector<Variant> elements;
        elements.reserve(static_cast<std::size_t>(list.size()));
        // Stays true for an empty list, which becomes an empty array of doubles. Booleans count as
        // numbers: [1, true, 2.5] becomes 1.0, 1.0, 2.5. One string, object, empty value or nested
        // list makes the whole list an array of variants.
        bool allNumbers = true;
        for (const QVariant& item : list) {
            elements.push_back(fromQVariant(item));
            const VarType t = elements.back().vt();
            allNumbers = allNumbers && t != VT_BSTR && t != VT_DISPATCH && t != VT_EMPTY &&
                         !elements.back().isArray();
        }
        if (allNumbers) {
            // Numbers go as doubles, the array type every array input accepts.
            std::vector<double> numbers;
            numbers.reserve(elements.size());
            for (const QVariant& item : list)
                numbers.push_back(item.toDouble());
            return Variant(SafeArray::ofDoubles(numbers));
        }
        return Variant(SafeArray::ofVariants(elements));
    }
    case QMetaType::QColor: {
        // OLE_COLOR 0x00bbggrr; the alpha channel has no place in it.
        const QColor c = value.value<QColor>().toRgb();
        return Variant(static_cast<std::uint32_t>(gfx::rgb(c.red(), c.green(), c.blue())));
    }
    case QMetaType::QFont:
        return Variant(Ref<Dispatch>(makeRef<FontObject>(fontDescriptionOf(value.value<QFont>()))));
    default:
        // ObjectRef's type id is assigned at run time, so it cannot be a case label.
        if (value.metaType() == QMetaType::fromType<ObjectRef>())
            return Variant(value.value<ObjectRef>().object);
        return Variant(value.toString().toStdString());
    }
}

gfx::FontDescription fontDescriptionOf(const QFont& font) {
    gfx::FontDescription d;
    if (!font.family().isEmpty()) d.name = font.family().toStdString();
    // The device is 96 dots per inch: a pixel-sized font has 0.75 points a pixel.
    if (font.pointSizeF() > 0)
        d.sizePoints = font.pointSizeF();
    else if (font.pixelSize() > 0)
        d.sizePoints = font.pixelSize() * 72.0 / 96.0;
    // The weight passes unmapped, 700 staying 700; the clamp keeps it within range for a short.
    d.weight = static_cast<short>(std::clamp(static_cast<int>(font.weight()), 0, 1000));
    d.italic = font.italic();
    d.underline = font.underline();
    d.strikethrough = font.strikeOut();
    return d;
}

QFont toQFont(const gfx::FontDescription& d) {
    QFont font(QString::fromStdString(d.name));
    // QFont rejects sizes of zero or less, so such a description keeps the default size of QFont.
    if (d.sizePoints > 0) font.setPointSizeF(d.sizePoints);
    // QFont accepts weights from 1, hence a 0 is raised to 1.
    font.setWeight(static_cast<QFont::Weight>(std::clamp<int>(d.weight, 1, 1000)));
    font.setItalic(d.italic);
    font.setUnderline(d.underline);
    font.setStrikeOut(d.strikethrough);
    return font;
}

} // namespace korvex::qt
