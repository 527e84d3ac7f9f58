/*
 * Tests the property frame around the pages: which pages each control lists, how a frame opens
 * through the headless container, how refused values are reported, and how pages enter and leave
 * the scale page registry. A frame applies its pages to all the objects it was opened for and
 * leaves out pages it can't find. The session callback takes the user's place while a frame is
 * shown.
 */
#include "page_fixture.h"

#include "pages/headless_frames.h"
#include "pages/object_access.h"
#include "pages/page_registry.h"
#include "pages/page_renderer.h"

namespace korvex::testing {
namespace {

using namespace resources;

using FrameTest = PageFixture;

// Guards against a control listing a page name that the page table can't resolve, which would
// otherwise show up only when its frame is opened.
TEST_F(FrameTest, EveryListedPageIsInThePageTable) {
    using K = pages::ControlKind;
    for (K kind :
         {K::Led, K::ToggleSwitch, K::ThreeDframe, K::Dvm, K::BarMeter, K::Slider, K::AnalogMeter,
          K::Knob, K::Graph, K::Scope, K::StripChart, K::FirFilter, K::Fft, K::Statistics}) {
        const std::vector<std::string> list = pages::pageListFor(kind);
        EXPECT_FALSE(list.empty());
        for (const std::string& page : list)
            EXPECT_NE(pages::findPageClass(page), nullptr) << page;
    }
    EXPECT_EQ(pages::pageListFor(K::StripChart).back(), "KORVEX.StripChartPropPage.1");
    // The lookup ignores case, so a lower-case ProgID finds the same pages.
    EXPECT_EQ(pages::pageListForProgId("korvex.ledctrl"),
              (std::vector<std::string>{"Korvex.CPropPageGeneral", "KORVEX.LedPropPage.1"}));
}

TEST_F(FrameTest, ShowPropertyPagesOpensTheFrameInTheHeadlessContainer) {
    auto led = make("KORVEX.LedCtrl");
    container.setSafeOwnerWindow(7);
    // From here on showPropertyFrame on this container is answered by this object, which runs the
    // session set below.
    pages::HeadlessPropertyFrames frames(container);
    std::vector<std::string> captions;
    // The session runs within showPropertyFrame, so the captions are complete once that call
    // returns.
    frames.setSession([&](pages::PropertyFrame& f) {
        for (std::size_t i = 0; i < f.pageCount(); ++i)
            captions.push_back(f.page(i).caption());
        f.page(0).enterText(kIdCaption, "From the frame");
        keep(pages::renderFrame(f), "led_frame");
        // The typed caption is still pending at this point; ok() writes it to the Led.
        EXPECT_TRUE(f.ok());
    });
    // The Led still lists its pages under other names: give the frame the table's list.
    host::PropertyFrameRequest request;
    request.objects.emplace_back(led.get());
    request.pages = pages::pageListForProgId("KORVEX.LedCtrl");
    EXPECT_EQ(container.showPropertyFrame(request), automation::S_OK);
    EXPECT_EQ(frames.framesShown(), 1);
    EXPECT_EQ(captions, (std::vector<std::string>{"General", "Other"}));
    EXPECT_EQ(led->caption(), "From the frame");
}

TEST_F(FrameTest, UnknownPagesAreReportedAndAFrameWithoutPagesFails) {
    make("KORVEX.LedCtrl");
    // One unknown name doesn't stop the frame: it is recorded as missing and the known page still
    // opens.
    pages::PropertyFrame& f = open({"KORVEX.NoSuchPage", "Korvex.CPropPageGeneral"});
    EXPECT_EQ(f.pageCount(), 1u);
    EXPECT_EQ(f.missingPages(), std::vector<std::string>{"KORVEX.NoSuchPage"});

    pages::HeadlessPropertyFrames frames(container);
    host::PropertyFrameRequest request;
    request.pages = {"KORVEX.NoSuchPage"};
    // With no page left to show, the request fails with an error code instead of opening an empty
    // frame.
    EXPECT_EQ(container.showPropertyFrame(request), automation::CLASS_E_CLASSNOTAVAILABLE);
}

TEST_F(FrameTest, AValueAControlRefusesIsReportedByTheFrame) {
    auto fir = make("KORVEX.FIRFilterCtrl");
    pages::PropertyPage& page = openPage("KORVEX.FIRFilterPropPage.1");
    const std::int32_t before = pages::readLong(*fir, "NumOfCoeff");
    // The control itself turns 500 down. The frame must then show exactly one message, keep the
    // edit on the page and leave the old coefficient count in place.
    page.enterText(kIdNumOfCoeff, "500");
    EXPECT_FALSE(frame->apply());
    ASSERT_EQ(container.messageBoxes().size(), 1u);
    EXPECT_EQ(container.messageBoxes()[0].helpContext, 117u);
    EXPECT_TRUE(page.isDirty());
    EXPECT_EQ(pages::readLong(*fir, "NumOfCoeff"), before);
}

TEST_F(FrameTest, FirFilterCutoffsFollowTheFilterType) {
    make("KORVEX.FIRFilterCtrl");
    pages::PropertyPage& page = openPage("KORVEX.FIRFilterPropPage.1");
    // This page uses the low and high alarm fields for the cutoffs. Type 0 needs only the high
    // one, type 1 only the low one, and type 2 both.
    page.select(kIdFilterType, 0);
    EXPECT_FALSE(page.field(kIdLowAlarm).enabled);
    EXPECT_TRUE(page.field(kIdHighAlarm).enabled);
    page.select(kIdFilterType, 1);
    EXPECT_TRUE(page.field(kIdLowAlarm).enabled);
    EXPECT_FALSE(page.field(kIdHighAlarm).enabled);
    page.select(kIdFilterType, 2);
    EXPECT_TRUE(page.field(kIdLowAlarm).enabled);
    EXPECT_TRUE(page.field(kIdHighAlarm).enabled);
}

TEST_F(FrameTest, ThreeDframePageWritesEverySelectedFrame) {
    // Both controls are made before the page opens, so one edit has to reach the two of them.
    auto a = make("KORVEX.ThreeDframeCtrl"), b = make("KORVEX.ThreeDframeCtrl", "C2");
    pages::PropertyPage& page = openPage("THREEDFRAME.ThreeDframePropPage.1");
    page.select(kIdCaptionPosition, 4);
    ASSERT_TRUE(frame->apply());
    EXPECT_EQ(pages::readLong(*a, "CaptionPosition"), 4);
    EXPECT_EQ(pages::readLong(*b, "CaptionPosition"), 4);
    keep(pages::renderPage(page), "three_d_frame_page");
}

TEST_F(FrameTest, ScalePagesLeaveTheRegistryInAnyClosingOrder) {
    make("KORVEX.BarMeterCtrl");
    auto& registry = pages::ScalePageRegistry::instance();
    // The registry is shared by the whole process, so the test compares with the count it finds
    // and doesn't expect zero.
    const std::size_t before = registry.count();
    {
        // The pages are made without a frame so that the test decides when each one closes.
        auto alarm = pages::createPage("Korvex.CAlarmPropPage");
        auto tick = pages::createPage("Korvex.CTickPropPage");
        for (auto* p : {alarm.get(), tick.get()}) {
            p->setObjects({Ref<Dispatch>(controls[0].get())});
            p->activate();
        }
        EXPECT_EQ(registry.count(), before + 2);
        const pages::PropertyPage* first = alarm.get();
        // Leaving the block would destroy the tick page first, since locals go in reverse order;
        // this reset forces the opposite order.
        alarm.reset(); // the first opened closes first
        EXPECT_FALSE(registry.contains(first));
        EXPECT_TRUE(registry.contains(tick.get()));
        // Posts a refresh while the tick page is still registered. The message is still waiting
        // when that page closes at the end of the block, and it must go away with it.
        registry.postRefresh(0, pages::kRefreshFromTicks);
    }
    EXPECT_EQ(registry.count(), before);
    EXPECT_FALSE(pages::pageMessagesPending());
}

} // namespace
} // namespace korvex::testing
