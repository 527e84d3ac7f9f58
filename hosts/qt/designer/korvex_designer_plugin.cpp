/*
 * Wraps each entry of the typed widget catalogue in a plugin object that answers Qt Designer's
 * questions from that entry. The collection builds these objects once, in its constructor, and
 * owns them as its QObject children.
 */
#include "korvex_designer_plugin.h"

#include "control_icon.h"
#include "qt/control_widget.h"

namespace korvex::qt {

// Keeps a reference to the entry, not a copy, so the entry must outlive the plugin.
TypedWidgetPlugin::TypedWidgetPlugin(const TypedWidgetClass& widgetClass, QObject* parent)
    : QObject(parent), class_(widgetClass) {}

QString TypedWidgetPlugin::name() const {
    return QString::fromLatin1(class_.className);
}

QString TypedWidgetPlugin::group() const {
    return QStringLiteral("Korvex");
}

QString TypedWidgetPlugin::toolTip() const {
    // Takes the part after the last "::", so "korvex::qt::Knob" gives "Knob".
    return QString::fromLatin1(class_.className).section("::", -1);
}

QString TypedWidgetPlugin::whatsThis() const {
    return QString::fromUtf8(class_.description);
}

QString TypedWidgetPlugin::includeFile() const {
    return QStringLiteral("korvex/qt/widgets.h");
}

QIcon TypedWidgetPlugin::icon() const {
    return controlIcon(class_.progId);
}

QWidget* TypedWidgetPlugin::createWidget(QWidget* parent) {
    return class_.create(parent);
}

void TypedWidgetPlugin::initialize(QDesignerFormEditorInterface*) {
    initialized_ = true;
}

QString TypedWidgetPlugin::domXml() const {
    // For "korvex::qt::Knob" the display name is "Knob" and the object name "knob", while the
    // class attribute keeps the full name that name() reports. The class name must not be empty,
    // as its first letter is changed in place.
    const QString shortName = toolTip();
    QString objectName = shortName;
    objectName[0] = objectName[0].toLower();
    return QStringLiteral("<ui language=\"c++\" displayname=\"%1\">\n"
                          " <widget class=\"%2\" name=\"%3\"/>\n"
                          "</ui>\n")
        .arg(shortName, name(), objectName);
}

KorvexDesignerPlugins::KorvexDesignerPlugins(QObject* parent) : QObject(parent) {
    for (const TypedWidgetClass& c : typedWidgetClasses())
        widgets_.append(new TypedWidgetPlugin(c, this));
}

} // namespace korvex::qt
