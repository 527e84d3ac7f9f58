#pragma once
// The Qt Designer plugin: every typed widget (korvex/qt/widgets.h) in the widget box under
// "Korvex", with the control's picture as its icon and its Q_PROPERTYs in the property
// editor. Forms made with it name the classes "korvex::qt::Knob" ... and include
// <korvex/qt/widgets.h>, so uic-generated code and QUiLoader both build them.

#include "qt/widgets/widget_catalogue.h"

#include <QObject>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

namespace korvex::qt {

class TypedWidgetPlugin : public QObject, public QDesignerCustomWidgetInterface {
    Q_OBJECT
    Q_INTERFACES(QDesignerCustomWidgetInterface)
public:
    TypedWidgetPlugin(const TypedWidgetClass& widgetClass, QObject* parent);

    QString name() const override;
    QString group() const override;
    QString toolTip() const override;
    QString whatsThis() const override;
    QString includeFile() const override;
    QIcon icon() const override;
    bool isContainer() const override { return false; }
    QWidget* createWidget(QWidget* parent) override;
    bool isInitialized() const override { return initialized_; }
    void initialize(QDesignerFormEditorInterface* core) override;
    QString domXml() const override;

private:
    const TypedWidgetClass& class_;
    bool initialized_ = false;
};

class KorvexDesignerPlugins : public QObject, public QDesignerCustomWidgetCollectionInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetCollectionInterface")
    Q_INTERFACES(QDesignerCustomWidgetCollectionInterface)
public:
    explicit KorvexDesignerPlugins(QObject* parent = nullptr);
    QList<QDesignerCustomWidgetInterface*> customWidgets() const override { return widgets_; }

private:
    QList<QDesignerCustomWidgetInterface*> widgets_;
};

} // namespace korvex::qt
