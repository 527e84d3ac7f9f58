#pragma once
// One property page as native Qt widgets, laid out where the page's dialog description puts
// its items (dialog units through the dialog font's base units):
//   static -> QLabel, group -> QGroupBox, edit -> QLineEdit (an edit with its up-down buddy
//   -> QSpinBox), check -> QCheckBox, drop-down lists -> QComboBox (editable for a drop-down
//   edit, pen-style pictures for the line-style list), list box -> QListWidget, list view ->
//   QTreeWidget with an editable first column, buttons -> QPushButton (the colour button with
//   a swatch; the colour and font buttons open QColorDialog and QFontDialog through the page).
// Every user action goes to the page model (enterText, setCheck, select, editCell, click);
// afterwards the frame's pages are shown again from the model, since a page may change other
// fields (or other pages) in answer. Each widget's objectName is "field" and its item's id.

#include <QWidget>

#include <vector>

namespace korvex::pages {
class PropertyPage;
struct PageField;
} // namespace korvex::pages

namespace korvex::qt {

class PageWidget : public QWidget {
    Q_OBJECT
public:
    PageWidget(pages::PropertyPage& page, QWidget* parent = nullptr);

    pages::PropertyPage& page() const { return page_; }
    // Shows the model's current state (no user-change signals are raised meanwhile).
    void showModel();
    // The widget of a field (null when it has none).
    QWidget* fieldWidget(int id) const;

signals:
    // After every user action on this page.
    void userChanged();

private:
    QWidget* makeWidget(std::size_t index);
    void showField(const pages::PageField& field, QWidget* widget);
    void changed();

    pages::PropertyPage& page_;
    std::vector<QWidget*> widgets_; // one per field of the page, in order (null: none)
    bool showing_ = false;
};

} // namespace korvex::qt
