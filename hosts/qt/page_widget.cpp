/*
 * Builds the child widgets for a property page and keeps them in step with the page model. The
 * constructor creates them in field order, so widgets_[i] belongs to fields()[i], then showModel
 * copies the values in. User input goes the other way: a signal handler passes the new value to
 * page_ under the field's id and calls changed(), which emits userChanged. Showing the model again
 * is left to the listener. The page is held by reference and must outlive this widget.
 */
#include "qt/page_widget.h"

#include "pages/page_renderer.h"
#include "pages/property_page.h"
#include "resources/page_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTreeWidget>

namespace korvex::qt {

using pages::FieldKind;
using pages::PageField;

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// A caption for a label, which shows no mnemonic: "&&" is one ampersand, "&x" is x.
QString plainCaption(const std::string& caption) {
    QString text;
    const QString source = qs(caption);
    // The character after an ampersand is copied unseen, so "R&&D &Size" gives "R&D Size". An
    // ampersand at the very end stays.
    for (qsizetype i = 0; i < source.size(); ++i) {
        if (source[i] == '&' && i + 1 < source.size()) ++i;
        text += source[i];
    }
    return text;
}

QColor colorOf(gfx::Color c) {
    return QColor(gfx::redOf(c), gfx::greenOf(c), gfx::blueOf(c));
}

QIcon swatch(gfx::Color c) {
    QPixmap pixmap(20, 12);
    pixmap.fill(colorOf(c));
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    // A one-pixel outline reaches one pixel past its rectangle on the right and bottom, so 20 by
    // 12 is shrunk to 19 by 11.
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

QIcon penStyleIcon(int style) {
    static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                          Qt::DashDotDotLine};
    QPixmap pixmap(64, 12);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    // Styles outside 0 to 4 go to the nearest end: 7 draws the dash-dot-dot line, -1 the solid
    // one.
    painter.setPen(QPen(Qt::black, 1, styles[std::clamp(style, 0, 4)]));
    painter.drawLine(2, 6, 62, 6);
    return QIcon(pixmap);
}

// An edit followed by its up-down buddy with a range, showing an integer: one QSpinBox.
bool isSpinEdit(const PageField& f, const PageField* next) {
    if (f.kind != FieldKind::Edit || next == nullptr || next->kind != FieldKind::Spin) return false;
    // Equal limits mean no range, and the edit stays a QLineEdit. Reversed limits such as 100 to 1
    // count as a range; showModel puts them in order.
    return next->rangeMin != next->rangeMax;
}

} // namespace

PageWidget::PageWidget(pages::PropertyPage& page, QWidget* parent) : QWidget(parent), page_(page) {
    const gfx::Size size = pages::dialogToPixels(page.dialogSize());
    setMinimumSize(size.cx, size.cy);
    const auto& fields = page_.fields();
    widgets_.assign(fields.size(), nullptr);
    for (std::size_t i = 0; i < fields.size(); ++i)
        widgets_[i] = makeWidget(i);
    showModel();
}

// Asking for kStaticId gives null, as does an unknown id or a Spin field's. If an id is repeated,
// the first field with it decides.
QWidget* PageWidget::fieldWidget(int id) const {
    const auto& fields = page_.fields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].id == id && id != resources::kStaticId) return widgets_[i];
    return nullptr;
}

void PageWidget::changed() {
    if (showing_) return;
    emit userChanged();
}

// Creates, wires and places the widget of one field; its value is left to showField. Captions of
// groups, check boxes and buttons are set here and not refreshed later. The handlers capture the
// id, not the PageField reference, so they do not depend on where the field list lies in memory.
QWidget* PageWidget::makeWidget(std::size_t index) {
    const auto& fields = page_.fields();
    const PageField& f = fields[index];
    const PageField* next = index + 1 < fields.size() ? &fields[index + 1] : nullptr;
    const int id = f.id;
    QWidget* w = nullptr;
    switch (f.kind) {
    case FieldKind::Static: {
        auto* label = new QLabel(this);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        w = label;
        break;
    }
    case FieldKind::Group:
        w = new QGroupBox(qs(f.caption), this);
        break;
    case FieldKind::Edit:
        if (isSpinEdit(f, next)) {
            auto* spin = new QSpinBox(this);
            // valueChanged also fires when code sets the value or a new range clamps it, so
            // showing_ is tested before the model is written.
            connect(spin, &QSpinBox::valueChanged, this, [this, id](int v) {
                if (showing_) return;
                page_.enterText(id, std::to_string(v));
                changed();
            });
            w = spin;
        } else {
            auto* edit = new QLineEdit(this);
            // textEdited fires for typing but not for setText, so no showing_ test is needed
            // before enterText.
            connect(edit, &QLineEdit::textEdited, this, [this, id](const QString& text) {
                page_.enterText(id, text.toStdString());
                changed();
            });
            w = edit;
        }
        break;
    case FieldKind::Spin:
        // Part of its edit's QSpinBox (or, without a range, the edit alone takes the value).
        return nullptr;
    case FieldKind::Check: {
        auto* check = new QCheckBox(qs(f.caption), this);
        // setCheckState does not emit clicked. A click on a partially checked box moves it to
        // checked, so the model receives true.
        connect(check, &QCheckBox::clicked, this, [this, id](bool on) {
            page_.setCheck(id, on);
            changed();
        });
        w = check;
        break;
    }
    case FieldKind::DropList:
    case FieldKind::DropEdit:
    case FieldKind::LineStyleList: {
        auto* combo = new QComboBox(this);
        combo->setEditable(f.kind == FieldKind::DropEdit);
        connect(combo, &QComboBox::activated, this, [this, id](int i) {
            page_.select(id, i);
            changed();
        });
        // lineEdit() is null until the combo box is editable, so this has to follow setEditable.
        if (combo->isEditable())
            connect(combo->lineEdit(), &QLineEdit::textEdited, this,
                    [this, id](const QString& text) {
                        page_.enterText(id, text.toStdString());
                        changed();
                    });
        w = combo;
        break;
    }
    case FieldKind::ListBox: {
        auto* list = new QListWidget(this);
        connect(list, &QListWidget::currentRowChanged, this, [this, id](int row) {
            // Row -1 means no current row, as after clear(), and is no choice to pass on.
            if (showing_ || row < 0) return;
            page_.select(id, row);
            changed();
        });
        w = list;
        break;
    }
    case FieldKind::Button:
    case FieldKind::ColorButton:
    case FieldKind::FontButton: {
        auto* button = new QPushButton(qs(f.caption), this);
        connect(button, &QPushButton::clicked, this, [this, id] {
            page_.click(id);
            changed();
        });
        w = button;
        break;
    }
    case FieldKind::ListView: {
        auto* tree = new QTreeWidget(this);
        tree->setRootIsDecorated(false);
        tree->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::SelectedClicked);
        connect(tree, &QTreeWidget::itemChanged, this,
                [this, id, tree](QTreeWidgetItem* item, int column) {
                    // Filling a cell raises itemChanged just as a finished edit does. The row is
                    // passed by its position, so the items must stay in the order of the model's
                    // rows.
                    if (showing_ || column != 0) return;
                    page_.editCell(id, tree->indexOfTopLevelItem(item),
                                   item->text(0).toStdString());
                    changed();
                });
        w = tree;
        break;
    }
    }
    if (w == nullptr) return nullptr;
    if (id != resources::kStaticId) w->setObjectName(QStringLiteral("field%1").arg(id));
    const gfx::Rect box = pages::dialogToPixels(f.box);
    int height = box.height();
    // A drop-down's box holds its dropped list; the widget is one line of it.
    if (qobject_cast<QComboBox*>(w) != nullptr) height = std::min(height, w->sizeHint().height());
    w->setGeometry(box.left, box.top, box.width(), height);
    return w;
}

// Copies the model into the existing widgets. The blocker silences the signals of the widget being
// filled, and showing_ makes changed() and the guarded handlers ignore what still gets through, so
// a refresh is not taken for input.
void PageWidget::showModel() {
    showing_ = true;
    const auto& fields = page_.fields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (widgets_[i] == nullptr) continue;
        const QSignalBlocker block(widgets_[i]);
        showField(fields[i], widgets_[i]);
        // A spin edit takes the range of its buddy.
        if (auto* spin = qobject_cast<QSpinBox*>(widgets_[i]); spin && i + 1 < fields.size()) {
            const PageField& buddy = fields[i + 1];
            // The range goes in before the value, because setValue clamps to the range in force,
            // at first 0 to 99. Limits 100 and 1 become 1 to 100; text that is no integer converts
            // to 0 and then ends up as 1.
            spin->setRange(std::min(buddy.rangeMin, buddy.rangeMax),
                           std::max(buddy.rangeMin, buddy.rangeMax));
            spin->setValue(QString::fromStdString(fields[i].text).toInt());
        }
    }
    showing_ = false;
}

void PageWidget::showField(const PageField& f, QWidget* w) {
    w->setVisible(f.visible);
    w->setEnabled(f.enabled);
    switch (f.kind) {
    case FieldKind::Static:
        static_cast<QLabel*>(w)->setText(plainCaption(f.text));
        break;
    case FieldKind::Group:
        break;
    case FieldKind::Edit:
        // A spin edit fails this cast; showModel sets its value instead.
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            if (f.maxChars > 0) edit->setMaxLength(static_cast<int>(f.maxChars));
            // setText moves the cursor to the end, so equal text is left alone. Otherwise a
            // refresh after a keystroke in mid-word would carry the cursor away.
            if (edit->text() != qs(f.text)) edit->setText(qs(f.text));
        }
        break;
    case FieldKind::Spin:
        break;
    case FieldKind::Check: {
        auto* check = static_cast<QCheckBox*>(w);
        // The third state is on offer only while the model is indeterminate; after that, clicks
        // switch between checked and unchecked.
        check->setTristate(f.indeterminate);
        check->setCheckState(f.indeterminate ? Qt::PartiallyChecked
                             : f.checked     ? Qt::Checked
                                             : Qt::Unchecked);
        break;
    }
    case FieldKind::DropList:
    case FieldKind::DropEdit:
    case FieldKind::LineStyleList: {
        auto* combo = static_cast<QComboBox*>(w);
        QStringList entries;
        for (const std::string& e : f.entries)
            entries << qs(e);
        QStringList shown;
        for (int i = 0; i < combo->count(); ++i)
            shown << combo->itemText(i);
        // Refilled only when the entry texts differ, since clear() also drops the current index.
        if (shown != entries) {
            combo->clear();
            for (std::size_t i = 0; i < f.entries.size(); ++i) {
                if (f.kind == FieldKind::LineStyleList) {
                    // Where itemData is too short the index serves as the style, so entry 2
                    // without data is drawn dotted.
                    const int style = i < f.itemData.size() ? f.itemData[i] : int(i);
                    combo->addItem(penStyleIcon(style), entries[qsizetype(i)]);
                } else {
                    combo->addItem(entries[qsizetype(i)]);
                }
            }
        }
        // On an editable combo box a new index replaces the edit text with that entry's, so the
        // model's text is put back afterwards.
        combo->setCurrentIndex(f.selection);
        if (combo->isEditable() && combo->currentText() != qs(f.text))
            combo->setEditText(qs(f.text));
        break;
    }
    case FieldKind::ListBox: {
        auto* list = static_cast<QListWidget*>(w);
        QStringList entries;
        for (const std::string& e : f.entries)
            entries << qs(e);
        // With an unchanged count the items are renamed in place instead of being rebuilt.
        if (list->count() != entries.size()) {
            list->clear();
            list->addItems(entries);
        } else {
            for (int i = 0; i < list->count(); ++i)
                list->item(i)->setText(entries[i]);
        }
        list->setCurrentRow(f.selection);
        break;
    }
    case FieldKind::Button:
    case FieldKind::FontButton:
        break;
    case FieldKind::ColorButton:
        static_cast<QPushButton*>(w)->setIcon(swatch(f.color));
        break;
    case FieldKind::ListView: {
        auto* tree = static_cast<QTreeWidget*>(w);
        QStringList columns;
        for (const std::string& c : f.columns)
            columns << qs(c);
        tree->setColumnCount(std::max<int>(1, int(columns.size())));
        tree->setHeaderLabels(columns);
        tree->setHeaderHidden(columns.isEmpty());
        // takeTopLevelItem hands over ownership, hence the delete. Trimming from the end leaves
        // the other rows' items in place for reuse.
        while (tree->topLevelItemCount() > int(f.rows.size()))
            delete tree->takeTopLevelItem(tree->topLevelItemCount() - 1);
        for (std::size_t r = 0; r < f.rows.size(); ++r) {
            QTreeWidgetItem* item = tree->topLevelItem(int(r));
            if (item == nullptr) {
                item = new QTreeWidgetItem(tree);
                item->setFlags(item->flags() | Qt::ItemIsEditable);
            }
            for (std::size_t c = 0; c < f.rows[r].size(); ++c)
                item->setText(int(c), qs(f.rows[r][c]));
        }
        if (f.selection >= 0 && f.selection < tree->topLevelItemCount())
            tree->setCurrentItem(tree->topLevelItem(f.selection));
        break;
    }
    }
}

} // namespace korvex::qt
