#pragma once
// The property grid: every readable property of the selected control from its type library
// (sub-objects as dotted paths one level down), with its value; editing a value asks for a
// property write by path. A "Pages..." button opens the control's own property pages.

#include "core/automation/variant.h"

#include <QWidget>

class QPushButton;
class QTableWidget;

namespace korvex::control {
class ControlBase;
}

namespace korvex::qt::editor {

class PropertyGrid : public QWidget {
    Q_OBJECT
public:
    explicit PropertyGrid(QWidget* parent = nullptr);

    // The control shown (null: none), named `name`.
    void show(const QString& name, control::ControlBase* control);
    QTableWidget* table() const { return table_; }
    // The row of a property path; -1 when it is not shown.
    int rowOf(const QString& path) const;

signals:
    void propertyEdited(const QString& name, const QString& path, const QString& text);
    void pagesRequested(const QString& name);

private:
    QString name_;
    QTableWidget* table_ = nullptr;
    QPushButton* pages_ = nullptr;
    bool filling_ = false;
};

// The value a text typed into the grid stands for: a number, true/false, or the text itself.
automation::Variant variantFromText(const QString& text);

} // namespace korvex::qt::editor
