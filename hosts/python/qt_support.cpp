// What korvex.qt needs of the compiled module to show a control in a PyQt6 widget: the
// desktop's screen as pixels, input at screen points, the cursor and its picture, a desktop
// that follows the widget's size, a wake-up when the desktop has work, and the accelerator
// routing across the controls of one window. The functions are private (_qt_...): korvex.qt
// is their one user.
#include "qt_support.h"

#include "control_object.h"
#include "event_nesting.h"

#include "core/window/accelerator_routing.h"
#include "core/window/cursor_pictures.h"
#include "core/window/desktop.h"
#include "core/window/window.h"

#include <memory>
#include <vector>

namespace korvex::python {

namespace {

using window::Desktop;
using window::MouseButton;

// The window is looked up again on each call, so a control that has lost its window gives a
// ValueError here instead of a null reference.
window::Window& windowOf(ControlObject& self) {
    window::Window* w = self.session->windowOf(*self.control);
    if (w == nullptr) throw py::value_error("the control has left its container");
    return *w;
}

// The match is exact and case-sensitive: "Left" raises. The conversion runs as an argument of the
// desktop call, so a bad name raises before any input is delivered.
MouseButton buttonOf(const std::string& name) {
    if (name == "left") return MouseButton::Left;
    if (name == "right") return MouseButton::Right;
    throw py::value_error("button must be 'left' or 'right'");
}

// The bitmap's pixels, 0xAARRGGBB little-endian: QImage.Format.Format_RGB32 as it stands.
py::tuple screenOf(const gfx::Bitmap& bitmap) {
    // The width is widened to size_t before multiplying, so the byte count is not computed in int:
    // 640 x 480 gives 1,228,800 bytes. py::bytes copies the pixels, so the tuple stays valid after
    // the bitmap changes or goes away.
    return py::make_tuple(py::bytes(reinterpret_cast<const char*>(bitmap.data()),
                                    static_cast<std::size_t>(bitmap.width()) * bitmap.height() * 4),
                          bitmap.width(), bitmap.height());
}

// The Python callable behind a desktop's activity listener; it is dropped with the listener.
struct Listener {
    py::object callable;
    // The last owner may let go on a thread that does not hold the interpreter lock, so the lock
    // is taken here. The reference must be dropped inside the body: members are destroyed after
    // the body ends, when `gil` has already given the lock back.
    ~Listener() {
        py::gil_scoped_acquire gil;
        callable = py::object();
    }
};

} // namespace

void bindQtSupport(py::module_& m) {
    m.def(
        "_qt_extent",
        [](ControlObject& self) {
            // Both sides are raised to at least 1, as in _qt_resize, so an extent of 0 x 30 is
            // reported as (1, 30).
            const gfx::Size size = self.control->extent();
            return py::make_tuple(std::max(1, size.cx), std::max(1, size.cy));
        },
        py::arg("control"), "The control's extent in pixels: the size it asks for.");
    m.def(
        "_qt_resize",
        [](ControlObject& self, int width, int height) {
            const gfx::Size size{std::max(1, width), std::max(1, height)};
            // The window is fetched before anything changes, so a control without a window raises
            // while the desktop still has its old size. Desktop, window and extent then get the
            // same clamped size and must stay in step.
            window::Window& w = windowOf(self);
            self.session->desktop().resize(size);
            w.moveWindow({0, 0, size.cx, size.cy});
            self.control->setExtent(size);
        },
        py::arg("control"), py::arg("width"), py::arg("height"),
        "The control's window at the desktop's origin, and the desktop, become width x height.");
    m.def(
        "_qt_screen",
        [](ControlObject& self) {
            // Pending work is done first, so that its effects are in the picture composited next.
            self.session->pump();
            return screenOf(self.session->desktop().composite());
        },
        py::arg("control"), "(pixels, width, height) of the control's desktop, after a pump.");
    m.def(
        "_qt_mouse",
        [](ControlObject& self, const std::string& kind, int x, int y, const std::string& button) {
            Desktop& desktop = self.session->desktop();
            const gfx::Point p{x, y};
            // A "move" does not look at `button`. An unknown kind raises before the pump, with
            // nothing sent to the desktop.
            if (kind == "move")
                desktop.mouseMove(p);
            else if (kind == "down")
                desktop.mouseDown(p, buttonOf(button));
            else if (kind == "up")
                desktop.mouseUp(p, buttonOf(button));
            else if (kind == "double")
                desktop.doubleClickDown(p, buttonOf(button));
            else
                throw py::value_error("kind must be move, down, up or double");
            self.session->pump();
            // The check comes last so that it covers events fired by the input itself as well as
            // those fired during the pump.
            raiseIfEventNestingExceeded();
        },
        py::arg("control"), py::arg("kind"), py::arg("x"), py::arg("y"), py::arg("button") = "left",
        "Mouse input at a point of the desktop (not of the client).");
    m.def(
        "_qt_wheel",
        [](ControlObject& self, int x, int y, int delta) {
            // The answer is kept before the pump runs: it tells whether the desktop handled the
            // wheel, whatever the pump does afterwards. If the nesting check raises, the caller
            // gets the exception instead of the answer.
            const bool handled = self.session->desktop().mouseWheel({x, y}, delta);
            self.session->pump();
            raiseIfEventNestingExceeded();
            return handled;
        },
        py::arg("control"), py::arg("x"), py::arg("y"), py::arg("delta"));
    m.def(
        "_qt_focus",
        [](ControlObject& self, bool focused) {
            Desktop& desktop = self.session->desktop();
            // windowOf() is evaluated only when focus is gained, so giving up focus works even for
            // a control that no longer has a window. Giving it up sets the desktop's focus to no
            // window at all.
            desktop.setFocus(focused ? windowOf(self).handle() : window::kNoWindow);
            self.session->pump();
            raiseIfEventNestingExceeded();
        },
        py::arg("control"), py::arg("focused"));
    m.def(
        "_qt_cursor",
        [](ControlObject& self) -> py::tuple {
            const Desktop& desktop = self.session->desktop();
            const window::Cursor& cursor = desktop.cursor();
            const gfx::Point at = desktop.cursorPos();
            // The lookup goes by the cursor's name. With no picture for that name, or one of zero
            // width, `pixels` stays None and the caller has just the name and hot spot to go by.
            // Nothing is pumped here, so the state is reported as it stands.
            const window::CursorPicture* picture = window::findCursorPicture(cursor.name);
            py::object pixels = py::none();
            if (picture != nullptr && picture->picture.width() > 0)
                pixels = screenOf(picture->picture);
            return py::make_tuple(cursor.name, py::make_tuple(cursor.hotSpot.x, cursor.hotSpot.y),
                                  pixels, py::make_tuple(at.x, at.y));
        },
        py::arg("control"),
        "(name, hot spot, (pixels, width, height) of its picture or None, cursor position).");
    m.def(
        "_qt_set_activity_listener",
        [](ControlObject& self, py::object callable) {
            Desktop& desktop = self.session->desktop();
            if (callable.is_none()) {
                // Clearing the listener lets go of the lambda below and, with its last copy, of
                // the Python callable.
                desktop.setActivityListener(nullptr);
                return;
            }
            // Copies of the lambda share this one Listener, so copying it does not touch Python
            // reference counts, and the callable is released by the last copy through ~Listener().
            auto listener = std::make_shared<Listener>(Listener{std::move(callable)});
            desktop.setActivityListener([listener] {
                // Called inside calls that hold the interpreter lock already.
                try {
                    listener->callable();
                } catch (py::error_already_set& e) {
                    // A Python error must not travel up through the desktop code that called the
                    // listener, so it goes to Python's unraisable hook and the desktop carries on.
                    e.discard_as_unraisable("korvex.qt activity listener");
                }
            });
        },
        py::arg("control"), py::arg("listener"),
        "listener() is called when the desktop has something to show or do (None: no more).");
    m.def(
        "_qt_route_mnemonic",
        [](py::list controls, py::object focused, int virtualKey) {
            std::vector<window::AcceleratorEntry> entries;
            // Grows in step with `entries`, so the same i means the same control in both. The
            // index in `controls` is stored because skipped controls leave gaps: with [A, B, C]
            // and B without a window, C is at i = 1 here but is reported as 2.
            std::vector<std::pair<int, ControlObject*>> objects; // index in `controls`
            const window::Window* focus = nullptr;
            int index = 0;
            for (py::handle h : controls) {
                ControlObject& c = h.cast<ControlObject&>();
                window::Window* w = c.session->windowOf(*c.control);
                // A control without a window is left out of the routing but still counted by
                // `index`.
                if (w != nullptr) {
                    entries.push_back({w, c.control.get()});
                    objects.emplace_back(index, &c);
                    // Focus is matched by Python object identity. If `focused` is None, is not in
                    // the list or has no window, `focus` stays null.
                    if (!focused.is_none() && focused.is(h)) focus = w;
                }
                ++index;
            }
            const window::Message message{window::kNoWindow, window::WM_SYSKEYDOWN,
                                          static_cast<window::WPARAM>(virtualKey),
                                          1 | window::kKeyDataAltDown};
            // Routing answers with the target that took the key. When no entry matches it, the
            // loop falls through to -1 and no session is pumped; otherwise only the taker's
            // session is.
            window::MnemonicTarget* taken = window::routeAccelerator(entries, focus, message);
            for (std::size_t i = 0; i < entries.size(); ++i) {
                if (entries[i].target != taken) continue;
                objects[i].second->session->pump();
                return objects[i].first;
            }
            return -1;
        },
        py::arg("controls"), py::arg("focused"), py::arg("virtual_key"),
        "Alt + virtual_key offered to the controls (in Tab order) as the container routes "
        "accelerators; the index of the control that took it, or -1.");
}

} // namespace korvex::python
