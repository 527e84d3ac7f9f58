/*
 * Two deferred mechanisms of the desktop are exercised: the queue of posted messages and the
 * painting of invalid areas. Posting and invalidating only record work; dispatchPostedMessages
 * delivers the queue, updateWindow paints one window, and pump does both jobs for the desktop. The
 * tests also change state from inside callbacks, by posting, destroying a window or painting,
 * because the delivery loops must cope with that. Recording handlers supply the evidence, and each
 * is declared before the desktop so that it outlives the windows using it.
 */
#include "core/window/desktop.h"
#include "window/recording_handler.h"

#include <gtest/gtest.h>

namespace korvex::window {
namespace {

using testing::RecordingHandler;

TEST(PostedMessages, AreDeliveredInOrderIncludingThosePostedMeanwhile) {
    std::vector<std::pair<char, unsigned>> order;
    RecordingHandler a, b;
    Desktop desktop;
    Window& first = desktop.createWindow({.rect = {0, 0, 10, 10}, .handler = &a});
    Window& second = desktop.createWindow({.rect = {20, 0, 30, 10}, .handler = &b});
    a.onEach = [&](const Message& m) {
        order.emplace_back('a', m.id);
        // Posted while the queue is being worked off, so it must line up behind the message
        // already waiting for the second window.
        if (m.id == WM_USER + 1) first.postMessage(WM_USER + 3); // goes to the end of the queue
        return true;
    };
    b.onEach = [&](const Message& m) {
        order.emplace_back('b', m.id);
        return true;
    };
    order.clear();
    EXPECT_TRUE(first.postMessage(WM_USER + 1, 7, -3));
    EXPECT_TRUE(second.postMessage(WM_USER + 2));
    // An unknown handle is refused when posting, so it adds nothing to the count of three below.
    EXPECT_FALSE(desktop.postMessage(0x9999, WM_USER));
    EXPECT_TRUE(order.empty()); // nothing is delivered before the pump
    EXPECT_EQ(desktop.dispatchPostedMessages(), 3u);

    using P = std::pair<char, unsigned>;
    EXPECT_EQ(order, (std::vector<P>{{'a', WM_USER + 1}, {'b', WM_USER + 2}, {'a', WM_USER + 3}}));
    const Message posted = a.only(WM_USER + 1).at(0);
    EXPECT_EQ(posted.window, first.handle());
    EXPECT_EQ(posted.wParam, 7u);
    EXPECT_EQ(posted.lParam, -3);
}

TEST(PostedMessages, MessagesForADestroyedWindowAreDropped) {
    RecordingHandler handler;
    Desktop desktop;
    Window& window = desktop.createWindow({.rect = {0, 0, 10, 10}, .handler = &handler});
    window.postMessage(WM_USER);
    // Copied beforehand, because the window reference is no longer valid once the window is
    // destroyed.
    const WindowHandle handle = window.handle();
    EXPECT_TRUE(desktop.destroyWindow(handle));
    // WM_USER is missing although it was posted before the destruction; WM_DESTROY itself is still
    // delivered.
    EXPECT_EQ(handler.ids(), (std::vector<unsigned>{WM_CREATE, WM_DESTROY}));
    EXPECT_EQ(desktop.pendingMessages(), 0u);
    EXPECT_EQ(desktop.find(handle), nullptr);
    EXPECT_FALSE(desktop.destroyWindow(handle));
}

TEST(PostedMessages, AWindowMayDestroyItselfWhileHandlingAMessage) {
    RecordingHandler handler;
    Desktop desktop;
    Window& window = desktop.createWindow({.rect = {0, 0, 10, 10}, .handler = &handler});
    const WindowHandle handle = window.handle();
    handler.onEach = [&](const Message& m) {
        // The window disappears in the middle of its own message delivery, so after the callback
        // returns the desktop must look it up by handle again rather than use the old reference.
        if (m.id == WM_LBUTTONDOWN) desktop.destroyWindow(handle);
        return false;
    };
    // Focus and capture are both held here, so the destruction has two references to the window to
    // clear.
    window.setFocus();
    window.setCapture();
    // A click is a press and a release; the press destroys the window, which leaves the release
    // without a receiver.
    desktop.click({5, 5});
    EXPECT_EQ(desktop.find(handle), nullptr);
    EXPECT_EQ(desktop.focus(), kNoWindow);
    EXPECT_EQ(desktop.capture(), kNoWindow);
    EXPECT_TRUE(handler.only(WM_LBUTTONUP).empty());
}

TEST(Painting, InvalidatedAreasArePaintedClippedToTheUpdateRegion) {
    RecordingHandler handler;
    Desktop desktop;
    handler.paintColor = gfx::rgb(255, 0, 0);
    Window& window = desktop.createWindow({.rect = {0, 0, 40, 30}, .handler = &handler});
    // A new window is invalid as a whole.
    EXPECT_EQ(window.updateRegion().boundingBox(), (gfx::Rect{0, 0, 40, 30}));
    desktop.pump();
    ASSERT_EQ(handler.paints.size(), 1u);
    EXPECT_FALSE(window.needsPaint());

    {
        // Blue over the whole client area makes every pixel reached by the next red paint visible.
        gfx::Surface dc = window.getDC();
        dc.fillRect(window.clientRect(), gfx::createSolidBrush(gfx::rgb(0, 0, 255)));
    }
    window.invalidateRect(gfx::Rect{2, 2, 6, 6});
    window.invalidateRect(gfx::Rect{20, 10, 25, 12});
    window.invalidateRect(gfx::Rect{35, 25, 60, 60}); // clipped to the client area
    window.updateWindow();
    ASSERT_EQ(handler.paints.size(), 2u);
    // The handler is given the bounding box of the three areas, its right and bottom edges cut
    // from 60 to 40 and 30. It fills the whole surface, so only the clip region holds the red
    // inside the three rectangles.
    EXPECT_EQ(handler.paints[1].invalid, (gfx::Rect{2, 2, 40, 30}));
    const gfx::Bitmap& pixels = window.clientPixels();
    EXPECT_EQ(pixels.colorAt(3, 3), gfx::rgb(255, 0, 0));
    EXPECT_EQ(pixels.colorAt(22, 11), gfx::rgb(255, 0, 0));
    EXPECT_EQ(pixels.colorAt(39, 29), gfx::rgb(255, 0, 0));
    // Inside the bounding box but outside the region: untouched.
    EXPECT_EQ(pixels.colorAt(10, 10), gfx::rgb(0, 0, 255));
    // Right and bottom edges are exclusive: the area 2..6 ends with pixel 5.
    EXPECT_EQ(pixels.colorAt(6, 6), gfx::rgb(0, 0, 255));

    // Nothing invalid: nothing painted.
    window.updateWindow();
    EXPECT_EQ(handler.paints.size(), 2u);
}

TEST(Painting, HiddenWindowsWaitAndValidatedAreasAreNotPainted) {
    RecordingHandler handler;
    Desktop desktop;
    // WS_CHILD without WS_VISIBLE creates the window hidden; its invalid area waits while pump
    // runs.
    Window& window =
        desktop.createWindow({.style = WS_CHILD, .rect = {0, 0, 20, 20}, .handler = &handler});
    desktop.pump();
    EXPECT_TRUE(handler.paints.empty());
    // Validates the upper half, which would leave rows 10 to 20 if showing the window did not
    // invalidate everything again.
    window.validateRect(gfx::Rect{0, 0, 20, 10});
    window.show(true);
    desktop.pump();
    ASSERT_EQ(handler.paints.size(), 1u);
    EXPECT_EQ(handler.paints[0].invalid, (gfx::Rect{0, 0, 20, 20})); // showing invalidates all
}

TEST(Painting, PumpDeliversMessagesPostedByAPaint) {
    // A control posting itself WM_SETFOCUS from its paint, as the lamp does.
    struct PostingHandler : RecordingHandler {
        Window* window = nullptr;
        void onPaint(gfx::Surface& s, const gfx::Rect& r) override {
            RecordingHandler::onPaint(s, r);
            // Adds to the queue during painting, so a pump that emptied the queue before painting
            // and then stopped would leave this message behind.
            window->postMessage(WM_SETFOCUS);
        }
    } posting;
    Desktop desktop;
    Window& window = desktop.createWindow({.rect = {0, 0, 10, 10}, .handler = &posting});
    // The pointer can be set only after creation; that is early enough, since the first paint
    // comes with pump.
    posting.window = &window;
    desktop.pump();
    EXPECT_EQ(posting.paints.size(), 1u);
    EXPECT_EQ(posting.only(WM_SETFOCUS).size(), 1u);
    EXPECT_EQ(desktop.pendingMessages(), 0u);
}

} // namespace
} // namespace korvex::window
