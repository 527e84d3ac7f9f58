// The form in Qt Designer's own form editor, with the plugin loaded as Designer loads it: the
// enumerated properties are enumerations in Designer's property sheet (its drop-down of
// constants), and a form Designer saves names their constants as the test form does.
#include <QDomDocument>
#include <QFile>
#include <QMap>
#include <QtDesigner/QDesignerComponents>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QDesignerFormWindowCursorInterface>
#include <QtDesigner/QDesignerFormWindowInterface>
#include <QtDesigner/QDesignerFormWindowManagerInterface>
#include <QtDesigner/QDesignerIntegration>
#include <QtDesigner/QDesignerPropertyEditorInterface>
#include <QtDesigner/QDesignerPropertySheetExtension>
#include <QtDesigner/QDesignerWidgetBoxInterface>
#include <QtDesigner/QExtensionManager>
#include <QtTest>

#include <memory>

namespace {

// "widget.property" -> the text of its <enum> element, for every enum a form sets.
QMap<QString, QString> enumsOf(const QString& ui) {
    QDomDocument dom;
    dom.setContent(ui);
    QMap<QString, QString> found;
    const QDomNodeList widgets = dom.elementsByTagName("widget");
    for (int i = 0; i < widgets.size(); ++i) {
        const QDomElement w = widgets.at(i).toElement();
        for (QDomElement p = w.firstChildElement("property"); !p.isNull();
             p = p.nextSiblingElement("property"))
            if (const QDomElement e = p.firstChildElement("enum"); !e.isNull())
                found[w.attribute("name") + "." + p.attribute("name")] = e.text();
    }
    return found;
}

} // namespace

class DesignerFormEditorTest : public QObject {
    Q_OBJECT

private:
    QDesignerFormEditorInterface* core_ = nullptr;
    std::unique_ptr<QWidget> tools_;

    QDesignerPropertySheetExtension* sheetOf(QWidget* widget) const {
        return qt_extension<QDesignerPropertySheetExtension*>(core_->extensionManager(), widget);
    }

private slots:
    void initTestCase() {
        // Designer finds plugins in "designer" below each library path.
        QCoreApplication::addLibraryPath(KORVEX_PLUGIN_ROOT);
        QDesignerComponents::initializeResources();
        core_ = QDesignerComponents::createFormEditor(this);
        tools_ = std::make_unique<QWidget>();
        core_->setWidgetBox(static_cast<QDesignerWidgetBoxInterface*>(
            QDesignerComponents::createWidgetBox(core_, tools_.get())));
        core_->setPropertyEditor(QDesignerComponents::createPropertyEditor(core_, tools_.get()));
        new QDesignerIntegration(core_, this);
        QDesignerComponents::initializePlugins(core_);
    }

    void cleanupTestCase() { tools_.reset(); }

    void designerShowsEnumeratedPropertiesAsEnumerationsAndSavesThemByName() {
        QFile file(KORVEX_FORM_FILE);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString original = QString::fromUtf8(file.readAll());
        const QMap<QString, QString> set = enumsOf(original);
        QCOMPARE(set.value("gain.borderStyle"), QString("korvex::qt::Enums::BORDER_STYLE_SUNKEN"));
        QCOMPARE(set.size(), 3);

        QDesignerFormWindowInterface* form = core_->formWindowManager()->createFormWindow();
        QVERIFY(form->setContents(original));
        core_->formWindowManager()->setActiveFormWindow(form);
        for (auto it = set.begin(); it != set.end(); ++it) {
            const QString widgetName = it.key().section('.', 0, 0);
            const QString property = it.key().section('.', 1);
            QWidget* widget = form->mainContainer()->findChild<QWidget*>(widgetName);
            QVERIFY2(widget != nullptr, qPrintable(widgetName));
            QVERIFY2(QString(widget->metaObject()->className()).startsWith("korvex::qt::"),
                     widget->metaObject()->className());
            QDesignerPropertySheetExtension* sheet = sheetOf(widget);
            QVERIFY(sheet != nullptr);
            const int index = sheet->indexOf(property);
            QVERIFY2(index >= 0, qPrintable(it.key()));
            QVERIFY(sheet->isVisible(index));
            QCOMPARE(QString(sheet->property(index).typeName()),
                     QString("qdesigner_internal::PropertySheetEnumValue"));
        }
        // Saved as it was loaded: every constant by its qualified name.
        QCOMPARE(enumsOf(form->contents()), set);

        // An edit made in Designer is saved by name too.
        QWidget* gain = form->mainContainer()->findChild<QWidget*>("gain");
        form->cursor()->setWidgetProperty(gain, "borderStyle", 4);
        QCOMPARE(gain->property("borderStyle").toInt(), 4);
        QCOMPARE(enumsOf(form->contents()).value("gain.borderStyle"),
                 QString("korvex::qt::Enums::BORDER_STYLER_3D"));
    }
};

QTEST_MAIN(DesignerFormEditorTest)
#include "designer_form_editor_test.moc"
