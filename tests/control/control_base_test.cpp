/*
 * Exercises the parts common to controls through TestBlock: size, border styles, saving and
 * loading, painting, focus drawing and requests to the host. BorderStyleTest attaches the control
 * to a window on its own desktop, and HostRequestsTest connects it to a site of a headless
 * container; the other tests build what they need in the body. Values go in through setters or by
 * member name with put, and the effect is then read somewhere else: in the window's style bits, a
 * second control loaded from the bag, the drawn pixels or the container's records.
 */
#include "test_controls.h"

#include "core/control/border_style.h"
#include "core/control/offscreen_render.h"
#include "core/gfx/system_colors.h"
#include "core/host/headless_container.h"
#include "core/persist/property_bag.h"
#include "core/window/desktop.h"
#include "core/window/window.h"

#include <gtest/gtest.h>

namespace korvex::testing {
namespace {

using namespace window;

TEST(ControlBaseTest, InitialSizeIsTheDefaultInPixels) {
    Ref<TestBlock> c = makeRef<TestBlock>();
    // At 15 twips per pixel, 2025 / 15 = 135 and 1830 / 15 = 122.
    EXPECT_EQ(c->extent(), (gfx::Size{135, 122})); // 2025 x 1830 twips
}

// The desktop is declared before the control, so it is destroyed after it and the window is still
// there while the control lets go. The plain pointer win refers to a window of that desktop and
// owns nothing.
class BorderStyleTest : public ::testing::Test {
protected:
    void SetUp() override {
        WindowCreation creation;
        creation.rect = {10, 10, 110, 90};
        win = &desktop.createWindow(creation);
        control->attachWindow(win);
    }
    Desktop desktop;
    Window* win = nullptr;
    Ref<TestBlock> control = makeRef<TestBlock>();
};

TEST_F(BorderStyleTest, EachStyleAppliesItsWindowStylesAtOnce) {
    struct Row {
        int value;
        StyleBits style;
        StyleBits exStyle;
        int frame;
    };
    // The last row goes back to 0 to show that leaving style 4 removes the bits again. The frame
    // widths add up from the bits: the border gives 1, the client edge 2 more (style 2: 3) and the
    // static edge another 1 (style 4: 1 + 2 + 1 = 4).
    const Row rows[] = {
        {0, 0, 0, 0},
        {1, WS_BORDER, 0, 1},
        {2, WS_BORDER, WS_EX_CLIENTEDGE, 3},
        {3, WS_BORDER, WS_EX_DLGMODALFRAME, 3},
        {4, WS_BORDER, WS_EX_CLIENTEDGE | WS_EX_STATICEDGE, 4},
        {0, 0, 0, 0},
    };
    // Masking with all three edge bits also catches a bit left over from the row before, which a
    // test for the expected bit alone would miss.
    constexpr StyleBits kEx = WS_EX_CLIENTEDGE | WS_EX_STATICEDGE | WS_EX_DLGMODALFRAME;
    for (const Row& row : rows) {
        // Cleared in each pass, or the flag set by an earlier row would satisfy the isModified
        // check below.
        control->setModifiedFlag(false);
        control->put("BorderStyle", row.value);
        EXPECT_EQ(win->style() & WS_BORDER, row.style) << row.value;
        EXPECT_EQ(win->exStyle() & kEx, row.exStyle) << row.value;
        // Nothing is called between the put and this check, so the put itself has to make the
        // window recompute its frame.
        EXPECT_EQ(win->frameThickness(), row.frame) << "frame applied at once: " << row.value;
        EXPECT_TRUE(win->style() & WS_VISIBLE) << "other bits stay";
        EXPECT_TRUE(control->isModified());
    }
}

TEST_F(BorderStyleTest, RefusedValueLeavesBorderAndStyles) {
    // A value other than the default 0 is stored first; otherwise a refusal that reset the style
    // would look the same as one that kept it.
    control->put("BorderStyle", 2);
    // The nearest values outside the range 0 to 4. The control is not in wired mode here, so the
    // refusal arrives as an exception.
    for (int bad : {5, -1}) {
        EXPECT_THROW(control->put("BorderStyle", bad), AutomationError);
        EXPECT_EQ(control->borderStyle(), 2);
        EXPECT_EQ(win->exStyle() & WS_EX_CLIENTEDGE, WS_EX_CLIENTEDGE);
    }
    EXPECT_EQ(control->borderStyleDisplayString(), "2 - Sunken");
}

TEST_F(BorderStyleTest, WindowCreationAppliesTheStoredStyle) {
    Ref<TestBlock> other = makeRef<TestBlock>();
    // There is no window yet, so the value can only be stored; attachWindow has to carry it over
    // to the window's extended style. The fixture's own control would not do, as SetUp has already
    // attached it.
    other->put("BorderStyle", 3);
    WindowCreation creation;
    creation.rect = {0, 0, 50, 50};
    Window& w = desktop.createWindow(creation);
    other->attachWindow(&w);
    EXPECT_EQ(w.exStyle() & WS_EX_DLGMODALFRAME, WS_EX_DLGMODALFRAME);
    // The hWnd property is a signed 32-bit value, hence the cast of the handle before comparing.
    EXPECT_EQ(other->get("hWnd").i4(), static_cast<std::int32_t>(w.handle()));
}

TEST_F(BorderStyleTest, DestroyedWindowIsForgotten) {
    // The control is not told by the test; it has to learn of the destruction by itself and report
    // 0 as its handle. Putting a style afterwards must not reach for the old window.
    desktop.destroyWindow(win->handle());
    EXPECT_EQ(control->hWnd(), 0);
    control->put("BorderStyle", 1); // only the value is stored
    EXPECT_EQ(control->borderStyle(), 1);
}

TEST(PersistenceFrameTest, ButtonFaceBackColorIsStoredAsSystemReference) {
    Ref<TestBlock> c = makeRef<TestBlock>();
    // sysColor yields the plain RGB value of the button face. After the round trip it comes back
    // as 0x8000000F, where the high bit marks a system colour and the low byte 15 is the index
    // COLOR_BTNFACE, so the loaded control follows the system's colours.
    c->put("BackColor", static_cast<std::int32_t>(gfx::sysColor(gfx::COLOR_BTNFACE)));
    persist::PropertyBag bag;
    c->save(bag);
    Ref<TestBlock> loaded = makeRef<TestBlock>();
    loaded->load(bag);
    EXPECT_EQ(loaded->backColor(), 0x8000000Fu);
    // A colour that merely translates to the same RGB is left alone.
    Ref<TestBlock> d = makeRef<TestBlock>();
    d->setBackColor(0x00123456);
    persist::PropertyBag bag2;
    d->save(bag2);
    Ref<TestBlock> e = makeRef<TestBlock>();
    e->load(bag2);
    EXPECT_EQ(e->backColor(), 0x00123456u);
}

// Caption, Enabled, BorderStyle and the extent are moved off their defaults, so a value that save
// or load left out would show up in d as the default.
TEST(PersistenceFrameTest, RoundTripAndVersion) {
    Ref<TestBlock> c = makeRef<TestBlock>();
    c->setCaption("Pump");
    c->setForeColor(0x00112233);
    c->setEnabled(false);
    c->put("BorderStyle", 4);
    c->setExtent({40, 50});
    persist::PropertyBag bag;
    c->save(bag);
    // A successful save also clears the modified flag that the setters raised.
    EXPECT_FALSE(c->isModified());
    EXPECT_TRUE(bag.contains("_Version"));

    Ref<TestBlock> d = makeRef<TestBlock>();
    d->load(bag);
    EXPECT_EQ(d->caption(), "Pump");
    EXPECT_EQ(d->foreColor(), 0x00112233u);
    EXPECT_FALSE(d->enabled());
    EXPECT_EQ(d->borderStyle(), 4);
    EXPECT_EQ(d->extent(), (gfx::Size{40, 50}));
    EXPECT_EQ(d->loadedVersion(), 0x00040000u);

    // After resetState the loaded values give way to the defaults of the control class, the size
    // included.
    d->resetState();
    EXPECT_EQ(d->caption(), "");
    EXPECT_TRUE(d->enabled());
    EXPECT_EQ(d->extent(), (gfx::Size{135, 122}));
}

TEST(PersistenceFrameTest, RefusedDataLeavesTheControlAsItWas) {
    Ref<TestBlock> c = makeRef<TestBlock>();
    c->setCaption("Keep");
    // Caption is valid here and BorderStyle is not. That the caption stays "Keep" shows that load
    // applies nothing until the whole bag has been accepted.
    persist::PropertyBag bad =
        persist::PropertyBag::fromJson(R"({"Caption": "New", "BorderStyle": "x"})");
    EXPECT_THROW(c->load(bad), persist::PersistError);
    EXPECT_EQ(c->caption(), "Keep");
    // 2000000000 still fits into 32 signed bits, so it is refused for being out of range as an
    // extent and not for failing to parse.
    persist::PropertyBag huge = persist::PropertyBag::fromJson(R"({"_ExtentX": 2000000000})");
    EXPECT_THROW(c->load(huge), persist::PersistError);
    EXPECT_EQ(c->extent(), (gfx::Size{135, 122}));
}

TEST(PaintFrameTest, ContentStartsTwoPixelsInsideBelowTheCaption) {
    Ref<TestBlock> c = makeRef<TestBlock>();
    c->setBackColor(0x000000ff);
    gfx::Bitmap empty = control::renderControl(*c, {60, 40});
    ASSERT_EQ(c->contentRects.size(), 1u);
    // Two pixels are taken off on each side of the 60 x 40 picture: 60 - 2 = 58 and 40 - 2 = 38.
    EXPECT_EQ(c->contentRects[0], (gfx::Rect{2, 2, 58, 38}));
    EXPECT_EQ(empty.colorAt(1, 1), 0x0000ffu) << "background in the translated BackColor";
    // The first pixel of the content, in the green that TestBlock::drawContent fills it with; (1,
    // 1) above still belongs to the margin.
    EXPECT_EQ(empty.colorAt(2, 2), 0x00ff00u);

    c->setCaption("Ag");
    control::renderControl(*c, {60, 40});
    // Measured with a default font description, which has to match the font a new control starts
    // with.
    const int captionHeight = gfx::Font::create(gfx::FontDescription{})->metrics().height;
    ASSERT_GT(captionHeight, 10);
    // drawContent appends one rectangle per call, so index 1 belongs to the second rendering.
    EXPECT_EQ(c->contentRects[1].top, captionHeight + 2);
    EXPECT_EQ(c->contentRects[1].left, 2);
}

TEST(PaintFrameTest, MetafileTargetGetsTheFullPicture) {
    Ref<TestBlock> c = makeRef<TestBlock>();
    c->setBackColor(0x00ff0000);
    gfx::Bitmap canvas(50, 30, 0xff000000);
    std::unique_ptr<gfx::Surface> recording = gfx::Surface::createRecording(canvas);
    ASSERT_TRUE(recording->isMetafile());
    // Bounds away from the origin show that the offset is honoured: the margin starts at (5, 5)
    // and the content at (7, 7), so (10, 10) is green and (4, 4) keeps the canvas's black.
    c->draw(*recording, {5, 5, 45, 25});
    EXPECT_EQ(canvas.colorAt(5, 5), 0xff0000u);
    EXPECT_EQ(canvas.colorAt(10, 10), 0x00ff00u);
    EXPECT_EQ(canvas.colorAt(4, 4), 0u) << "nothing outside the bounds";
}

TEST(FocusTest, FocusRectangleIsDrawnOnGainAndRemovedOnLoss) {
    Desktop desktop;
    WindowCreation creation;
    creation.rect = {0, 0, 40, 40};
    Window& w = desktop.createWindow(creation);
    Ref<TestBlock> c = makeRef<TestBlock>();
    c->attachWindow(&w);
    // Forces a full paint first, so that the picture kept in before is that of a drawn control
    // without focus.
    w.invalidateRect();
    w.updateWindow();
    const gfx::Bitmap before = w.clientPixels();
    // The pixel compared below, (4, 4), is the top left corner of this rectangle.
    c->setFocusRect({4, 4, 20, 20});
    w.setFocus();
    EXPECT_NE(w.clientPixels().pixel(4, 4), before.pixel(4, 4));
    desktop.setFocus(kNoWindow);
    EXPECT_EQ(w.clientPixels().pixel(4, 4), before.pixel(4, 4));
}

// Members are destroyed in reverse order, so the control goes first, then the site, and the
// container outlives both.
class HostRequestsTest : public ::testing::Test {
protected:
    void SetUp() override {
        site = container.createSite("Test1");
        control->setSite(site);
    }
    host::HeadlessContainer container;
    std::shared_ptr<host::Site> site;
    Ref<TestBlock> control = makeRef<TestBlock>();
};

TEST_F(HostRequestsTest, ShowPropertyPagesNeedsAnOwnerAndPages) {
    EXPECT_FALSE(control->call("ShowPropertyPages").boolean()) << "no owner window";
    // A bare number serves as the owner here; no window is created for it. With the owner in
    // place, the empty page list is what makes the next call return false.
    container.setSafeOwnerWindow(0x200);
    EXPECT_FALSE(control->call("ShowPropertyPages").boolean()) << "no pages";
    EXPECT_TRUE(container.propertyFrames().empty());

    control->pages = {"KORVEX.GeneralPropPage"};
    container.setLocale(1031);
    EXPECT_TRUE(control->call("ShowPropertyPages").boolean());
    ASSERT_EQ(container.propertyFrames().size(), 1u);
    const auto& frame = container.propertyFrames()[0];
    EXPECT_EQ(frame.owner, 0x200u);
    // The caption is string 1 of the string table, picked by userTypeNameId in
    // TestBlock::testClass.
    EXPECT_EQ(frame.caption, "Korvex\u00ae Led Control (Quanmet Inc.)");
    EXPECT_EQ(frame.locale, 1031u);
    ASSERT_EQ(frame.objects.size(), 1u);
    EXPECT_EQ(frame.objects[0], static_cast<Dispatch*>(control.get()));

    // A failure of the frame itself comes back as false, not as an exception.
    container.setPropertyFrameResult(E_FAIL);
    EXPECT_FALSE(control->call("ShowPropertyPages").boolean());
}

TEST_F(HostRequestsTest, TheFrameRecordKeepsNoControlAlive) {
    // Reports its own destruction through a reference to the test's flag, which is declared
    // outside the inner block so that it outlives the control.
    struct Watched : TestBlock {
        explicit Watched(bool& gone) : gone_(gone) {}
        ~Watched() override { gone_ = true; }
        bool& gone_;
    };
    bool gone = false;
    {
        auto watchedSite = container.createSite("Watched1");
        Ref<Watched> watched = makeRef<Watched>(gone);
        watched->setSite(watchedSite);
        watched->pages = {"KORVEX.GeneralPropPage"};
        container.setSafeOwnerWindow(0x200);
        ASSERT_TRUE(watched->call("ShowPropertyPages").boolean());
        ASSERT_EQ(container.propertyFrames().size(), 1u);
        EXPECT_EQ(container.propertyFrames()[0].objects.at(0),
                  static_cast<Dispatch*>(watched.get()));
        watched->setSite(nullptr);
    }
    // True only if the container's record holds no counted reference. For the same reason the
    // object pointer is compared inside the block, while the control lives, and only the page
    // names are read after it.
    EXPECT_TRUE(gone) << "the removed control is destroyed";
    EXPECT_EQ(container.propertyFrames()[0].pages,
              std::vector<std::string>{"KORVEX.GeneralPropPage"});
}

TEST_F(HostRequestsTest, AboutBoxAndHelpGoToTheContainer) {
    control->call("AboutBox");
    ASSERT_EQ(container.aboutBoxes().size(), 1u);
    // Dialog 5 and help context 77 below are the values that TestBlock::testClass supplies.
    EXPECT_EQ(container.aboutBoxes()[0].dialogId, 5);
    EXPECT_NE(container.aboutBoxes()[0].lines[0].find("5.0"), std::string::npos);
    control->showHelp();
    ASSERT_EQ(container.helpRequests().size(), 1u);
    EXPECT_EQ(container.helpRequests()[0].context, 77u);
    EXPECT_EQ(container.helpRequests()[0].command, host::HELP_CONTEXT);
}

TEST_F(HostRequestsTest, ShowControlSetsTheExtendedControlsVisible) {
    Ref<Dispatch> extended = site->extendedControl();
    ASSERT_TRUE(extended);
    // ShowControl acts on the site's extended control, so the result is read from there and not
    // from the control itself.
    control->put("ShowControl", false);
    EXPECT_FALSE(extended->get("Visible").boolean());
    control->put("ShowControl", true);
    EXPECT_TRUE(extended->get("Visible").boolean());
    Ref<TestBlock> alone = makeRef<TestBlock>(); // no container: nothing happens
    EXPECT_NO_THROW(alone->put("ShowControl", false));
}

TEST_F(HostRequestsTest, MembersByNameAndStockDefaults) {
    // Names are matched without regard to case, and 0x8000000F is the default BackColor.
    // "_Caption" and DISPID 0 below both lead to the Caption property, the latter as the default
    // member.
    EXPECT_EQ(control->get("backcolor").ui4(), 0x8000000Fu);
    control->put("_Caption", "Hello");
    EXPECT_EQ(control->get("Caption").bstr(), "Hello");
    EXPECT_EQ(control->get(DispId{0}).bstr(), "Hello");
    int clicks = 0;
    control->events().connect(makeRef<CallbackSink>([&](DispId id, std::span<Variant>) {
        if (id == DISPID_CLICK) ++clicks;
    }));
    control->call("DoClick");
    EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace korvex::testing
