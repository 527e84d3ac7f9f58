#pragma once
// korvex::qt::TypedControl: what the generated typed widgets (korvex/qt/widgets.h) share.
//
// Implements
//   [x] typed reads, writes and calls by DISPID through the control's dispatch interface,
//       with Qt value types (QString, QColor, QFont, bool, int, double, QVariant)
//   [x] a refused write or call: errorString() and the refused(member, message) signal
//   [x] the widget's font is the control's Font, both ways (the enabled state is
//       ControlWidget's)
//   [x] by-reference event arguments written back in the caller's own type
// Each typed widget adds its Q_PROPERTYs, slots and signals; the hosting (painting, input,
// pages) is ControlWidget's.

#include "qt/control_widget.h"

#include <korvex/object.h>

#include <QColor>
#include <QFont>
#include <QString>
#include <QVariant>

#include <initializer_list>
#include <optional>
#include <span>
#include <string>

namespace korvex::qt {

class TypedControl : public ControlWidget {
    Q_OBJECT
public:
    ~TypedControl() override;

signals:
    // A typed write or call was refused: the member's name and the control's message
    // ("0x800A017C Invalid property value"); errorString() holds the same text.
    void refused(const QString& member, const QString& message);

protected:
    // A control of `progId` with its reset values, or from stored data (at most one).
    TypedControl(const char* progId, QWidget* parent, const QByteArray* stream = nullptr,
                 const QString* bag = nullptr);

    // The member `id` read with its index arguments; an empty variant (and errorString())
    // when the read fails.
    automation::Variant read(automation::DispId id,
                             std::initializer_list<automation::Variant> index = {}) const;
    // Writes `value` (after the index arguments); false when refused (refused() told).
    bool write(automation::DispId id, const char* member, automation::Variant value,
               std::initializer_list<automation::Variant> index = {});
    // Calls the method `id`; nullopt when refused.
    std::optional<automation::Variant> call(automation::DispId id, const char* member,
                                            std::initializer_list<automation::Variant> args);
    // A sub-object member as its typed wrapper (an empty handle when the read fails).
    template <class T>
    T readObject(automation::DispId id,
                 std::initializer_list<automation::Variant> index = {}) const {
        return objectFrom<T>(read(id, index));
    }
    template <class T> static T objectFrom(const automation::Variant& v) {
        const automation::Variant& d = v.deref();
        return T(d.vt() == automation::VT_DISPATCH ? d.dispatch()
                                                   : automation::Ref<automation::Dispatch>());
    }

    // The first pointer's Value of a gauge: the pointer member `pointerId` (with index 0 when
    // `indexed`).
    double pointerValue(automation::DispId pointerId, bool indexed) const;
    bool setPointerValue(automation::DispId pointerId, bool indexed, double value);

    // Values as Qt types (defaults when the value does not convert).
    static bool toBool(const automation::Variant& v);
    static int toInt(const automation::Variant& v);
    static double toDouble(const automation::Variant& v);
    static QString toString(const automation::Variant& v);
    static QColor toColor(const automation::Variant& v); // system colours as they are now
    static QFont toFont(const automation::Variant& v);   // a font object's font
    static QVariant toVariant(const automation::Variant& v);
    static automation::Variant colorValue(const QColor& color);
    static automation::Variant textValue(const QString& text);
    static automation::Variant variantValue(const QVariant& value);
    // Writes an event's by-reference argument back in the type the caller gave it.
    static void writeBack(automation::Variant& argument, automation::Variant value);

    void presented() override;
    void changeEvent(QEvent* event) override;

private:
    bool refuse(const char* member, automation::HRESULT hr, const std::string& description);
    // The widget's font after the control's.
    void followControl();

    bool following_ = false; // the widget is being set from the control: no echo
    std::optional<QFont> shownFont_;
};

} // namespace korvex::qt
