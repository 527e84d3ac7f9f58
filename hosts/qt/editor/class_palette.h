#pragma once
// The palette: every creatable class with its picture, filtered by a search box. Drag one onto
// the panel, or choose it (Enter, double click) to place it at the cursor.

#include <QWidget>

class QLineEdit;
class QListWidget;

namespace korvex::qt::editor {

class ClassPalette : public QWidget {
    Q_OBJECT
public:
    explicit ClassPalette(QWidget* parent = nullptr);

    QLineEdit* searchBox() const { return search_; }
    QListWidget* list() const { return list_; }
    // The search box takes the keyboard (Ctrl+Space).
    void startSearch();
    // The first class the search shows; empty when none.
    QString current() const;

signals:
    void chosen(const QString& progId);

private:
    void filter(const QString& text);
    QLineEdit* search_ = nullptr;
    QListWidget* list_ = nullptr;
};

} // namespace korvex::qt::editor
