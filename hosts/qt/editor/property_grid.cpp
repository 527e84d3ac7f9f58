/*
 * Fills a two-column table with a control's readable properties and reports the user's edits by
 * signal, without writing to the control itself. show() rebuilds the rows from the interface
 * information; the path in column 0 is then the key that rowOf() looks for and that propertyEdited
 * carries beside the control's name. Filling and typing both raise cellChanged, so filling_ tells
 * them apart. variantFromText() turns typed text back into a value.
 */
#include "editor/property_grid.h"

#include "core/automation/convert.h"
#include "core/automation/interface_info.h"
#include "core/control/control_base.h"
#include "core/control/property_path.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace korvex::qt::editor {

using namespace automation;

namespace {

// Objects, arrays and values that do not convert to a string give empty text. Booleans are spelled
// out here with the very words variantFromText() recognises.
QString textOf(const Variant& value) {
    const Variant& v = value.deref();
    if (v.vt() == VT_DISPATCH || v.isArray()) return {};
    if (v.vt() == VT_BOOL) return v.boolean() ? QStringLiteral("true") : QStringLiteral("false");
    const std::optional<Variant> text = changeType(v, VT_BSTR);
    return text ? QString::fromStdString(text->bstr()) : QString();
}

} // namespace

// Tries the narrowest reading first: "TRUE" gives a boolean, "12" a 32-bit integer, "2.5" a
// double. "3000000000" overflows int and so becomes a double. Blanks around these are ignored, but
// text that stays text is kept untrimmed.
Variant variantFromText(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return Variant(true);
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return Variant(false);
    bool isInt = false;
    const int i = t.toInt(&isInt);
    if (isInt) return Variant(static_cast<std::int32_t>(i));
    bool isNumber = false;
    const double d = t.toDouble(&isNumber);
    if (isNumber) return Variant(d);
    return Variant(text.toStdString());
}

PropertyGrid::PropertyGrid(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("propertyGrid"));
    table_ = new QTableWidget(0, 2);
    table_->setObjectName(QStringLiteral("propertyTable"));
    table_->setHorizontalHeaderLabels({tr("Property"), tr("Value")});
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->hide();
    pages_ = new QPushButton(tr("Property pages..."));
    pages_->setObjectName(QStringLiteral("pagesButton"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(table_);
    layout->addWidget(pages_);
    connect(pages_, &QPushButton::clicked, this, [this] {
        if (!name_.isEmpty()) emit pagesRequested(name_);
    });
    connect(table_, &QTableWidget::cellChanged, this, [this](int row, int column) {
        // Without the flag, every value cell that show() inserts would be reported as an edit by
        // the user.
        if (filling_ || column != 1) return;
        emit propertyEdited(name_, table_->item(row, 0)->text(), table_->item(row, 1)->text());
    });
    show({}, nullptr);
}

// Compares exactly, including case, and needs the full dotted path of a sub-object's property.
int PropertyGrid::rowOf(const QString& path) const {
    for (int r = 0; r < table_->rowCount(); ++r)
        if (table_->item(r, 0)->text() == path) return r;
    return -1;
}

// Rows are rebuilt from nothing, so earlier row numbers and item pointers do not survive a call. A
// null control leaves an empty table, an empty name and a disabled button, whatever name was
// passed.
void PropertyGrid::show(const QString& name, control::ControlBase* control) {
    filling_ = true;
    name_ = control != nullptr ? name : QString();
    table_->setRowCount(0);
    pages_->setEnabled(control != nullptr);
    if (control != nullptr) {
        const auto addRow = [&](const QString& path, const MemberInfo& m, const Variant& value) {
            const int row = table_->rowCount();
            table_->insertRow(row);
            auto* key = new QTableWidgetItem(path);
            // Enabled without the editable flag: the path can be read but not typed over.
            // Read-only values get the same treatment below.
            key->setFlags(Qt::ItemIsEnabled);
            key->setToolTip(QString::fromStdString(m.help));
            table_->setItem(row, 0, key);
            auto* cell = new QTableWidgetItem(textOf(value));
            if (!m.writable()) cell->setFlags(Qt::ItemIsEnabled);
            table_->setItem(row, 1, cell);
        };
        for (const MemberInfo& m : control->interfaceInfo().members()) {
            // A member that takes parameters cannot be read by its name alone, so it gets no row.
            if (!m.readable() || !m.params.empty() || m.hidden || m.dispid == -515) continue;
            const QString path = QString::fromStdString(m.name);
            const InvokeResult r = control::getPropertyPath(*control, m.name);
            if (!r.ok()) continue;
            const Variant& v = r.value.deref();
            // A live object is replaced by rows for its own properties, such as "Pointer.Value". A
            // null one falls through and gets a single row with empty text.
            if (v.vt() == VT_DISPATCH && v.dispatch().get() != nullptr) {
                // A sub-object's own properties, one level down.
                Dispatch& sub = *v.dispatch();
                for (const MemberInfo& s : sub.interfaceInfo().members()) {
                    if (!s.readable() || !s.params.empty() || s.hidden) continue;
                    const std::string subPath = m.name + "." + s.name;
                    // Read from the control by the full path, the same path an edit will report.
                    // Objects found at this level are dropped, so objects that refer back to each
                    // other cannot make the listing endless.
                    const InvokeResult sr = control::getPropertyPath(*control, subPath);
                    if (sr.ok() && sr.value.deref().vt() != VT_DISPATCH)
                        addRow(QString::fromStdString(subPath), s, sr.value);
                }
                continue;
            }
            if (!v.isArray()) addRow(path, m, r.value);
        }
    }
    filling_ = false;
}

} // namespace korvex::qt::editor
