// The typed widgets' enumerated properties: typed by the type library's enumerations
// (korvex::qt::Enums), so the meta-object system, and Designer with it, knows their constants
// by name; written by name, by number and through the typed setter; a value the library does
// not name left to the control to refuse; and the generator's rule for which members take an
// enumeration. Forms that set them: form_loading_test.cpp, designer_form_editor_test.cpp.
#include "core/automation/typelib.h"
#include "core/control/control_base.h"
#include "qt/widgets/widget_catalogue.h"
#include "qt_enumerations.h"

#include <korvex/qt/widgets.h>

#include <QMetaEnum>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace korvex::qt;

namespace {

// An unknown class name gives an empty pointer instead of a failure, so callers check the result
// before using it. The widget is made without a parent, which leaves the returned pointer as its
// only owner: it is deleted when the test function ends, also when a failed QVERIFY returns early.
std::unique_ptr<ControlWidget> make(const QString& className) {
    const TypedWidgetClass* c = findTypedWidgetClass(className);
    return std::unique_ptr<ControlWidget>(c ? c->create(nullptr) : nullptr);
}

// Looks the property up in the object's run-time meta-object, so one declared by the concrete
// widget class is found through a ControlWidget reference. An unknown name has index -1, for which
// Qt returns an invalid QMetaProperty; callers check isValid() first.
QMetaProperty propertyOf(const QObject& object, const char* name) {
    const QMetaObject* meta = object.metaObject();
    return meta->property(meta->indexOfProperty(name));
}

} // namespace

// A test table identifies the type of a column by its meta-type, which addColumn and QFETCH both
// need for TypeDesc. The macro specialises a Qt template and therefore has to stand outside any
// namespace.
Q_DECLARE_METATYPE(korvex::automation::TypeDesc)

class EnumeratedPropertiesTest : public QObject {
    Q_OBJECT

private slots:
    // Each row describes one member and ends with the name of the enumeration it should get. The
    // rows that expect nothing mostly differ from a matching row in one respect, so a failure
    // points at the condition that was lost.
    void theGeneratorKnowsWhichMembersTakeAnEnumeration_data() {
        namespace types = korvex::automation::types;
        using korvex::automation::MemberKind;
        using korvex::automation::TypeDesc;
        QTest::addColumn<int>("dispid");
        QTest::addColumn<QString>("name");
        QTest::addColumn<TypeDesc>("type");
        // The kind travels as an int and is cast back in the test, so MemberKind needs no
        // meta-type declaration of its own.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("help");
        QTest::addColumn<QString>("enumeration"); // empty: plain numbers
        const int property = static_cast<int>(MemberKind::Property);
        const int getter = static_cast<int>(MemberKind::PropertyGet);
        const int method = static_cast<int>(MemberKind::Method);
        QTest::newRow("named in the help")
            << 1 << "Table" << types::kShort << property
            << "Data table: one of the enumerated types in TABLE_KIND"
            << "TABLE_KIND";
        // The full stop must not be taken as part of the name: "TABLE_KIND." would match no
        // enumeration in the library. The row also covers a getter and a long, where the one above
        // has a property and a short.
        QTest::newRow("named in the help, then a full stop")
            << 2 << "Mode" << types::kLong << getter
            << "Must be one of the enumerated types in TABLE_KIND."
            << "TABLE_KIND";
        // The help is empty here, so the enumeration can only come from the name attached to the
        // declared type.
        QTest::newRow("declared type")
            << 3 << "Kind" << types::named(types::kLong, "TABLE_KIND") << property << ""
            << "TABLE_KIND";
        // A named type is not enough by itself. The name must also be that of an enumeration in
        // the library, and "short" is not.
        QTest::newRow("a type name that is no enumeration")
            << 4 << "Width" << types::named(types::kLong, "short") << property << ""
            << "";
        QTest::newRow("an enumeration the library lacks")
            << 5 << "Shape" << types::kShort << property
            << "One of the enumerated types in NO_SUCH_ENUM"
            << "";
        // The help has the same wording as rows that match; the string type alone rules the member
        // out. The next two rows do likewise with a reference and with a method.
        QTest::newRow("text is no number") << 6 << "Label" << types::kBstr << property
                                           << "One of the enumerated types in TABLE_KIND"
                                           << "";
        QTest::newRow("by reference") << 7 << "Slot" << types::byRef(types::kShort) << property
                                      << "One of the enumerated types in TABLE_KIND"
                                      << "";
        QTest::newRow("a method") << 8 << "Pick" << types::kShort << method
                                  << "Returns one of the enumerated types in TABLE_KIND"
                                  << "";
        QTest::newRow("plain number")
            << 9 << "Count" << types::kLong << property << "Number of values, 1 to 2000"
            << "";
        // Type and help are the same as in the "Width" row, which gets nothing. Only the dispid
        // and the name differ, so the enumeration has to follow from those.
        QTest::newRow("stock BorderStyle")
            << static_cast<int>(korvex::control::DISPID_BORDERSTYLE) << "BorderStyle"
            << types::named(types::kLong, "short") << property << ""
            << "BORDER_STYLE";
        // Nothing in the member itself names an enumeration. The answer comes from its sibling
        // "Table", which the test puts in the same interface and whose help names TABLE_KIND.
        QTest::newRow("hidden default member of Table")
            << 0 << "_Table" << types::kShort << property << ""
            << "TABLE_KIND";
    }

    // Builds a small library and an interface around the row's member, then asks the generator for
    // that member's enumeration. The real type library is not used, so changes to the controls do
    // not disturb these rows.
    void theGeneratorKnowsWhichMembersTakeAnEnumeration() {
        using namespace korvex::automation;
        QFETCH(int, dispid);
        QFETCH(QString, name);
        QFETCH(TypeDesc, type);
        QFETCH(int, kind);
        QFETCH(QString, help);
        QFETCH(QString, enumeration);
        TypeLibrary library;
        // The stock row depends on this call: BORDER_STYLE has to come from the core types, since
        // the fixture itself adds only TABLE_KIND.
        registerCoreTypes(library);
        library.addEnumeration({"TABLE_KIND", "Kinds of table", {{"TABLE_KIND_A", 0, "A"}}});
        MemberInfo table; // the twin of "_Table"
        table.dispid = 1;
        table.name = "Table";
        table.kind = MemberKind::Property;
        table.type = types::kShort;
        table.help = "Data table: one of the enumerated types in TABLE_KIND";
        MemberInfo m;
        m.dispid = dispid;
        m.name = name.toStdString();
        m.type = type;
        m.kind = static_cast<MemberKind>(kind);
        m.help = help.toStdString();
        // The member under test goes first, because the lookup below asks about members().front().
        std::vector<MemberInfo> members{m};
        // The row with dispid 1 is "Table" itself, and adding the twin there would put the same
        // member in twice. For "_Table", dispid 0, the list becomes _Table, Table.
        if (dispid != 1) members.push_back(table);
        const InterfaceInfo owner("_DFixture", "", members);
        const EnumInfo* found =
            korvex::typegen::memberEnumeration(library, owner, owner.members().front());
        // No enumeration found becomes a null QString, which Qt compares as equal to the empty
        // text in the table.
        QCOMPARE(found ? QString::fromStdString(found->name) : QString(), enumeration);
    }

    void theHolderDeclaresEveryEnumerationOfTheLibrary() {
        const auto& enumerations = korvex::automation::typeLibrary().enumerations();
        // Guards the loop below against passing on nothing: with an empty library both counts
        // would be 0 and no enumeration would be looked at.
        QVERIFY(enumerations.count("BORDER_STYLE") && enumerations.count("DIGITAL_WINDOW") &&
                enumerations.count("IO_LINK_STATE"));
        const QMetaObject& holder = Enums::staticMetaObject;
        // The equal count catches an enumeration that only the holder has; the loop catches one
        // that only the library has.
        QCOMPARE(holder.enumeratorCount(), static_cast<int>(enumerations.size()));
        for (const auto& [name, info] : enumerations) {
            const QMetaEnum e = holder.enumerator(holder.indexOfEnumerator(name.c_str()));
            QVERIFY2(e.isValid(), name.c_str());
            QCOMPARE(QString(e.scope()), QString("korvex::qt::Enums"));
            // Unscoped enumerations convert to int implicitly, which callers of the typed getters
            // can rely on. A flag type would let Qt accept several names joined by "|" as one
            // value.
            QVERIFY(!e.isScoped() && !e.isFlag());
            // Has to come before the loop: a mismatch returns here, so the index i stays within
            // info.constants. The comparison goes position by position, so the order of the
            // constants must agree too.
            QCOMPARE(e.keyCount(), static_cast<int>(info.constants.size()));
            for (int i = 0; i < e.keyCount(); ++i) {
                QCOMPARE(QString(e.key(i)), QString::fromStdString(info.constants[i].name));
                QCOMPARE(e.value(i), info.constants[i].value);
            }
        }
        // Two names for one value (AXIS_POS_TOP and AXIS_POS_LEFT are both 1) both resolve.
        const QMetaEnum axis = QMetaEnum::fromType<Enums::AXIS_POS>();
        QCOMPARE(axis.keyToValue("AXIS_POS_LEFT"), 1);
        QCOMPARE(axis.keyToValue("AXIS_POS_TOP"), 1);
        // valueToKey returns a null pointer for a value without a constant, and QString turns that
        // into a null string, so the comparison covers it.
        QCOMPARE(QString(axis.valueToKey(3)), QString()); // "both sides" has no name
    }

    void enumeratedPropertiesHaveTheirEnumerationsType_data() {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("enumeration");
        QTest::addColumn<bool>("writable");
        const struct {
            const char* widget;
            const char* property;
            const char* enumeration;
            bool writable;
        } rows[] = {
            {"Knob", "borderStyle", "BORDER_STYLE", true}, // the stock property
            {"ThreeDframe", "borderStyle", "BORDER_STYLE", true},
            {"StripChart", "borderStyle", "BORDER_STYLE", true},
            {"FIRFilter", "type", "FIR_FILTER_TYPE", true},
            {"FIRFilter", "windowType", "DIGITAL_WINDOW", true},
            {"FIRFilter", "defaultType", "FIR_FILTER_TYPE", true}, // the hidden "_Type"
            {"SignalGenerator", "waveform", "SIGNAL_WAVEFORM", true},
            {"Compare", "direction", "COMPARE_DIRECTION", true},
            {"Logger", "format", "LOG_FORMAT", true},
            {"MqttSubscriber", "payloadFormat", "MQTT_PAYLOAD_FORMAT", true},
            {"MqttSubscriber", "delivery", "IO_DELIVERY", true},
            {"MqttPublisher", "state", "IO_LINK_STATE", false},
            {"ModbusPoller", "table", "MODBUS_TABLE", true},
            {"ModbusWriter", "dataType", "MODBUS_DATA_TYPE", true},
            {"ModbusWriter", "wordOrder", "MODBUS_WORD_ORDER", true},
            {"ScpiInstrument", "binaryType", "SCPI_BINARY_TYPE", true},
            {"ScpiInstrument", "byteOrder", "SCPI_BYTE_ORDER", true},
            {"ScpiInstrument", "state", "IO_LINK_STATE", false},
        };
        // Tags each row like "FIRFilter.windowType", so a failure names the widget and the
        // property. QTest turns the C strings into the QString columns.
        for (const auto& r : rows)
            QTest::addRow("%s.%s", r.widget, r.property)
                << r.widget << r.property << r.enumeration << r.writable;
    }

    void enumeratedPropertiesHaveTheirEnumerationsType() {
        QFETCH(QString, widget);
        QFETCH(QString, property);
        QFETCH(QString, enumeration);
        QFETCH(bool, writable);
        const std::unique_ptr<ControlWidget> w = make(widget);
        QVERIFY(w != nullptr);
        // The temporary QByteArray lives until the end of this statement, which is long enough
        // because the name is only needed for the lookup.
        const QMetaProperty p = propertyOf(*w, property.toLatin1().constData());
        QVERIFY(p.isValid());
        // What Designer asks to offer a drop-down of the constants.
        QVERIFY(p.isEnumType());
        // isEnumType() is also true for flags, so this needs its own check.
        QVERIFY(!p.isFlagType());
        QCOMPARE(QString(p.enumerator().name()), enumeration);
        QCOMPARE(QString(p.enumerator().scope()), QString("korvex::qt::Enums"));
        QCOMPARE(QString(p.typeName()), "korvex::qt::Enums::" + enumeration);
        QCOMPARE(p.isWritable(), writable);
        // The value read is of the enumeration's type and names its constant.
        const QVariant read = p.read(w.get());
        // A getter that handed out a plain int would still pass the number check below, but it
        // fails here because the meta-types differ.
        QCOMPARE(read.metaType(), p.metaType());
        // The widget is freshly made, so this also requires the property's initial value to be one
        // of the named constants.
        QVERIFY2(p.enumerator().valueToKey(read.toInt()) != nullptr, qPrintable(read.toString()));
        if (!writable) return;
        // The setter is a slot taking the enumeration.
        QString setter = "set" + property;
        // Index 3 is the first letter after "set": "windowType" gives "setwindowType" and then
        // "setWindowType". The signature looked up is
        // setWindowType(korvex::qt::Enums::DIGITAL_WINDOW).
        setter[3] = setter[3].toUpper();
        const QByteArray signature =
            QMetaObject::normalizedSignature(qPrintable(setter + "(" + p.typeName() + ")"));
        const int slot = w->metaObject()->indexOfSlot(signature.constData());
        QVERIFY2(slot >= 0, signature.constData());
        QCOMPARE(w->metaObject()->method(slot).parameterMetaType(0), p.metaType());
    }

    void aPropertyIsWrittenByNameByNumberAndTyped() {
        FIRFilter filter;
        // Connected before the first write, so a refusal of any of the writes below is recorded.
        QSignalSpy refused(&filter, &TypedControl::refused);
        // By the constant's name, as a .ui file or a script gives it.
        QVERIFY(filter.setProperty("windowType", "DIGITAL_WINDOW_HANNING"));
        // get() takes the control's own spelling of the name and yields the number, which shows
        // that the text arrived in the control as 3.
        QCOMPARE(filter.get("WindowType").toInt(), 3);
        QCOMPARE(filter.windowType(), Enums::DIGITAL_WINDOW_HANNING);
        QCOMPARE(filter.property("windowType").toString(), QString("DIGITAL_WINDOW_HANNING"));
        QCOMPARE(filter.property("windowType").value<Enums::DIGITAL_WINDOW>(),
                 Enums::DIGITAL_WINDOW_HANNING);
        // Qualified by its scope, as Designer writes it.
        QVERIFY(filter.setProperty("windowType", "korvex::qt::Enums::DIGITAL_WINDOW_WELCH"));
        QCOMPARE(filter.get("WindowType").toInt(), 4);
        // By number: an int converts, and the getter's value still reads as one.
        QVERIFY(filter.setProperty("windowType", 5));
        QCOMPARE(filter.windowType(), Enums::DIGITAL_WINDOW_HAMMING);
        // Compiles only while the enumeration is unscoped; an enum class would need a cast here.
        const int asNumber = filter.windowType();
        QCOMPARE(asNumber, 5);
        QCOMPARE(filter.property("windowType").toInt(), 5);
        // The variant already holds the enumeration's own type, so no conversion from text or
        // number takes part.
        QVERIFY(
            filter.setProperty("windowType", QVariant::fromValue(Enums::DIGITAL_WINDOW_PARZEN)));
        QCOMPARE(filter.get("WindowType").toInt(), 1);
        // Typed, directly and through the meta-object system.
        filter.setWindowType(Enums::DIGITAL_WINDOW_BLACKMAN);
        QCOMPARE(filter.get("WindowType").toInt(), 6);
        // The argument's type is matched by its name as text, so Q_ARG spells it in full, as the
        // slot's signature does.
        QVERIFY(QMetaObject::invokeMethod(
            &filter, "setType",
            Q_ARG(korvex::qt::Enums::FIR_FILTER_TYPE, Enums::FIR_FILTER_BAND_PASS)));
        QCOMPARE(filter.get("Type").toInt(), static_cast<int>(Enums::FIR_FILTER_BAND_PASS));
        QCOMPARE(filter.type(), Enums::FIR_FILTER_BAND_PASS);
        // Written through setType, read through defaultType: both properties show the same value.
        QCOMPARE(filter.defaultType(), Enums::FIR_FILTER_BAND_PASS);
        QVERIFY(refused.isEmpty());

        // A name the enumeration does not have is refused by Qt before the control sees it.
        QVERIFY(!filter.setProperty("windowType", "DIGITAL_WINDOW_KAISER"));
        // The name starts like a border style constant, but Qt looks only in the property's own
        // enumeration.
        QVERIFY(!filter.setProperty("windowType", "BORDER_STYLE_SIMPLE"));
        QCOMPARE(filter.windowType(), Enums::DIGITAL_WINDOW_BLACKMAN);
        QVERIFY(refused.isEmpty());
    }

    void aNumberTheLibraryDoesNotNameIsTheControlsToRefuse_data() {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("property");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("message"); // empty: the control ignores the value
        // The expected text is searched for inside the message, line break included, so only a
        // characteristic part of it has to be listed.
        QTest::newRow("Knob.borderStyle")
            << "Knob"
            << "borderStyle" << 5 << "Border style must be one of\n0 (none)";
        QTest::newRow("Led.borderStyle negative") << "Led"
                                                  << "borderStyle" << -1 << "Border style";
        QTest::newRow("ModbusPoller.table")
            << "ModbusPoller"
            << "table" << 4 << "Table must be 0 (holding registers)";
        QTest::newRow("MqttSubscriber.delivery")
            << "MqttSubscriber"
            << "delivery" << 3 << "Delivery must be 0 (latest)";
        // The FIR filter keeps its window for a number outside 0 to 6, as its rules say.
        QTest::newRow("FIRFilter.windowType") << "FIRFilter"
                                              << "windowType" << 7 << "";
        // Beyond a 16-bit property's range: the conversion's overflow.
        QTest::newRow("ScpiInstrument.byteOrder overflow") << "ScpiInstrument"
                                                           << "byteOrder" << 70000 << "0x8002000A";
    }

    void aNumberTheLibraryDoesNotNameIsTheControlsToRefuse() {
        QFETCH(QString, widget);
        QFETCH(QString, property);
        QFETCH(int, value);
        QFETCH(QString, message);
        const std::unique_ptr<ControlWidget> w = make(widget);
        QVERIFY(w != nullptr);
        // make() returns a ControlWidget, while the signal belongs to TypedControl. The cast is
        // not checked at run time, so a widget named in the table must be a TypedControl.
        QSignalSpy refused(static_cast<TypedControl*>(w.get()), &TypedControl::refused);
        const QByteArray name = property.toLatin1();
        const QVariant before = w->property(name.constData());
        QVERIFY(w->setProperty(name.constData(), value)); // Qt passes the number on
        // setProperty returned true although the value is not taken: its result only says that Qt
        // could convert and pass the number. Whether the control kept its old value shows here.
        QCOMPARE(w->property(name.constData()), before);
        if (message.isEmpty()) {
            QVERIFY(refused.isEmpty());
            return;
        }
        // Exactly one signal for one refused write. The check also protects at(0) below, which
        // needs a recorded signal.
        QCOMPARE(refused.count(), 1);
        const QString told = refused.at(0).at(1).toString();
        QVERIFY2(told.contains(message), qPrintable(told));
        // Expected texts that start with "0x" bring their own error code, as the overflow row
        // does. The others must come with 0x800A017C in front.
        if (!message.startsWith("0x")) QVERIFY2(told.startsWith("0x800A017C "), qPrintable(told));
        QCOMPARE(w->errorString(), told);
    }
};

QTEST_MAIN(EnumeratedPropertiesTest)
#include "enumerated_properties_test.moc"
