/*
 * Simulated mouse and keyboard input enters through a desktop holding two sibling windows, and
 * recording handlers show which window received what. The desktop routes mouse input by position
 * unless a window holds the capture, and key input to the window with the focus. Focus, capture,
 * cursor and the queue of posted messages are state of the desktop, shared by both windows, so the
 * order of calls within a test matters. Most expected points are screen positions converted to the
 * left window's client coordinates.
 */
#include "core/window/desktop.h"
#include "core/window/virtual_keys.h"
#include "window/recording_handler.h"

#include <gtest/gtest.h>

namespace korvex::window {
namespace {

using testing::RecordingHandler;

class InputTest : public ::testing::Test {
protected:
    RecordingHandler leftHandler, rightHandler; // outlive the desktop, which destroys its windows
    Desktop desktop{{200, 100}};
    // The one-pixel border puts the client origin at screen (11, 11), the offset behind the client
    // coordinates expected below.
    Window& left = desktop.createWindow({.style = WS_CHILD | WS_VISIBLE | WS_BORDER,
                                         .rect = {10, 10, 60, 60},
                                         .handler = &leftHandler});
    Window& right = desktop.createWindow({.rect = {100, 10, 150, 60}, .handler = &rightHandler});

    void SetUp() override {
        // Creating the windows already sent them messages, as the members are built before SetUp
        // runs; each test starts from empty logs.
        leftHandler.messages.clear();
        rightHandler.messages.clear();
    }
};

TEST_F(InputTest, FocusMovesWithKillFocusBeforeSetFocus) {
    std::vector<std::pair<WindowHandle, unsigned>> order;
    // Both windows write to one shared list, since separate logs could not show the order between
    // them. Returning false leaves the message to the default handling.
    auto track = [&](WindowHandle h) {
        return [&order, h](const Message& m) {
            if (m.id == WM_SETFOCUS || m.id == WM_KILLFOCUS) order.emplace_back(h, m.id);
            return false;
        };
    };
    leftHandler.onEach = track(left.handle());
    rightHandler.onEach = track(right.handle());

    // setFocus returns the previous holder, so the return values trace the chain none, left,
    // right, right, none.
    EXPECT_EQ(left.setFocus(), kNoWindow);
    EXPECT_TRUE(left.hasFocus());
    EXPECT_EQ(right.setFocus(), left.handle());
    EXPECT_EQ(right.setFocus(), right.handle()); // already focused: no messages
    EXPECT_EQ(desktop.setFocus(kNoWindow), right.handle());
    EXPECT_EQ(desktop.setFocus(0x7777), kNoWindow); // unknown window: nothing changes
    EXPECT_EQ(desktop.focus(), kNoWindow);

    using P = std::pair<WindowHandle, unsigned>;
    // Five calls give just four messages: focusing the focused window and naming an unknown one
    // send nothing.
    EXPECT_EQ(order, (std::vector<P>{{left.handle(), WM_SETFOCUS},
                                     {left.handle(), WM_KILLFOCUS},
                                     {right.handle(), WM_SETFOCUS},
                                     {right.handle(), WM_KILLFOCUS}}));
    // Each side names the other.
    EXPECT_EQ(leftHandler.only(WM_KILLFOCUS).at(0).wParam, right.handle());
    EXPECT_EQ(rightHandler.only(WM_SETFOCUS).at(0).wParam, left.handle());
}

TEST_F(InputTest, ClickingAWindowFocusesItAndDeliversClientCoordinates) {
    // Screen (20, 30) minus the client origin (11, 11) gives the (9, 19) expected below.
    desktop.click({20, 30});
    EXPECT_TRUE(left.hasFocus());
    // The focus change comes before the button message, so a handler already has the focus when it
    // sees the press.
    EXPECT_EQ(leftHandler.ids({WM_SETCURSOR}),
              (std::vector<unsigned>{WM_SETFOCUS, WM_LBUTTONDOWN, WM_LBUTTONUP}));
    const Message down = leftHandler.only(WM_LBUTTONDOWN).at(0);
    EXPECT_EQ(down.point(), (gfx::Point{9, 19})); // inside the 1-pixel border
    EXPECT_EQ(down.keyState(), MK_LBUTTON);
    // The key state describes the moment after the event: the press includes its own button, the
    // release no longer does.
    EXPECT_EQ(leftHandler.only(WM_LBUTTONUP).at(0).keyState(), 0u);

    // A click on the border reaches no client handler but still focuses.
    leftHandler.messages.clear();
    // Moving the focus away first makes the check below prove that the border click brought it
    // back.
    right.setFocus();
    desktop.click({10, 30});
    EXPECT_TRUE(left.hasFocus());
    EXPECT_TRUE(leftHandler.only(WM_LBUTTONDOWN).empty());
}

TEST_F(InputTest, CaptureRoutesMouseMessagesToTheCapturingWindowEvenOutsideIt) {
    // The button stays down through the moves, which is why their key state holds MK_LBUTTON
    // beside MK_SHIFT.
    desktop.mouseDown({20, 20});
    EXPECT_EQ(left.setCapture(), kNoWindow);
    desktop.keyDown(VK_SHIFT);
    desktop.mouseMove({120, 30}); // over the other window
    desktop.mouseMove({5, 95});   // over the desktop
    desktop.mouseUp({130, 40});
    desktop.keyUp(VK_SHIFT);

    EXPECT_TRUE(rightHandler.only(WM_MOUSEMOVE).empty());
    const auto moves = leftHandler.only(WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 2u);
    // Client coordinates stay relative to the capturing window: (120, 30) becomes (109, 19), and
    // (5, 95) becomes (-6, 84), left of and below its client area.
    EXPECT_EQ(moves[0].point(), (gfx::Point{109, 19}));
    EXPECT_EQ(moves[1].point(), (gfx::Point{-6, 84})); // negative coordinates survive packing
    EXPECT_EQ(moves[0].keyState(), MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(leftHandler.only(WM_LBUTTONUP).at(0).point(), (gfx::Point{119, 29}));
    // No WM_SETCURSOR while captured.
    EXPECT_EQ(leftHandler.only(WM_SETCURSOR).size(), 1u);

    // Releasing tells the window; afterwards the mouse goes by position again.
    EXPECT_TRUE(desktop.releaseCapture());
    EXPECT_EQ(leftHandler.only(WM_CAPTURECHANGED).size(), 1u);
    // The same point as the first captured move, now delivered to the window beneath it.
    desktop.mouseMove({120, 30});
    EXPECT_EQ(rightHandler.only(WM_MOUSEMOVE).size(), 1u);
}

TEST_F(InputTest, TakingTheCaptureTellsThePreviousHolder) {
    left.setCapture();
    EXPECT_EQ(right.setCapture(), left.handle());
    const auto changed = leftHandler.only(WM_CAPTURECHANGED);
    ASSERT_EQ(changed.size(), 1u);
    // The message names the new holder in lParam, which is signed, hence the cast before comparing
    // handles.
    EXPECT_EQ(static_cast<WindowHandle>(changed[0].lParam), right.handle());
    EXPECT_TRUE(right.hasCapture());
}

TEST_F(InputTest, DisablingOrHidingTakesFocusAndCaptureAwayAndBlocksInput) {
    left.setFocus();
    left.setCapture();
    // enable returns whether the window was disabled before: false here, true when it is enabled
    // again below.
    EXPECT_FALSE(left.enable(false));
    EXPECT_EQ(desktop.focus(), kNoWindow);
    EXPECT_EQ(desktop.capture(), kNoWindow);
    // Messages caused by the disabling itself must not count against the click that follows.
    leftHandler.messages.clear();
    desktop.click({20, 20});
    EXPECT_TRUE(leftHandler.messages.empty());
    EXPECT_TRUE(left.enable(true));

    right.setFocus();
    right.show(false);
    EXPECT_EQ(desktop.focus(), kNoWindow);
    // The point lies where the hidden window was, so position alone would have hit it.
    desktop.click({120, 20});
    EXPECT_TRUE(rightHandler.only(WM_LBUTTONDOWN).empty());
}

TEST_F(InputTest, KeysGoToTheFocusedWindowAndAltMakesThemSystemKeys) {
    desktop.pressKey('A'); // no focus: nobody gets it
    EXPECT_TRUE(leftHandler.messages.empty());

    left.setFocus();
    leftHandler.messages.clear();
    desktop.pressKey('A');
    desktop.keyDown(VK_MENU);
    desktop.pressKey('G');
    desktop.keyUp(VK_MENU);
    desktop.pressKey(VK_RETURN);

    // The sequence reads as A (three messages), Alt down, G (three), Alt up, Return (three):
    // eleven in all. Pressing and releasing Alt are system keys themselves, and after its release
    // Return is an ordinary key again.
    EXPECT_EQ(leftHandler.ids(),
              (std::vector<unsigned>{WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYDOWN,
                                     WM_SYSCHAR, WM_SYSKEYUP, WM_SYSKEYUP, WM_KEYDOWN, WM_CHAR,
                                     WM_KEYUP}));
    // Indices follow the list above: 1 is the character of A, 2 its release, 4 and 5 are G with
    // Alt held, 9 is the character of Return.
    const auto& m = leftHandler.messages;
    // Key messages carry the virtual key 'A', character messages the translated letter, lower case
    // because Shift is up.
    EXPECT_EQ(m[1].wParam, WPARAM{'a'});
    EXPECT_EQ(m[4].virtualKey(), 'G');
    EXPECT_TRUE(m[4].altDown());
    EXPECT_EQ(m[5].wParam, WPARAM{'g'});
    EXPECT_EQ(m[9].wParam, WPARAM{'\r'});
    EXPECT_TRUE(m[2].lParam & kKeyDataReleased);
    // The low byte holds the virtual key; the mask drops the shift state kept above it.
    EXPECT_EQ(vkKeyScan(U'g') & 0xff, 'G');
}

TEST_F(InputTest, CursorFollowsTheClassCursorOrWhatTheWindowSets) {
    const Cursor press{"presscursor", {13, 9}};
    desktop.mouseMove({20, 20});
    EXPECT_EQ(desktop.cursor(), Cursor::arrow());

    // Without a class cursor the window's own choice stays.
    left.setClassCursor(std::nullopt);
    // Sets the cursor during the move and returns false, so nothing but the missing class cursor
    // keeps the default handling from replacing it.
    leftHandler.onEach = [&](const Message& m) {
        if (m.id == WM_MOUSEMOVE) desktop.setCursor(press);
        return false;
    };
    desktop.mouseMove({21, 20});
    EXPECT_EQ(desktop.cursor(), press);
    desktop.mouseMove({22, 20});
    EXPECT_EQ(desktop.cursor(), press);

    // With a class cursor the default WM_SETCURSOR handling resets it before each move; the
    // class is shared by every window of it.
    right.setClassCursor(Cursor::arrow());
    // Set through the right window and read through the left, which shows the class-wide sharing.
    EXPECT_EQ(left.classCursor(), Cursor::arrow());
    // Without the callback nothing sets `press` again, so the arrow seen after the next move comes
    // from the default handling.
    leftHandler.onEach = nullptr;
    desktop.mouseMove({23, 20});
    EXPECT_EQ(desktop.cursor(), Cursor::arrow());

    // A handler that answers WM_SETCURSOR keeps its cursor.
    leftHandler.onEach = [&](const Message& m) {
        // Other messages go on to the default handling; only the cursor question is answered with
        // true.
        if (m.id != WM_SETCURSOR) return false;
        EXPECT_EQ(m.hitTest(), HTCLIENT);
        EXPECT_EQ(m.mouseMessage(), WM_MOUSEMOVE);
        desktop.setCursor(press);
        return true;
    };
    desktop.mouseMove({24, 20});
    EXPECT_EQ(desktop.cursor(), press);
}

TEST_F(InputTest, SetCursorPosMovesTheCursorAndPostsAMouseMove) {
    left.setCapture();
    // Client (7, 8) plus the origin (11, 11) gives screen (18, 19); the message delivered later
    // converts it back.
    desktop.setCursorPos(left.clientToScreen({7, 8}));
    EXPECT_EQ(desktop.cursorPos(), (gfx::Point{18, 19}));
    // The position changes at once, but the move message waits in the queue until it is
    // dispatched.
    EXPECT_TRUE(leftHandler.only(WM_MOUSEMOVE).empty());
    EXPECT_EQ(desktop.pendingMessages(), 1u);
    desktop.dispatchPostedMessages();
    ASSERT_EQ(leftHandler.only(WM_MOUSEMOVE).size(), 1u);
    EXPECT_EQ(leftHandler.only(WM_MOUSEMOVE)[0].point(), (gfx::Point{7, 8}));
    // The position stays on the screen.
    desktop.setCursorPos({-5, 500});
    // Each coordinate is clamped to the 200 by 100 desktop: -5 becomes 0 and 500 becomes 99, the
    // last row.
    EXPECT_EQ(desktop.cursorPos(), (gfx::Point{0, 99}));
}

TEST_F(InputTest, DoubleClickFollowsThePlatformSequence) {
    desktop.doubleClick({120, 20});
    // The second press arrives as WM_LBUTTONDBLCLK in place of another WM_LBUTTONDOWN, while both
    // releases look alike.
    EXPECT_EQ(
        rightHandler.ids({WM_SETCURSOR, WM_SETFOCUS}),
        (std::vector<unsigned>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
    desktop.click({120, 20}, MouseButton::Right);
    EXPECT_EQ(rightHandler.only(WM_RBUTTONDOWN).at(0).keyState(), MK_RBUTTON);
    EXPECT_EQ(rightHandler.only(WM_RBUTTONUP).size(), 1u);
}

} // namespace
} // namespace korvex::window
