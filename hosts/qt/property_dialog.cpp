/*
 * Shows a request's pages as tabs over a headless pages::PropertyFrame, which holds the state. The
 * constructor builds the frame first and then one widget per page, so pageWidgets_ and the frame's
 * pages share one index. After a user's change or a tab switch, showFrame redraws the page widgets
 * and the Apply button from the frame. Apply and OK run the frame's own step, refresh the widgets,
 * emit applied() if changes were pending, and turn to showRefusal when an entry was not taken.
 */
#include "qt/property_dialog.h"

#include "pages/property_frame.h"
#include "qt/page_widget.h"
#include "qt/qt_container.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace korvex::qt {

namespace {

// The height counts by its size, not its sign: at 96 dpi, -16 and 16 both give 16 * 72 / 96 = 12
// points. Points are held to at least 1 and the weight to 1..1000, the range QFont takes, so a
// zero height or weight still gives a valid font.
QFont toQFont(const gfx::LogFont& lf) {
    QFont font(QString::fromStdString(lf.faceName));
    font.setPointSizeF(std::max(1.0, std::abs(lf.height) * 72.0 / gfx::kDeviceDpi));
    font.setWeight(static_cast<QFont::Weight>(std::clamp(lf.weight, 1, 1000)));
    font.setItalic(lf.italic);
    font.setUnderline(lf.underline);
    font.setStrikeOut(lf.strikeOut);
    return font;
}

// Starts from the initial choice, so that whatever a QFont does not carry comes back as it was.
pages::FontChoice fromQFont(const QFont& font, const pages::FontChoice& initial) {
    pages::FontChoice choice = initial;
    gfx::LogFont& lf = choice.logFont;
    lf.faceName = font.family().toStdString();
    // An unchanged size keeps its exact logical height.
    const double points = font.pointSizeF();
    if (std::abs(points - std::abs(lf.height) * 72.0 / gfx::kDeviceDpi) > 0.01)
        lf.height = gfx::logFontHeightFromPoints(points);
    lf.weight = font.weight();
    lf.italic = font.italic();
    lf.underline = font.underline();
    lf.strikeOut = font.strikeOut();
    return choice;
}

} // namespace

PropertyDialog::PropertyDialog(const host::PropertyFrameRequest& request, QtContainer& container,
                               QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QString::fromStdString(request.caption));
    setModal(true);
    pages::DialogAnswers answers;
    answers.chooseColor = [this](gfx::Color initial) -> std::optional<gfx::Color> {
        const QColor chosen = QColorDialog::getColor(
            QColor(gfx::redOf(initial), gfx::greenOf(initial), gfx::blueOf(initial)), this);
        // getColor returns an invalid colour when the user cancels; nullopt passes that on as no
        // choice.
        if (!chosen.isValid()) return std::nullopt;
        return gfx::rgb(chosen.red(), chosen.green(), chosen.blue());
    };
    answers.chooseFont =
        [this](const pages::FontChoice& initial) -> std::optional<pages::FontChoice> {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, toQFont(initial.logFont), this);
        if (!ok) return std::nullopt;
        return fromQFont(chosen, initial);
    };
    frame_ = std::make_unique<pages::PropertyFrame>(request, &container, std::move(answers));

    tabs_ = new QTabWidget(this);
    tabs_->setUsesScrollButtons(false); // every tab in sight: the dialog widens to hold them
    QFont pageFont = font();
    pageFont.setFamily(QStringLiteral("Liberation Sans"));
    pageFont.setPixelSize(11); // the 8-point dialog font the layouts are measured in
    for (std::size_t i = 0; i < frame_->pageCount(); ++i) {
        auto* page = new PageWidget(frame_->page(i), tabs_);
        page->setFont(pageFont);
        pageWidgets_.push_back(page);
        tabs_->addTab(page, QString::fromStdString(frame_->page(i).caption()));
        connect(page, &PageWidget::userChanged, this, &PropertyDialog::showFrame);
    }
    // Connected after the pages are added: the first addTab makes its tab current, and the slot
    // would then run showFrame while apply_ is still null.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        if (index < 0) return;
        frame_->activatePage(static_cast<std::size_t>(index));
        showFrame();
    });

    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QDialogButtonBox::Ok);
    cancel_ = buttons->addButton(QDialogButtonBox::Cancel);
    apply_ = buttons->addButton(QDialogButtonBox::Apply);
    connect(ok_, &QPushButton::clicked, this, &PropertyDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &PropertyDialog::reject);
    connect(apply_, &QPushButton::clicked, this, &PropertyDialog::apply);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(buttons);
    showFrame();
}

// Defined here, where PropertyFrame is a complete type, as the unique_ptr needs to delete the
// frame.
PropertyDialog::~PropertyDialog() = default;

std::size_t PropertyDialog::pageCount() const {
    return frame_->pageCount();
}

void PropertyDialog::showFrame() {
    for (PageWidget* page : pageWidgets_)
        page->showModel();
    apply_->setEnabled(frame_->canApply());
}

void PropertyDialog::showRefusal() {
    // The page that refused, with the focus on the offending field.
    const std::size_t active = frame_->activePage();
    if (active >= pageWidgets_.size()) return;
    {
        // The frame already has this page active; without the blocker the tab change would call
        // activatePage and showFrame again.
        const QSignalBlocker block(tabs_);
        tabs_->setCurrentIndex(static_cast<int>(active));
    }
    if (QWidget* field = pageWidgets_[active]->fieldWidget(frame_->page(active).focusedField()))
        field->setFocus(Qt::OtherFocusReason);
}

void PropertyDialog::apply() {
    // A refusal may come after earlier pages were written: an attempt with changes counts.
    const bool pending = frame_->canApply();
    const bool taken = frame_->apply();
    showFrame();
    if (pending) emit applied();
    if (!taken) showRefusal();
}

void PropertyDialog::accept() {
    // Asked before ok(), which may leave nothing pending; asked afterwards, applied() could be
    // missed.
    const bool pending = frame_->canApply();
    const bool closed = frame_->ok();
    showFrame();
    if (pending) emit applied();
    if (!closed) {
        showRefusal();
        return;
    }
    QDialog::accept();
}

// Escape and the title bar's close button end here too, since QDialog sends both to reject().
void PropertyDialog::reject() {
    frame_->cancel();
    QDialog::reject();
}

} // namespace korvex::qt
