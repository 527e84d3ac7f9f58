/*
 * Fills a list with the classes of the catalogue and lets the user find one by typing. Each item
 * shows the base name and carries the ProgID in Qt::UserRole, which the search, the drag data and
 * the chosen signal read back. Typing runs filter(), which hides items and moves the current item;
 * Enter in the search box then emits what current() returns.
 */
#include "editor/class_palette.h"

#include "editor/control_pictures.h"
#include "panel/editing/class_catalog.h"

#include <QDrag>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QVBoxLayout>

namespace korvex::qt::editor {

namespace {

constexpr int kIcon = 32;

// A list whose items drag their ProgID.
class ClassList : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    // Only the first dragged item is carried, as UTF-8 under the format that the design canvas
    // accepts. The caller owns the returned object.
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override {
        auto* data = new QMimeData;
        if (!items.isEmpty())
            data->setData("application/x-korvex-progid",
                          items.front()->data(Qt::UserRole).toString().toUtf8());
        return data;
    }
};

// Shrinks large pictures but does not enlarge small ones: 64 x 32 becomes 32 x 16 drawn at (0, 8),
// while 16 x 16 keeps its size and is drawn at (8, 8). A class without a picture gets an empty
// icon.
QIcon iconOf(const QString& progId) {
    const QImage picture = classPicture(progId);
    if (picture.isNull()) return {};
    QImage icon(kIcon, kIcon, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    const QImage scaled =
        picture.width() > kIcon || picture.height() > kIcon
            ? picture.scaled(kIcon, kIcon, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            : picture;
    // The temporary painter ends with this statement, before the image is converted to a pixmap.
    QPainter(&icon).drawImage((kIcon - scaled.width()) / 2, (kIcon - scaled.height()) / 2, scaled);
    return QIcon(QPixmap::fromImage(icon));
}

} // namespace

ClassPalette::ClassPalette(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("palette"));
    search_ = new QLineEdit;
    search_->setObjectName(QStringLiteral("paletteSearch"));
    search_->setPlaceholderText(tr("Search controls (Ctrl+Space)"));
    search_->setClearButtonEnabled(true);
    list_ = new ClassList;
    list_->setObjectName(QStringLiteral("paletteList"));
    list_->setIconSize(QSize(kIcon, kIcon));
    list_->setDragEnabled(true);
    list_->setDragDropMode(QAbstractItemView::DragOnly);
    for (const auto& entry : panel::editing::ClassCatalog::instance().classes()) {
        const QString progId = QString::fromStdString(entry.progId);
        auto* item = new QListWidgetItem(iconOf(progId), QString::fromStdString(entry.baseName));
        item->setData(Qt::UserRole, progId);
        item->setToolTip(progId);
        list_->addItem(item);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    // Adding the widgets to the layout makes this palette their parent, which then deletes them.
    layout->addWidget(search_);
    layout->addWidget(list_);
    connect(search_, &QLineEdit::textChanged, this, &ClassPalette::filter);
    connect(search_, &QLineEdit::returnPressed, this, [this] {
        if (!current().isEmpty()) emit chosen(current());
    });
    connect(list_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { emit chosen(item->data(Qt::UserRole).toString()); });
}

void ClassPalette::startSearch() {
    search_->setFocus();
    // With the old text selected, the next key typed replaces it.
    search_->selectAll();
}

// Prefers the current item. If there is none or it is hidden, the first visible item in list order
// is taken, so Enter works before anything was selected.
QString ClassPalette::current() const {
    if (QListWidgetItem* item = list_->currentItem(); item != nullptr && !item->isHidden())
        return item->data(Qt::UserRole).toString();
    for (int i = 0; i < list_->count(); ++i)
        if (!list_->item(i)->isHidden()) return list_->item(i)->data(Qt::UserRole).toString();
    return {};
}

// Matches the base name or the ProgID, ignoring case. Empty text matches every item and so shows
// the whole list again.
void ClassPalette::filter(const QString& text) {
    QListWidgetItem* first = nullptr;
    for (int i = 0; i < list_->count(); ++i) {
        QListWidgetItem* item = list_->item(i);
        const bool shown = item->text().contains(text, Qt::CaseInsensitive) ||
                           item->data(Qt::UserRole).toString().contains(text, Qt::CaseInsensitive);
        item->setHidden(!shown);
        if (shown && first == nullptr) first = item;
    }
    // With no match this is null, which clears the current item, and current() then returns an
    // empty string.
    list_->setCurrentItem(first);
}

} // namespace korvex::qt::editor
