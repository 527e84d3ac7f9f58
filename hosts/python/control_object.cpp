#include "control_object.h"

#include "automation_errors.h"
#include "member_help.h"
#include "python_sink.h"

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
    if (!w.hasFocus()) self.session->desktop().setFocus(w.handle());
}

gfx::Size renderSize(ControlObject& self, std::optional<int> width, std::optional<int> height) {
    gfx::Size size = self.control->extent();
    if (width) size.cx = *width;
    if (height) size.cy = *height;
    if (size.cx <= 0 || size.cy <= 0 || size.cx > 16384 || size.cy > 16384)
        throw py::value_error("the picture size must be 1 .. 16384 pixels each way");
    return size;
}

std::shared_ptr<ControlObject> wrap(const std::shared_ptr<ContainerSession>& session,
                                    const ContainerSession::Entry& e) {
    return std::make_shared<ControlObject>(session, e.control, e.progId);
}

std::string bagJsonOf(py::handle bag) {
    if (PyUnicode_Check(bag.ptr())) return bag.cast<std::string>();
    if (PyBytes_Check(bag.ptr())) return bag.cast<std::string>();
    if (!PyDict_Check(bag.ptr())) throwStoredDataError("a bag is a dict or a JSON text");
    try {
        return py::module_::import("json")
            .attr("dumps")(bag, py::arg("allow_nan") = false)
            .cast<std::string>();
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_TypeError) && !e.matches(PyExc_ValueError)) throw;
        throwStoredDataError(py::str(e.value()).cast<std::string>());
    }
}

std::vector<std::uint8_t> streamBytesOf(py::handle stream) {
    if (!PyBytes_Check(stream.ptr()) && !PyByteArray_Check(stream.ptr()) &&
        !PyObject_CheckBuffer(stream.ptr()))
        throwStoredDataError("a stream is bytes");
    const std::string raw = py::bytes(py::reinterpret_borrow<py::object>(stream)).cast<std::string>();
    return {raw.begin(), raw.end()};
}

constexpr const char* kHostHelp =
    "As a control in a korvex.Container: connect(handler) and disconnect(cookie) for events; "
    "render(), render_array() and save(path) for pictures; click, double_click, mouse_down, "
    "mouse_up, mouse_move, key_down, key_up, press_key, type_text and focus for input through "
    "its window; save_stream() and save_bag() for its stored forms.\n";

} // namespace

py::bytes pngBytes(const gfx::Bitmap& bitmap) {
    const std::vector<std::uint8_t> png = gfx::encodePng(bitmap);
    if (png.empty()) throw std::runtime_error("PNG encoding failed");
    return py::bytes(reinterpret_cast<const char*>(png.data()), png.size());
}

// Writes the PNG file whole or raises OSError with the reason (a partly written file is
// removed).
void writePngFile(const gfx::Bitmap& bitmap, const std::string& path) {
    const std::vector<std::uint8_t> png = gfx::encodePng(bitmap);
    if (png.empty()) throw std::runtime_error("PNG encoding failed");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        PyErr_SetFromErrnoWithFilename(PyExc_OSError, path.c_str());
        throw py::error_already_set();
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    const int writeErrno = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        errno = written ? errno : writeErrno;
        PyErr_SetFromErrnoWithFilename(PyExc_OSError, path.c_str());
        std::remove(path.c_str());
        throw py::error_already_set();
    }
}

py::array_t<std::uint8_t> rgbArray(const gfx::Bitmap& bitmap) {
    const int w = bitmap.width(), h = bitmap.height();
    py::array_t<std::uint8_t> out({h, w, 3});
    std::uint8_t* o = out.mutable_data();
    for (int y = 0; y < h; ++y)
        for (const gfx::Pixel* p = bitmap.row(y); p != bitmap.row(y) + w; ++p) {
            *o++ = static_cast<std::uint8_t>(*p >> 16);
            *o++ = static_cast<std::uint8_t>(*p >> 8);
            *o++ = static_cast<std::uint8_t>(*p);
        }
    return out;
}

void bindContainer(py::module_& m) {
    py::class_<ControlObject, DispatchObject, std::shared_ptr<ControlObject>>(
        m, "Control",
        "A control in a korvex.Container: an automation object with events, pictures, input "
        "through its window and its two stored forms.")
        .def_property_readonly("prog_id", [](const ControlObject& self) { return self.progId; })
        .def_property(
            "name",
            [](const ControlObject& self) { return self.control->ambientDisplayName(); },
            [](ControlObject& self, const std::string& name) {
                const ContainerSession::Entry* e = self.session->find(*self.control);
                if (!e) throw std::runtime_error("the control is no longer in its container");
                self.session->container().setDisplayName(*e->site, name);
            },
            "The site's display name (the control's ambient DisplayName).")
        .def_property_readonly("container",
                               [](const ControlObject& self) { return ContainerObject{self.session}; })
        .def_property_readonly("extent",
                               [](const ControlObject& self) {
                                   const gfx::Size s = self.control->extent();
                                   return std::make_pair(s.cx, s.cy);
                               })
        .def(
            "connect",
            [](ControlObject& self, py::object target) {
                return self.control->events().connect(
                    makeRef<PythonSink>(std::move(target), &self.control->eventInfo()));
            },
            py::arg("handler"),
            "connect(handler) -> cookie: every event of the control, in order. A callable gets "
            "(event name, *args); another object gets a call of its method named after the event.")
        .def(
            "disconnect",
            [](ControlObject& self, std::uint32_t cookie) {
                return self.control->events().disconnect(cookie);
            },
            py::arg("cookie"))
        .def(
            "render",
            [](ControlObject& self, std::optional<int> width, std::optional<int> height) {
                return pngBytes(control::renderControl(*self.control, renderSize(self, width, height)));
            },
            py::arg("width") = py::none(), py::arg("height") = py::none(),
            "PNG bytes of a full paint (the control's extent unless a size is given).")
        .def(
            "render_array",
            [](ControlObject& self, std::optional<int> width, std::optional<int> height) {
                return rgbArray(control::renderControl(*self.control, renderSize(self, width, height)));
            },
            py::arg("width") = py::none(), py::arg("height") = py::none(),
            "A full paint as a numpy array, height x width x 3 (RGB), uint8.")
        .def(
            "save",
            [](ControlObject& self, py::object path, std::optional<int> width,
               std::optional<int> height) {
                const std::string file =
                    py::module_::import("os").attr("fsdecode")(path).cast<std::string>();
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
                self.session->desktop().click(screenPoint(self, x, y), buttonOf(button));
                self.session->pump();
            },
            py::arg("x"), py::arg("y"), py::arg("button") = "left",
            "A mouse click at (x, y) of the control's client area.")
        .def(
            "double_click",
            [](ControlObject& self, int x, int y) {
                self.session->desktop().doubleClick(screenPoint(self, x, y));
                self.session->pump();
            },
            py::arg("x"), py::arg("y"))
        .def(
            "mouse_down",
            [](ControlObject& self, int x, int y, const std::string& button) {
                self.session->desktop().mouseDown(screenPoint(self, x, y), buttonOf(button));
                self.session->pump();
            },
            py::arg("x"), py::arg("y"), py::arg("button") = "left")
        .def(
            "mouse_up",
            [](ControlObject& self, int x, int y, const std::string& button) {
                self.session->desktop().mouseUp(screenPoint(self, x, y), buttonOf(button));
                self.session->pump();
            },
            py::arg("x"), py::arg("y"), py::arg("button") = "left")
        .def(
            "mouse_move",
            [](ControlObject& self, int x, int y) {
                self.session->desktop().mouseMove(screenPoint(self, x, y));
                self.session->pump();
            },
            py::arg("x"), py::arg("y"))
        .def(
            "key_down",
            [](ControlObject& self, int key) {
                focusForKeys(self);
                self.session->desktop().keyDown(key);
                self.session->pump();
            },
            py::arg("virtual_key"), "Key down (a virtual-key code); the control takes the focus first.")
        .def(
            "key_up",
            [](ControlObject& self, int key) {
                focusForKeys(self);
                self.session->desktop().keyUp(key);
                self.session->pump();
            },
            py::arg("virtual_key"))
        .def(
            "press_key",
            [](ControlObject& self, int key) {
                focusForKeys(self);
                self.session->desktop().pressKey(key);
                self.session->pump();
            },
            py::arg("virtual_key"), "Key down, the character it types, key up.")
        .def(
            "type_text",
            [](ControlObject& self, const std::u32string& text) {
                focusForKeys(self);
                for (char32_t c : text)
                    self.session->desktop().typeCharacter(c);
                self.session->pump();
            },
            py::arg("text"))
        .def(
            "focus",
            [](ControlObject& self) {
                self.session->desktop().setFocus(windowOf(self).handle());
                self.session->pump();
            },
            "Gives the control's window the focus.")
        .def_property_readonly("has_focus",
                               [](ControlObject& self) { return windowOf(self).hasFocus(); })
        .def(
            "save_stream",
            [](ControlObject& self) {
                persist::PropertyStream stream;
                self.control->save(stream);
                const std::vector<std::uint8_t> bytes = stream.bytes();
                return py::bytes(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            },
            "The control's properties in the positional stream form (bytes).")
        .def(
            "save_bag",
            [](ControlObject& self) {
                persist::PropertyBag bag;
                self.control->save(bag);
                return py::module_::import("json").attr("loads")(bag.toJson());
            },
            "The control's properties in the named form (a JSON-serialisable dict).")
        .def_property_readonly("__doc__",
                               [](const ControlObject& self) {
                                   return interfaceDoc(self.control->interfaceInfo()) +
                                          "\n" + kHostHelp;
                               })
        .def("__repr__", [](const ControlObject& self) {
            return "<korvex.Control " + self.progId + " '" + self.control->ambientDisplayName() +
                   "'>";
        });

    py::class_<ContainerObject>(m, "Container",
                                "A headless container: ambient properties, a desktop and the "
                                "controls it holds. Use it as a context manager, or call "
                                "close(), to release the controls and their event handlers.")
        .def(py::init([](bool userMode, std::pair<int, int> size) {
                 if (size.first <= 0 || size.second <= 0 || size.first > 16384 ||
                     size.second > 16384)
                     throw py::value_error("the desktop size must be 1 .. 16384 pixels each way");
                 return ContainerObject{std::make_shared<ContainerSession>(
                     userMode, gfx::Size{size.first, size.second})};
             }),
             py::arg("user_mode") = true, py::arg("size") = std::make_pair(800, 600))
        .def(
            "create",
            [](ContainerObject& self, const std::string& progId, const std::string& name,
               py::object stream, py::object bag, std::optional<std::pair<int, int>> position) {
                ContainerSession::StoredData stored;
                if (!stream.is_none() && !bag.is_none())
                    throw py::value_error("give a stream or a bag, not both");
                if (!stream.is_none()) stored.stream = streamBytesOf(stream);
                if (!bag.is_none()) stored.bagJson = bagJsonOf(bag);
                std::optional<gfx::Point> origin;
                if (position) origin = gfx::Point{position->first, position->second};
                try {
                    return wrap(self.session, self.session->create(progId, name, stored, origin));
                } catch (const persist::PersistError& e) {
                    throwStoredDataError(e.what());
                } catch (const AutomationError&) {
                    throw;
                } catch (const std::bad_alloc&) {
                    throwStoredDataError("the stored data needs more memory than there is");
                } catch (const std::length_error& e) {
                    throwStoredDataError(e.what());
                }
            },
            py::arg("prog_id"), py::arg("name") = "", py::arg("stream") = py::none(),
            py::arg("bag") = py::none(), py::arg("position") = py::none(),
            "create(prog_id, name='', stream=None, bag=None, position=None) -> Control")
        .def_property(
            "user_mode",
            [](const ContainerObject& self) { return self.session->container().ambientUserMode(); },
            [](ContainerObject& self, bool userMode) { self.session->setUserMode(userMode); },
            "The ambient user mode (False: design mode).")
        .def_property(
            "locale",
            [](const ContainerObject& self) { return self.session->container().ambientLocaleID(); },
            [](ContainerObject& self, std::uint32_t locale) {
                self.session->container().setLocale(locale);
            })
        .def_property_readonly("controls",
                               [](const ContainerObject& self) {
                                   py::list list;
                                   for (const auto& e : self.session->entries())
                                       list.append(wrap(self.session, e));
                                   return list;
                               })
        .def(
            "remove",
            [](ContainerObject& self, ControlObject& control) {
                return self.session->remove(*control.control);
            },
            py::arg("control"))
        .def("close", [](ContainerObject& self) { self.session->close(); })
        .def("pump", [](ContainerObject& self) { self.session->pump(); },
             "Delivers posted messages and paints the invalid windows.")
        .def(
            "render",
            [](ContainerObject& self) {
                self.session->pump();
                return pngBytes(self.session->desktop().composite());
            },
            "PNG bytes of the desktop with every control's window.")
        .def("render_array",
             [](ContainerObject& self) {
                 self.session->pump();
                 return rgbArray(self.session->desktop().composite());
             })
        .def("__enter__", [](py::object self) { return self; })
        .def("__exit__", [](ContainerObject& self, py::args) {
            self.session->close();
            return false;
        });
}

} // namespace korvex::python
