#pragma once
// The property frame as a modal QDialog: one tab per page of the request (the page's
// caption), each page as native widgets (page_widget.h), and OK, Cancel and Apply with the
// headless frame's rules, since the frame underneath is the same pages::PropertyFrame:
// nothing is written before Apply or OK, Cancel writes nothing, and a refused entry shows the
// system's message, brings its page and field forward and keeps the dialog open.
// The colour and font buttons open QColorDialog and QFontDialog.

#include "core/host/container_requests.h"

#include <QDialog>

#include <memory>
#include <vector>

class QPushButton;
class QTabWidget;

namespace korvex::pages {
class PropertyFrame;
}

namespace korvex::qt {

class PageWidget;
class QtContainer;

class PropertyDialog : public QDialog {
    Q_OBJECT
public:
    // `container` shows the message boxes and help and must outlive the dialog.
    PropertyDialog(const host::PropertyFrameRequest& request, QtContainer& container,
                   QWidget* parent = nullptr);
    ~PropertyDialog() override;

    std::size_t pageCount() const;
    pages::PropertyFrame& frame() { return *frame_; }
    PageWidget* pageWidget(std::size_t index) const { return pageWidgets_.at(index); }
    QTabWidget* tabs() const { return tabs_; }
    QPushButton* applyButton() const { return apply_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

    void accept() override; // OK: apply, then close when everything was taken
    void reject() override; // Cancel: close, writing nothing

signals:
    // Apply or OK wrote (or began to write) the pages' changes into the controls.
    void applied();

private:
    void apply();
    void showFrame();
    void showRefusal();

    std::unique_ptr<pages::PropertyFrame> frame_;
    QTabWidget* tabs_ = nullptr;
    std::vector<PageWidget*> pageWidgets_;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* apply_ = nullptr;
};

} // namespace korvex::qt
