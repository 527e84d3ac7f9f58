/*
 * Exposes a single control to Python with its events, pictures, simulated input and stored forms,
 * and provides the picture helpers that the container binding also uses. Input calls follow one
 * pattern: check that the control is usable, send the input to the session's desktop, pump its
 * messages, then report event nesting that went too deep. Pictures come from a separate full
 * paint, which is then encoded as PNG or copied into a numpy array. Event handlers are wrapped in
 * PythonSink objects connected to the control, and the cookie of a connection is what ends it.
 */
#include "control_object.h"

#include "automation_errors.h"
#include "event_nesting.h"
#include "member_help.h"
#include "python_sink.h"
#include "usage_checks.h"

#include "core/control/offscreen_render.h"
#include "core/gfx/png.h"
#include "core/persist/persist_error.h"
#include "core/persist/property_bag.h"
#include "core/persist/property_stream.h"
#include "core/window/window.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cerrno>
#include <cstdio>

namespace korvex::python {

using namespace automation;

namespace {

// Looks the window up on each call instead of keeping a pointer, so a control that has left the
// session gives an exception and not a dangling window. The reference is meant for immediate use,
// since a removal destroys the window.
window::Window& windowOf(ControlObject& self) {
    window::Window* w = self.session->windowOf(*self.control);
    if (!w) throw std::runtime_error("the control is no longer in its container");
    return *w;
}

window::MouseButton buttonOf(const std::string& name) {
    if (name == "left") return window::MouseButton::Left;
    if (name == "right") return window::MouseButton::Right;
    throw py::value_error("button must be \"left\" or \"right\"");
}

// The point (x, y) of the control's client area on the screen.
gfx::Point screenPoint(ControlObject& self, int x, int y) {
    return windowOf(self).clientToScreen({x, y});
}

// Keys go to the focused window: the control takes the focus first, as a user would give it.
void focusForKeys(ControlObject& self) {
    window::Window& w = windowOf(self);
    // Skipped when the control already has the focus, so a run of key calls does not set it again
    // each time.
    if (!w.hasFocus()) self.session->desktop().setFocus(w.handle());
}

// A given side replaces that side of the extent alone and nothing is scaled to match: width 200 on
// a 211x183 control gives 200x183.
gfx::Size renderSize(ControlObject& self, std::optional<int> width, std::optional<int> height) {
    gfx::Size size = self.control->extent();
    if (width) size.cx = *width;
    if (height) size.cy = *height;
    // Checked on the final size, so a control whose own extent is zero is refused too unless the
    // caller supplies usable sides.
    if (size.cx <= 0 || size.cy <= 0 || size.cx > 16384 || size.cy > 16384)
        throw py::value_error("the picture size must be 1 .. 16384 pixels each way");
    return size;
}

constexpr const char* kHostHelp =
    "As a control in a korvex.Container: connect(handler) and disconnect(cookie) for events; "
    "render(), render_array() and save(path) for pictures; click, double_click, mouse_down, "
    "mouse_up, mouse_move, key_down, key_up, press_key, type_text and focus for input through "
    "its window; save_stream() and save_bag() for its stored forms.\n";

std::string unknownEventMessage(const EventInterfaceInfo& events, const std::string& name) {
    std::string names;
    for (const EventInfo& e : events.events())
        names += (names.empty() ? "" : ", ") + e.name;
    return "'" + events.name() + "' has no event '" + name + "'; its events: " + names;
}

// Passing the event's id ties the sink to that one event; the connect method below leaves the id
// out to hear them all. The cookie returned is the one disconnect expects.
std::uint32_t connectOne(ControlObject& self, DispId event, py::object callback) {
    return self.control->events().connect(
        makeRef<PythonSink>(std::move(callback), &self.control->eventInfo(), event));
}

// <korvex.Graph 'Graph1' 211x183>; only what is safe to read from any thread.
std::string controlRepr(const ControlObject& self) {
    std::string name = className(*self.control);
    if (name.empty()) name = "Control " + self.progId;
    std::string text = "<korvex." + name;
    // The thread is tested first because the later branches read the session's entries and the
    // control's state, which belong to the owning thread.
    if (!self.session->onOwnerThread())
        text += " (of thread '" + self.session->ownerName() + "')";
    else if (self.session->closed() || !self.session->find(*self.control))
        text += " (closed)";
    else {
        const gfx::Size size = self.control->extent();
        text += " '" + self.control->ambientDisplayName() + "' " + std::to_string(size.cx) + "x" +
                std::to_string(size.cy);
    }
    return text + ">";
}

} // namespace

void ControlObject::ensureUsable() const {
    ensureInContainer(*session, *control);
}

py::bytes pngBytes(const gfx::Bitmap& bitmap) {
    const std::vector<std::uint8_t> png = gfx::encodePng(bitmap);
    // An empty result is how encodePng reports failure. On success py::bytes makes its own copy,
    // so the local buffer may go.
    if (png.empty()) throw std::runtime_error("PNG encoding failed");
    return py::bytes(reinterpret_cast<const char*>(png.data()), png.size());
}

// Writes the PNG file whole or raises OSError with the reason (a partly written file is
// removed).
void writePngFile(const gfx::Bitmap& bitmap, const std::string& path) {
    // Encoding comes before fopen, whose "wb" mode empties an existing file, so a failed encoding
    // leaves that file as it was.
    const std::vector<std::uint8_t> png = gfx::encodePng(bitmap);
    if (png.empty()) throw std::runtime_error("PNG encoding failed");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        PyErr_SetFromErrnoWithFilename(PyExc_OSError, path.c_str());
        throw py::error_already_set();
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // Saved now because fclose may overwrite errno.
    const int writeErrno = errno;
    // Closing flushes what is still buffered, so a full disk may show up only here. It runs after
    // a failed write too, so the handle is not leaked.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        // Reports the first failure: the saved errno if the write fell short, or that of fclose if
        // only the close failed.
        errno = written ? errno : writeErrno;
        PyErr_SetFromErrnoWithFilename(PyExc_OSError, path.c_str());
        // Comes after the Python error is set, since remove may change errno as well.
        std::remove(path.c_str());
        throw py::error_already_set();
    }
}

py::array_t<std::uint8_t> rgbArray(const gfx::Bitmap& bitmap) {
    const int w = bitmap.width(), h = bitmap.height();
    // Rows come first, as numpy image code expects: a bitmap 211 wide and 183 high gives the shape
    // (183, 211, 3).
    py::array_t<std::uint8_t> out({h, w, 3});
    std::uint8_t* o = out.mutable_data();
    // Red is in bits 16 to 23 of a pixel, green in 8 to 15 and blue in 0 to 7, so 0x00FF8040
    // becomes 255, 128, 64 and the top byte is dropped. Each row is fetched through row(y), so the
    // bitmap's rows need not follow one another in memory, while the new array is contiguous and
    // is filled straight through.
    for (int y = 0; y < h; ++y)
        for (const gfx::Pixel* p = bitmap.row(y); p != bitmap.row(y) + w; ++p) {
            *o++ = static_cast<std::uint8_t>(*p >> 16);
            *o++ = static_cast<std::uint8_t>(*p >> 8);
            *o++ = static_cast<std::uint8_t>(*p);
        }
    return out;
}

// DispatchObject has to be bound before this runs, because pybind11 refuses a class whose base it
// does not know. The shared pointer holder lets a bound method, such as on, take shared ownership
// of the wrapper.
void bindContainer(py::module_& m) {
    py::class_<ControlObject, DispatchObject, std::shared_ptr<ControlObject>>(
        m, "Control",
        "A control in a korvex.Container: an automation object with events, pictures, input "
        "through its window and its two stored forms.")
        .def_property_readonly("prog_id", [](const ControlObject& self) { return self.progId; })
        .def_property(
            "name",
            [](const ControlObject& self) {
                self.ensureUsable();
                return self.control->ambientDisplayName();
            },
            [](ControlObject& self, const std::string& name) {
                self.ensureUsable();
                // find returns null for a control the session does not hold, so this line relies
                // on the ensureUsable call before it.
                self.session->container().setDisplayName(*self.session->find(*self.control)->site,
                                                         name);
            },
            "The site's display name (the control's ambient DisplayName).")
        .def_property_readonly(
            "container", [](const ControlObject& self) { return ContainerObject{self.session}; })
        .def_property_readonly("extent",
                               [](const ControlObject& self) {
                                   self.ensureUsable();
                                   const gfx::Size s = self.control->extent();
                                   return std::make_pair(s.cx, s.cy);
                               })
        .def(
            "connect",
            [](ControlObject& self, py::object target) {
                self.ensureUsable();
                // Any object is accepted here, not only a callable, because a handler may instead
                // have methods named after the events.
                return self.control->events().connect(
                    makeRef<PythonSink>(std::move(target), &self.control->eventInfo()));
            },
            py::arg("handler"),
            "connect(handler) -> cookie: every event of the control, in order. A callable gets "
            "(event name, *args); another object gets a call of its method named after the event.")
        .def(
            "on",
            [](std::shared_ptr<ControlObject> self, const std::string& event,
               py::object callback) -> py::object {
                self->ensureUsable();
                const EventInterfaceInfo& events = self->control->eventInfo();
                const EventInfo* info = events.find(event);
                if (!info) throw py::value_error(unknownEventMessage(events, event));
                // The decorator is called after on has returned, so it keeps the wrapper alive
                // through the shared pointer and holds its own copy of the event id.
                if (callback.is_none()) // used as a decorator: @knob.on("KnobRotate")
                    return py::cpp_function([self, id = info->dispid](py::object f) {
                        // Checked again because the control may have left its container between
                        // the making of the decorator and its use.
                        self->ensureUsable();
                        connectOne(*self, id, f);
                        // The function is returned unchanged, so its name in the Python code still
                        // refers to it. The cookie is not handed out in this form.
                        return f;
                    });
                // Refused here, so the mistake shows up at the call to on and not when the event
                // first fires.
                if (!PyCallable_Check(callback.ptr()))
                    throw py::type_error("on(event, callback): the callback must be callable");
                return py::int_(connectOne(*self, info->dispid, callback));
            },
            py::arg("event"), py::arg("callback") = py::none(),
            "on(event, callback) -> cookie: callback(*args) for every event of that name "
            "(by-reference arguments are korvex.ByRef); disconnect(cookie) ends it. Without a "
            "callback, a decorator.")
        .def(
            "disconnect",
            [](ControlObject& self, std::uint32_t cookie) {
                ensureOwnerThread(*self.session);
                // Unlike the other calls, this does not raise for a control that is gone. Its
                // sinks were already disconnected when it was released, so cleanup code run late
                // simply gets False.
                if (self.session->closed() || !self.session->find(*self.control)) return false;
                return self.control->events().disconnect(cookie);
            },
            py::arg("cookie"))
        .def(
            "render",
            [](ControlObject& self, std::optional<int> width, std::optional<int> height) {
                self.ensureUsable();
                // renderSize is evaluated before the paint, so a size out of range raises without
                // painting anything.
                return pngBytes(
                    control::renderControl(*self.control, renderSize(self, width, height)));
            },
            py::arg("width") = py::none(), py::arg("height") = py::none(),
            "PNG bytes of a full paint (the control's extent unless a size is given).")
        .def(
            "render_array",
            [](ControlObject& self, std::optional<int> width, std::optional<int> height) {
                self.ensureUsable();
                return rgbArray(
                    control::renderControl(*self.control, renderSize(self, width, height)));
            },
            py::arg("width") = py::none(), py::arg("height") = py::none(),
            "A full paint as a numpy array, height x width x 3 (RGB), uint8.")
        .def(
            "save",
            [](ControlObject& self, py::object path, std::optional<int> width,
               std::optional<int> height) {
                self.ensureUsable();
                // os.fsdecode accepts str, bytes and path objects and raises TypeError for
                // anything else.
                const std::string file =
                    py::module_::import("os").attr("fsdecode")(path).cast<std::string>();
                // The picture is complete before the file is touched, so a bad size or a failed
                // paint does not harm an existing file.
                const gfx::Bitmap bitmap =
                    control::renderControl(*self.control, renderSize(self, width, height));
                writePngFile(bitmap, file);
            },
            py::arg("path"), py::arg("width") = py::none(), py::arg("height") = py::none(),
            "Writes a full paint as a PNG file (a str or path); OSError when it cannot be "
            "written.")
        .def(
            "click",
            [](ControlObject& self, int x, int y, const std::string& button) {
                self.ensureUsable();
                // The desktop works in screen coordinates, so the point is converted first: with
                // the client area starting at (308, 0), the point (5, 7) becomes (313, 7). An
                // unknown button name raises before any input is sent.
                self.session->desktop().click(screenPoint(self, x, y), buttonOf(button));
                // Delivers what the click posted and repaints, so its effects are in place when
                // the call returns to Python.
                self.session->pump();
                // Comes after the pump, so events fired while messages were being delivered are
                // covered as well.
                raiseIfEventNestingExceeded();
            },
            py::arg("x"), py::arg("y"), py::arg("button") = "left",
            "A mouse click at (x, y) of the control's client area.")
        .def(
            "double_click",
            [](ControlObject& self, int x, int y) {
                self.ensureUsable();
                self.session->desktop().doubleClick(screenPoint(self, x, y));
                self.session->pump();
                raiseIfEventNestingExceeded();
            },
            py::arg("x"), py::arg("y"))
        .def(
            "mouse_down",
            [](ControlObject& self, int x, int y, const std::string& button) {
                self.ensureUsable();
                // Sends the press alone. A drag is made of mouse_down, any number of mouse_move
                // calls and mouse_up, and each of them pumps before it returns.
                self.session->desktop().mouseDown(screenPoint(self, x, y), buttonOf(button));
                self.session->pump();
                raiseIfEventNestingExceeded();
            },
            py::arg("x"), py::arg("y"), py::arg("button") = "left")
        .def(
            "mouse_up",
            [](ControlObject& self, int x, int y, const std::string& button) {
                self.ensureUsable();
                self.session->desktop().mouseUp(screenPoint(self, x, y), buttonOf(button));
                self.session->pump();
                raiseIfEventNestingExceeded();
            },
            py::arg("x"), py::arg("y"), py::arg("button") = "left")
        .def(
            "mouse_move",
            [](ControlObject& self, int x, int y) {
                self.ensureUsable();
                self.session->desktop().mouseMove(screenPoint(self, x, y));
                self.session->pump();
                raiseIfEventNestingExceeded();
            },
            py::arg("x"), py::arg("y"))
        .def(
            "key_down",
            [](ControlObject& self, int key) {
                self.ensureUsable();
                // The desktop call below takes only a key code and no target, so the focus has to
                // be on this control before the key is sent.
                focusForKeys(self);
                self.session->desktop().keyDown(key);
                self.session->pump();
                raiseIfEventNestingExceeded();
            },
            py::arg("virtual_key"),
            "Key down (a virtual-key code); the control takes the focus first.")
        .def(
            "key_up",
            [](ControlObject& self, int key) {
                self.ensureUsable();
                // The focus is looked at again, so the key up goes to this control even if the
                // focus moved after the key down.
                focusForKeys(self);
                self.session->desktop().keyUp(key);
                self.session->pump();
                raiseIfEventNestingExceeded();
            },
            py::arg("virtual_key"))
        .def(
            "press_key",
            [](ControlObject& self, int key) {
                self.ensureUsable();
                focusForKeys(self);
                self.session->desktop().pressKey(key);
                self.session->pump();
                raiseIfEventNestingExceeded();
            },
            py::arg("virtual_key"), "Key down, the character it types, key up.")
        .def(
            "type_text",
            [](ControlObject& self, const std::u32string& text) {
                self.ensureUsable();
                focusForKeys(self);
                // The text arrives as whole code points, so a character such as an emoji outside
                // the 16-bit range is a single call. The focus is taken once before the loop and
                // the pump runs once after it; an empty text still moves the focus.
                for (char32_t c : text)
                    self.session->desktop().typeCharacter(c);
                self.session->pump();
                raiseIfEventNestingExceeded();
            },
            py::arg("text"))
        .def(
            "focus",
            [](ControlObject& self) {
                self.ensureUsable();
                // Sets the focus without first asking whether the control has it, unlike the
                // helper used for keys.
                self.session->desktop().setFocus(windowOf(self).handle());
                self.session->pump();
                raiseIfEventNestingExceeded();
            },
            "Gives the control's window the focus.")
        .def_property_readonly("has_focus",
                               [](ControlObject& self) {
                                   self.ensureUsable();
                                   return windowOf(self).hasFocus();
                               })
        .def(
            "save_stream",
            [](ControlObject& self) {
                self.ensureUsable();
                persist::PropertyStream stream;
                // The resulting bytes can be given to Container.create as stream, which loads them
                // into a new control through the matching load call.
                self.control->save(stream);
                const std::vector<std::uint8_t> bytes = stream.bytes();
                return py::bytes(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            },
            "The control's properties in the positional stream form (bytes).")
        .def(
            "save_bag",
            [](ControlObject& self) {
                self.ensureUsable();
                persist::PropertyBag bag;
                self.control->save(bag);
                // Parsing the JSON gives Python an ordinary dict that can be read or edited. Given
                // back to Container.create as bag, it is dumped to JSON again and loaded.
                return py::module_::import("json").attr("loads")(bag.toJson());
            },
            "The control's properties in the named form (a JSON-serialisable dict).")
        .def_property_readonly("__doc__",
                               [](const ControlObject& self) {
                                   // Put together on each read from this control's own interface
                                   // and events, so controls of different classes give different
                                   // help although they share one Python class.
                                   return interfaceDoc(self.control->interfaceInfo()) +
                                          eventsDoc(self.control->eventInfo()) + "\n" + kHostHelp;
                               })
        .def("__repr__", [](const ControlObject& self) { return controlRepr(self); });

    // Container can be registered after Control, although the container property above returns
    // one, because pybind11 looks up the type of a returned value when the call is made.
    bindContainerObject(m);
}

} // namespace korvex::python
