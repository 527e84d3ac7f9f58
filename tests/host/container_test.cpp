/*
 * Exercises a control's site, first alone and then backed by a headless container. The container's
 * setters choose what a site answers, and each hook call a control makes through its site lands in
 * a record that the tests read back. Further tests cover the extended control, which shows and
 * hides the control's window by property name, and the lifetime rules: a site may outlive its
 * container, and a site that goes takes its invalidations with it. The record must also stay
 * within a limit however many sites and repaints there are.
 */
#include "core/host/extended_control.h"
#include "core/host/headless_container.h"
#include "core/host/module_message_box.h"
#include "core/window/desktop.h"

#include <gtest/gtest.h>

namespace korvex::host {
namespace {

TEST(Site, WithoutAContainerDesignModeIsOffAndNothingIsShown) {
    Site site;
    // User mode is the opposite of design mode, so a site on its own behaves as in a running
    // program.
    EXPECT_TRUE(site.ambientUserMode());
    EXPECT_EQ(site.ambientDisplayName(), "");
    EXPECT_EQ(site.ambientLocaleID(), kDefaultLocale);
    EXPECT_FALSE(site.extendedControl());
    EXPECT_EQ(site.safeOwnerWindow(), window::kNoWindow);
    EXPECT_EQ(site.desktop(), nullptr);
    EXPECT_TRUE(automation::failed(site.showPropertyFrame({})));
    EXPECT_FALSE(site.showHelp({"korvex.hlp", HELP_CONTEXT, 50}));
    EXPECT_FALSE(site.showAboutBox({1, 1, {"Led"}}));

    // Message boxes go to the module's handler.
    std::vector<MessageBoxRequest> shown;
    // The handler captures a local vector by reference and belongs to the whole module, so the
    // previous one must be put back before this test returns.
    MessageBoxHandler previous = setModuleMessageBoxHandler([&](const MessageBoxRequest& r) {
        shown.push_back(r);
        return static_cast<int>(IDCANCEL);
    });
    // An MB_OK box has no Cancel button, so IDCANCEL can only have come from the handler.
    EXPECT_EQ(site.messageBox({"text", "caption", MB_OK, 118}), IDCANCEL);
    setModuleMessageBoxHandler(std::move(previous));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].helpContext, 118u);
}

TEST(HeadlessContainer, AnswersAmbientPropertiesPerSite) {
    HeadlessContainer container;
    auto led = container.createSite("Led1");
    auto meter = container.createSite("BarMeter1");
    EXPECT_TRUE(led->ambientUserMode());
    // Mode and locale change after both sites exist, and the sites must report the new values:
    // they may not keep what held at their creation.
    container.setUserMode(false);
    container.setLocale(1031);
    EXPECT_FALSE(meter->ambientUserMode());
    EXPECT_EQ(led->ambientLocaleID(), 1031u);
    EXPECT_EQ(led->ambientDisplayName(), "Led1");
    EXPECT_EQ(meter->ambientDisplayName(), "BarMeter1");
    // Unlike mode and locale, the name belongs to one site, so the other must keep its own.
    container.setDisplayName(*led, "Lamp");
    EXPECT_EQ(led->ambientDisplayName(), "Lamp");
    EXPECT_EQ(meter->ambientDisplayName(), "BarMeter1");
}

TEST(HeadlessContainer, ASiteOutlivingItsContainerActsDetached) {
    // Declared outside the block so that this pointer keeps the site alive once the container is
    // gone.
    std::shared_ptr<Site> site;
    {
        HeadlessContainer container;
        // User mode is turned off so that the true seen after the block can only be the detached
        // default, not the container's last answer.
        container.setUserMode(false);
        site = container.createSite("Led1");
        EXPECT_FALSE(site->ambientUserMode());
    }
    EXPECT_EQ(site->container(), nullptr);
    EXPECT_TRUE(site->ambientUserMode());
    EXPECT_EQ(site->ambientDisplayName(), "");
}

TEST(HeadlessContainer, RecordsEveryHookCallWithItsArguments) {
    HeadlessContainer container;
    auto site = container.createSite("Led1");

    // The value is merely passed through to the request; no window with this handle is created.
    container.setSafeOwnerWindow(0x123);
    EXPECT_EQ(site->safeOwnerWindow(), 0x123u);
    PropertyFrameRequest frame;
    frame.owner = site->safeOwnerWindow();
    frame.caption = "Korvex\xC2\xAE Led Control (Quanmet Inc.)";
    frame.objects.push_back(site->extendedControl());
    frame.pages = {"KORVEX.LedPropPage", "KORVEX.ColorPropPage"};
    frame.locale = 1033;
    EXPECT_EQ(site->showPropertyFrame(frame), automation::S_OK);
    // The container answers S_OK until told otherwise, and the set answer holds for the calls that
    // follow.
    container.setPropertyFrameResult(automation::E_FAIL);
    EXPECT_EQ(site->showPropertyFrame(frame), automation::E_FAIL);

    EXPECT_TRUE(site->showHelp({"korvex.hlp", HELP_CONTEXT, 50}));
    container.setHelpResult(false);
    EXPECT_FALSE(site->showHelp({"korvex.hlp", HELP_CONTEXT, 51}));
    EXPECT_TRUE(
        site->showAboutBox({1, 1, {"Korvex Led Control, Version 5.0", "Copyright Quanmet Inc."}}));
    container.setMessageBoxAnswer(IDNO);
    EXPECT_EQ(site->messageBox({"Save?", "Led", MB_YESNO, 0}), IDNO);
    site->invalidate(gfx::Rect{1, 2, 3, 4});

    // Both calls are there: a request is recorded whatever answer it got, and the refused help
    // request below is kept likewise.
    ASSERT_EQ(container.propertyFrames().size(), 2u);
    EXPECT_EQ(container.propertyFrames()[0].owner, 0x123u);
    EXPECT_EQ(container.propertyFrames()[0].pages, frame.pages);
    EXPECT_EQ(container.propertyFrames()[0].objects.at(0), frame.objects[0].get());
    // The request never set a position, so this is its default.
    EXPECT_EQ(container.propertyFrames()[0].position, (gfx::Point{0, 0}));
    ASSERT_EQ(container.helpRequests().size(), 2u);
    EXPECT_EQ(container.helpRequests()[1].context, 51u);
    EXPECT_EQ(container.helpRequests()[1].command, HELP_CONTEXT);
    ASSERT_EQ(container.aboutBoxes().size(), 1u);
    EXPECT_EQ(container.aboutBoxes()[0].lines.size(), 2u);
    ASSERT_EQ(container.messageBoxes().size(), 1u);
    EXPECT_EQ(container.messageBoxes()[0].flags, MB_YESNO);
    ASSERT_EQ(container.invalidations().size(), 1u);
    EXPECT_EQ(container.invalidations()[0].site, site.get());
    EXPECT_EQ(container.invalidations()[0].rect, (gfx::Rect{1, 2, 3, 4}));

    container.clearRecord();
    EXPECT_TRUE(container.propertyFrames().empty());
    EXPECT_TRUE(container.helpRequests().empty());
}

TEST(ExtendedControl, VisibleByNameHidesAndShowsTheControlsWindow) {
    // The desktop comes before the container that is given its address, so it is destroyed after
    // it.
    window::Desktop desktop;
    HeadlessContainer container(&desktop);
    auto site = container.createSite("Led1");
    window::Window& window = desktop.createWindow({.rect = {0, 0, 32, 32}});
    // This ties the site to the window; the extended control reaches the window through it.
    site->setControlWindow(window.handle());

    automation::Ref<automation::Dispatch> extended = site->extendedControl();
    ASSERT_TRUE(extended);
    EXPECT_EQ(site->extendedControl(), extended); // one per site
    // Three spellings of the property name are used in this test, since names are matched without
    // regard to case.
    EXPECT_TRUE(extended->get("visible").boolean());
    extended->put("Visible", false);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(extended->get("Visible").boolean());
    extended->put("VISIBLE", true);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(extended->get("Name").bstr(), "Led1");
    // An unknown member gives a failed result.
    EXPECT_FALSE(extended->invoke("Colour", automation::InvokeKind::PropertyGet, {}).ok());

    // Hidden before the control has a window: the window is hidden when it comes.
    auto later = container.createSite("Led2");
    // With no window to act on yet, the site has to remember the state and apply it in
    // setControlWindow.
    later->extendedControl()->put("Visible", false);
    window::Window& second = desktop.createWindow({.rect = {40, 0, 72, 32}});
    later->setControlWindow(second.handle());
    EXPECT_FALSE(second.isVisible());

    // Another site's extended control is its own.
    EXPECT_NE(later->extendedControl(), extended);
}

// A long-running host creates and removes controls for hours: the record must not grow with
// them, nor with the repaints of one control.
TEST(HeadlessContainer, RecordStaysBoundedOverManySitesAndRepaints) {
    HeadlessContainer container;
    // This makes 10000 sites, a million invalidations and 10000 message boxes, with each site
    // released at the end of its cycle.
    for (int cycle = 0; cycle < 10000; ++cycle) {
        std::shared_ptr<Site> site = container.createSite("Graph" + std::to_string(cycle));
        for (int i = 0; i < 100; ++i)
            site->invalidate(gfx::Rect{0, 0, i, i});
        site->messageBox({"Saved", "Graph", MB_OK, 0});
    }
    EXPECT_LE(container.invalidations().size(), HeadlessContainer::kRecordLimit);
    EXPECT_LE(container.messageBoxes().size(), HeadlessContainer::kRecordLimit);
    // Message boxes, unlike invalidations, stay in the record after their site has gone.
    EXPECT_EQ(container.messageBoxes().back().text, "Saved");

    std::shared_ptr<Site> site = container.createSite("Led1");
    EXPECT_TRUE(container.invalidations().empty()) << "removed sites take their invalidations";
    site->invalidate(gfx::Rect{1, 2, 3, 4});
    ASSERT_EQ(container.invalidations().size(), 1u);
    EXPECT_EQ(container.invalidations()[0].site, site.get());

    for (int i = 0; i < 5000; ++i)
        site->invalidate(gfx::Rect{0, 0, i, i});
    EXPECT_LE(container.invalidations().size(), HeadlessContainer::kRecordLimit);
    // Older entries may be dropped in bulk when the record is full, but at least half the limit
    // must remain.
    EXPECT_GE(container.invalidations().size(), HeadlessContainer::kRecordLimit / 2);
    EXPECT_EQ(container.invalidations().back().rect, (gfx::Rect{0, 0, 4999, 4999}))
        << "the newest are kept";
}

TEST(HeadlessContainerTest, ManySitesComeAndGoWithoutMixingTheirRecords) {
    HeadlessContainer container;
    std::vector<std::shared_ptr<Site>> kept;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 2000; ++i) {
            auto site = container.createSite("S" + std::to_string(round) + "." + std::to_string(i));
            site->invalidate();
            // Even numbers are kept, 1000 in each round and 3000 in all, so surviving and vanished
            // sites alternate.
            if (i % 2 == 0) kept.push_back(site); // the others go at once
        }
    }
    ASSERT_EQ(kept.size(), 3000u);
    for (std::size_t k = 0; k < kept.size(); ++k) {
        // Turns an index in kept back into the name's numbers: k = 1500 gives round 1 and i = 2 *
        // 500 = 1000.
        const std::size_t round = k / 1000, i = 2 * (k % 1000);
        ASSERT_EQ(kept[k]->ambientDisplayName(),
                  "S" + std::to_string(round) + "." + std::to_string(i));
    }
    EXPECT_EQ(kept[0]->extendedControl(), kept[0]->extendedControl());
    // A new site at the address of one that went takes over nothing of it.
    std::shared_ptr<Site> gone = container.createSite("Gone");
    gone->invalidate(gfx::Rect{1, 1, 2, 2});
    // Used purely for comparison; after the reset it must not be dereferenced.
    const Site* address = gone.get();
    gone.reset();
    std::shared_ptr<Site> next = container.createSite("Next");
    for (const auto& i : container.invalidations()) {
        // The allocator may or may not hand out the old address again. If it does, this check
        // can't tell the two sites apart and the next one decides.
        if (i.site == address && address != next.get()) ADD_FAILURE() << "a gone site's record";
        if (i.site == next.get()) ADD_FAILURE() << "the new site inherited an invalidation";
    }
    EXPECT_EQ(next->ambientDisplayName(), "Next");
    kept.clear();
    // The returned site is dropped at once, so no site is left when the record is read.
    container.createSite("Last");
    EXPECT_TRUE(container.invalidations().empty()) << "removed sites take their invalidations";
}

} // namespace
} // namespace korvex::host
