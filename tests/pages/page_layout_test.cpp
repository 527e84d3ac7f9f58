// What the pages and the frame show fits: every caption of every page at the dialog font, and
// every tab of a frame inside it.
#include "page_fixture.h"

#include "core/gfx/font.h"
#include "core/registry/class_table.h"
#include "pages/control_pages.h"
#include "pages/page_renderer.h"

namespace korvex::testing {
namespace {

using namespace resources;

// Goes through the registered page classes without any control, which is enough for captions that
// come with the page itself. Text is measured, not painted, so a one-pixel bitmap will do for the
// surface.
TEST(PageCaptionsTest, EveryCaptionFitsItsControlAtTheDefaultFont) {
    gfx::Bitmap scratch(1, 1);
    gfx::Surface surface(scratch); // the default font: the dialog font
    int measured = 0;
    for (const pages::PageClass& cls : pages::pageClasses()) {
        // A class without a create function has no page to measure.
        if (cls.create == nullptr) continue;
        const std::unique_ptr<pages::PropertyPage> page = cls.create();
        const gfx::Size size = pages::dialogToPixels(page->dialogSize());
        const gfx::Rect dialog{0, 0, size.cx, size.cy};
        for (const pages::PageField& f : page->fields()) {
            // A static field keeps its wording in text; for the other kinds text is the content,
            // and the wording is in caption.
            const std::string& text = f.kind == pages::FieldKind::Static ? f.text : f.caption;
            const pages::CaptionPlace place = pages::captionPlace(f, pages::dialogToPixels(f.box));
            if (text.empty() || place.box.empty()) continue;
            SCOPED_TRACE(std::string(cls.className) + " \"" + text + "\"");
            // Word-wrapped text breaks at the box's width; single lines keep their width.
            gfx::Rect needed{place.box.left, place.box.top, place.box.right, place.box.top};
            surface.drawText(text, needed, place.flags | gfx::DT_CALCRECT);
            EXPECT_LE(needed.right, place.box.right) << "too wide";
            EXPECT_LE(needed.bottom, place.box.bottom) << "too tall";
            // Right and bottom lie one past the last pixel, so the corner tested is one less in
            // each direction.
            EXPECT_TRUE(dialog.contains({place.box.right - 1, place.box.bottom - 1}))
                << "outside the dialog";
            ++measured;
        }
    }
    // Guards against an empty success: if the pages were not found or every field was skipped, the
    // loops would pass without checking anything.
    EXPECT_GT(measured, 100) << "the captions were not found";
}

// The entries of every list, as each control's pages fill them.
TEST(PageCaptionsTest, EveryListEntryFitsItsList) {
    gfx::Bitmap scratch(1, 1);
    gfx::Surface surface(scratch);
    host::HeadlessContainer container;
    int measured = 0;
    // Entries can depend on the control, as with the style names of LEDs and switches, so pages
    // are opened on real controls and not just created by class.
    for (const char* progId :
         {"KORVEX.LedCtrl", "KORVEX.ToggleSwitchCtrl", "KORVEX.ThreeDframeCtrl", "KORVEX.DVMCtrl",
          "KORVEX.BarMeterCtrl", "KORVEX.SliderCtrl", "KORVEX.AnalogMeterCtrl", "KORVEX.KnobCtrl",
          "KORVEX.GraphCtrl.1", "KORVEX.ScopeCtrl.1", "KORVEX.StripChartCtrl.1",
          "KORVEX.FIRFilterCtrl"}) {
        Ref<control::ControlBase> c = registry::ClassTable::instance().create(progId);
        ASSERT_TRUE(c) << progId;
        c->setSite(container.createSite("C1"));
        const Ref<control::ControlBase> selected[] = {c};
        const std::unique_ptr<pages::PropertyFrame> frame =
            pages::openPropertyFrame(selected, &container);
        ASSERT_GT(frame->pageCount(), 0u) << progId;
        for (std::size_t i = 0; i < frame->pageCount(); ++i) {
            // The page is activated before its entries are read, so the lists are measured as the
            // user would see them.
            frame->activatePage(i);
            for (const pages::PageField& f : frame->page(i).fields()) {
                const pages::CaptionPlace place =
                    pages::entryPlace(f, pages::dialogToPixels(f.box));
                // Skips fields that have no place for entries, and line style lists, whose entries
                // are not checked as text.
                if (place.box.empty() || f.kind == pages::FieldKind::LineStyleList) continue;
                for (const std::string& entry : f.entries) {
                    SCOPED_TRACE(std::string(progId) + " " + frame->page(i).className() + " \"" +
                                 entry + "\"");
                    // Starts from the full box; for an entry on a single line DT_CALCRECT moves
                    // the right edge to where the text ends, so anything beyond the box is too
                    // wide.
                    gfx::Rect needed = place.box;
                    surface.drawText(entry, needed, place.flags | gfx::DT_CALCRECT);
                    EXPECT_LE(needed.right, place.box.right);
                    ++measured;
                }
            }
        }
        // Pumped while this pass's frame is still alive; the frame and then the control are
        // released at the end of the pass.
        pages::pumpPageMessages();
    }
    EXPECT_GT(measured, 100);
}

// Pins the wrapping of two long captions: each needs exactly three lines at the dialog font, and
// its box must have room for them.
TEST(PageCaptionsTest, TickCountCaptionsTakeThreeLines) {
    gfx::Bitmap scratch(1, 1);
    gfx::Surface surface(scratch);
    const int lineHeight = gfx::Font::defaultFont()->metrics().height;
    const std::unique_ptr<pages::PropertyPage> page = pages::createPage("Korvex.CTickPropPage");
    ASSERT_TRUE(page);
    int found = 0;
    for (const pages::PageField& f : page->fields()) {
        // The ampersands mark the access keys and are part of the stored text, so the comparison
        // has to include them.
        if (f.text != "Majo&r ticks between two end ticks." &&
            f.text != "&Minor ticks between major ticks")
            continue;
        const pages::CaptionPlace place = pages::captionPlace(f, pages::dialogToPixels(f.box));
        gfx::Rect needed = place.box;
        const int height = surface.drawText(f.text, needed, place.flags | gfx::DT_CALCRECT);
        EXPECT_EQ(height, 3 * lineHeight) << f.text;
        EXPECT_GE(place.box.height(), 3 * lineHeight) << f.text;
        ++found;
    }
    // Both captions must have been met; a changed wording would otherwise skip the checks
    // unnoticed.
    EXPECT_EQ(found, 2);
}

class FrameTabsTest : public PageFixture, public ::testing::WithParamInterface<const char*> {};

// Runs through every active page, because the choice decides which row of tabs stands next to the
// page, and a layout that fits for one page could fail for another.
TEST_P(FrameTabsTest, EveryTabIsInsideTheFrameAndNoneOverlaps) {
    auto chart = make(GetParam());
    const std::vector<std::string> pageList = chart->propertyPages();
    pages::PropertyFrame& f = open(pageList);
    ASSERT_EQ(f.pageCount(), pageList.size());
    for (std::size_t active = 0; active < f.pageCount(); ++active) {
        f.activatePage(active);
        const pages::FrameLayout layout = pages::frameLayout(f);
        const gfx::Rect inside{0, 0, layout.size.cx, layout.size.cy};
        gfx::Bitmap scratch(1, 1);
        gfx::Surface surface(scratch);
        ASSERT_EQ(layout.tabs.size(), f.pageCount());
        for (std::size_t i = 0; i < layout.tabs.size(); ++i) {
            const gfx::Rect& tab = layout.tabs[i];
            SCOPED_TRACE(f.page(i).caption());
            // A rectangle that equals its own intersection with the frame lies wholly inside it.
            EXPECT_EQ(tab.intersect(inside), tab) << "outside the frame";
            // A tab may reach one pixel into the body, where the active one joins the page.
            EXPECT_LE(tab.bottom, layout.body.top + 1) << "over the page";
            // The caption needs its own width and 8 pixels more for the space around it.
            EXPECT_GE(tab.width(), surface.getTextExtent(f.page(i).caption()).cx + 8)
                << "caption clipped";
            // Compares each pair once, since overlapping works both ways; seven tabs make 21
            // pairs.
            for (std::size_t j = i + 1; j < layout.tabs.size(); ++j)
                EXPECT_TRUE(tab.intersect(layout.tabs[j]).empty())
                    << "overlaps " << f.page(j).caption();
        }
        // The active tab stands on the page: its row is the one next to it.
        EXPECT_EQ(layout.tabs[active].bottom, layout.body.top + 1);
        for (const gfx::Rect& button : layout.buttons)
            EXPECT_EQ(button.intersect(inside), button);
    }
    f.activatePage(f.pageCount() - 1);
    const gfx::Bitmap picture = pages::renderFrame(f);
    EXPECT_EQ(picture.width(), frameLayout(f).size.cx);
    keep(picture, std::string("frame_") + GetParam());
}

using ControlPageTest = PageFixture;

// The frame opened here serves as the reference: it supplies the size and the field positions that
// the picture from renderControlPage must match.
TEST_F(ControlPageTest, PageNIsDrawnActiveInTheControlsFrame) {
    auto strip = make("KORVEX.StripChartCtrl.1");
    const std::vector<automation::Ref<control::ControlBase>> selected{strip};
    const std::unique_ptr<pages::PropertyFrame> f = pages::openPropertyFrame(selected, &container);
    ASSERT_EQ(f->pageCount(), 7u);
    f->activatePage(6);
    const pages::FrameLayout layout = pages::frameLayout(*f);

    const std::optional<gfx::Bitmap> picture = pages::renderControlPage(*strip, 6, &container);
    ASSERT_TRUE(picture.has_value());
    keep(*picture, "strip_chart_history_page");
    EXPECT_EQ(picture->width(), layout.size.cx);
    EXPECT_EQ(picture->height(), layout.size.cy);
    // The History page's check box is drawn where the page puts it.
    const gfx::Rect check = pages::dialogToPixels(f->page(6).field(kIdHistoryOn).box)
                                .offset(layout.pageOrigin.x, layout.pageOrigin.y);
    // Six pixels in from the left and halfway down falls inside the check box, which is filled
    // with the window colour.
    EXPECT_EQ(picture->colorAt(check.left + 6, check.top + check.height() / 2),
              gfx::sysColor(gfx::COLOR_WINDOW));
    // The strip chart has seven pages, 0 to 6, so index 7 is the first that yields no picture.
    EXPECT_FALSE(pages::renderControlPage(*strip, 7, &container).has_value());
}

INSTANTIATE_TEST_SUITE_P(Charts, FrameTabsTest,
                         ::testing::Values("KORVEX.GraphCtrl.1", "KORVEX.ScopeCtrl.1",
                                           "KORVEX.StripChartCtrl.1"),
                         [](const auto& info) {
                             std::string name = info.param;
                             // Drops the 7 characters of "KORVEX." and the 6 of "Ctrl.1", as test
                             // names can't contain dots: the 18 characters of KORVEX.GraphCtrl.1
                             // become Graph. A ProgID without the version ending would be cut
                             // wrongly, KORVEX.KnobCtrl to Kn.
                             return name.substr(7, name.size() - 7 - 6);
                         });

} // namespace
} // namespace korvex::testing
