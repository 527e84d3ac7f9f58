// A form made with the Designer plugin, built both ways a Qt program builds forms: by
// uic-generated code compiled in, and at run time by QUiLoader through the installed plugin.
// Enumerated properties are set by their constants' names. The plugin itself lists every
// control with its picture as icon.
#include "qt/widgets/widget_catalogue.h"
#include "ui_instrument_panel.h"

#include <korvex/qt/widgets.h>

#include <QBuffer>
#include <QDomDocument>
#include <QFile>
#include <QPluginLoader>
#include <QUiLoader>
#include <QtTest>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>

#include <memory>

using namespace korvex::qt;

// Both ways of building the form end in checkForm, so they are held to the same values. Each test
// slot adds what only its own way allows: typed access for the uic code, the list of available
// widgets for the loader.
class FormLoadingTest : public QObject {
    Q_OBJECT

private:
    // What the form sets, read by property name (the loader's widgets are the plugin's own
    // classes, so they are checked through the meta-object system only).
    static void checkForm(QWidget& form) {
        QWidget* gain = form.findChild<QWidget*>("gain");
        QWidget* lamp = form.findChild<QWidget*>("lamp");
        QWidget* level = form.findChild<QWidget*>("level");
        QWidget* filter = form.findChild<QWidget*>("filter");
        // Comes before any use of the pointers, since findChild returns null for a missing name. A
        // failed check returns from checkForm only; the calling slot goes on, with the test
        // already recorded as failed.
        QVERIFY(gain && lamp && level && filter);
        QCOMPARE(QString(gain->metaObject()->className()), QString("korvex::qt::Knob"));
        QCOMPARE(gain->property("value").toDouble(), 3.5);
        QCOMPARE(gain->property("faceColor").value<QColor>(), QColor(255, 0, 0));
        QCOMPARE(gain->property("caption").toString(), QString("Gain"));
        QCOMPARE(gain->property("font").value<QFont>().pointSize(), 12);
        QCOMPARE(lamp->property("value").toBool(), true);
        QVERIFY(!level->isEnabled());
        // Enumerated properties set by their constants' names.
        QCOMPARE(gain->property("borderStyle").toString(), QString("BORDER_STYLE_SUNKEN"));
        QCOMPARE(filter->property("type").toString(), QString("FIR_FILTER_HIGH_PASS"));
        // Read as a number where the line above reads text: a variant holding an enumeration
        // converts to both. 3 is DIGITAL_WINDOW_HANNING.
        QCOMPARE(filter->property("windowType").toInt(), 3);
    }

private slots:
    void uicGeneratedCodeBuildsTheForm() {
        QWidget form;
        Ui::InstrumentPanel ui;
        // Makes the widgets as children of form, which owns and deletes them; ui only keeps plain
        // pointers, valid as long as form lives.
        ui.setupUi(&form);
        checkForm(form);
        // Typed access to what uic made.
        QCOMPARE(ui.gain->value(), 3.5);
        QCOMPARE(ui.gain->get("Caption").toString(), QString("Gain"));
        // The form sets the whole font as one Qt property; here its size is read back from the
        // control under the control's own name.
        QCOMPARE(ui.gain->get("Font.Size").toDouble(), 12.0);
        QCOMPARE(ui.lamp->get("Value").toBool(), true);
        QCOMPARE(ui.level->get("Enabled").toBool(), false);
        QCOMPARE(ui.gain->borderStyle(), Enums::BORDER_STYLE_SUNKEN);
        QCOMPARE(ui.gain->get("BorderStyle").toInt(), 2);
        QCOMPARE(ui.filter->type(), Enums::FIR_FILTER_HIGH_PASS);
        QCOMPARE(ui.filter->get("WindowType").toInt(), 3);
        form.show();
        // A window must be on screen before its picture is judged, and showing is asynchronous, so
        // the test waits for the exposure.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QColor middle =
            ui.gain->grab().toImage().pixelColor(ui.gain->width() / 2, ui.gain->height() / 2);
        // The face colour is (255, 0, 0), but shading may darken it, so red only has to exceed
        // 100: (180, 0, 0) passes. Any trace of green or blue fails.
        QVERIFY2(middle.red() > 100 && middle.green() == 0 && middle.blue() == 0,
                 qPrintable(middle.name()));
    }

    void quiLoaderBuildsTheFormThroughThePlugin() {
        QUiLoader loader;
        // Drops the default search paths, so a plugin installed elsewhere cannot stand in for the
        // one under test. It must precede addPluginPath, or it would remove that path as well.
        loader.clearPluginPaths();
        loader.addPluginPath(KORVEX_DESIGNER_PLUGIN_DIR);
        const QStringList available = loader.availableWidgets();
        // The loader lists Qt's own widgets too, so the test asks for each class by name and does
        // not compare the lists.
        for (const TypedWidgetClass& c : typedWidgetClasses())
            QVERIFY2(available.contains(c.className), c.className);
        QFile file(KORVEX_FORM_FILE);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The loaded form has no parent, so the pointer owns it. A failed load gives null, and the
        // reason is in errorString().
        std::unique_ptr<QWidget> form(loader.load(&file));
        QVERIFY2(form != nullptr, qPrintable(loader.errorString()));
        checkForm(*form);
    }

    void aFormNamesConstantsWithOrWithoutTheirScope() {
        // A hand-written form may name a constant without its scope; a name the enumeration
        // does not have leaves the property as it was.
        QByteArray form = R"(<ui version="4.0">
 <widget class="QWidget" name="Form">
  <widget class="korvex::qt::Knob" name="knob">
   <property name="borderStyle"><enum>BORDER_STYLE_RAISED</enum></property>
  </widget>
  <widget class="korvex::qt::Logger" name="logger">
   <property name="format"><enum>korvex::qt::Enums::LOG_FORMAT_NPY</enum></property>
  </widget>
  <widget class="korvex::qt::Led" name="lamp">
   <property name="borderStyle"><enum>BORDER_STYLE_DOUBLE</enum></property>
  </widget>
 </widget>
</ui>)";
        // QBuffer reads from the byte array it points to, so the array must outlive it. The loader
        // opens the buffer itself.
        QBuffer buffer(&form);
        QUiLoader loader;
        loader.clearPluginPaths();
        loader.addPluginPath(KORVEX_DESIGNER_PLUGIN_DIR);
        const std::unique_ptr<QWidget> loaded(loader.load(&buffer));
        QVERIFY2(loaded != nullptr, qPrintable(loader.errorString()));
        QWidget* knob = loaded->findChild<QWidget*>("knob");
        QWidget* logger = loaded->findChild<QWidget*>("logger");
        QWidget* lamp = loaded->findChild<QWidget*>("lamp");
        QVERIFY(knob && logger && lamp);
        QCOMPARE(knob->property("borderStyle").toInt(), 3);
        QCOMPARE(knob->property("borderStyle").toString(), QString("BORDER_STYLE_RAISED"));
        // The form gives this constant with its scope, yet it reads back as the bare name.
        QCOMPARE(logger->property("format").toString(), QString("LOG_FORMAT_NPY"));
        // The expected value is that of a fresh Led, so the test holds whatever the default border
        // is.
        QCOMPARE(lamp->property("borderStyle"), Led().property("borderStyle"));
    }

    void thePluginListsEveryControlWithItsPicture() {
        QPluginLoader plugin(KORVEX_DESIGNER_PLUGIN_DIR "/libkorvex_designer.so");
        QObject* instance = plugin.instance();
        QVERIFY2(instance != nullptr, qPrintable(plugin.errorString()));
        // Gives null when the plugin's root object does not declare this interface.
        auto* collection = qobject_cast<QDesignerCustomWidgetCollectionInterface*>(instance);
        QVERIFY(collection != nullptr);
        const QList<QDesignerCustomWidgetInterface*> widgets = collection->customWidgets();
        // A control left out of the plugin changes the size, and a name the catalogue does not
        // know fails the lookup in the loop.
        QCOMPARE(widgets.size(), static_cast<qsizetype>(typedWidgetClasses().size()));
        for (QDesignerCustomWidgetInterface* w : widgets) {
            QVERIFY(findTypedWidgetClass(w->name()) != nullptr);
            QCOMPARE(w->group(), QString("Korvex"));
            QCOMPARE(w->includeFile(), QString("korvex/qt/widgets.h"));
            QVERIFY(!w->isContainer());
            // The centre of a 32 by 32 icon is pixel (16, 16). The null check comes before that
            // pixel is read.
            const QPixmap icon = w->icon().pixmap(32, 32);
            QVERIFY2(!icon.isNull(), qPrintable(w->name()));
            // The control's picture, centred: drawn (opaque) in the middle.
            QCOMPARE(qAlpha(icon.toImage().pixel(16, 16)), 255);
            QDomDocument dom;
            QVERIFY(dom.setContent(w->domXml()));
            // Looks for the widget element one level below the root, so the XML must wrap it in an
            // outer element; a bare widget root would yield an empty class name.
            QCOMPARE(dom.documentElement().firstChildElement("widget").attribute("class"),
                     w->name());
            // Made without a parent, so each widget is deleted at the end of its turn in the loop.
            std::unique_ptr<QWidget> made(w->createWidget(nullptr));
            QVERIFY(made != nullptr);
            QCOMPARE(QString(made->metaObject()->className()), w->name());
        }
    }
};

QTEST_MAIN(FormLoadingTest)
#include "form_loading_test.moc"
