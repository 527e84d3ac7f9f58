/*
 * Exposes a ContainerSession to Python as the Container class and converts stored data from Python
 * objects into the forms the session loads. Methods that touch the session check the calling
 * thread first and then hand the work to it. The wrapper holds the session through a shared
 * pointer and passes that pointer to each control it returns, so a control keeps its session alive
 * even when the Container object is gone. Failures caused by stored data are raised as
 * StoredDataError, other automation errors with their own code.
 */
#include "control_object.h"

#include "automation_errors.h"
#include "usage_checks.h"

#include "core/automation/error.h"
#include "core/persist/persist_error.h"

#include <pybind11/stl.h>

#include <new>
#include <stdexcept>

namespace korvex::python {

using namespace automation;

namespace {

// Text and bytes are passed on unparsed, so malformed JSON in them is found only when the session
// parses the bag. A dict is turned into JSON here.
std::string bagJsonOf(py::handle bag) {
    if (PyUnicode_Check(bag.ptr())) return bag.cast<std::string>();
    if (PyBytes_Check(bag.ptr())) return bag.cast<std::string>();
    if (!PyDict_Check(bag.ptr())) throwStoredDataError("a bag is a dict or a JSON text");
    try {
        // With allow_nan off, json.dumps raises ValueError for NaN and the infinities instead of
        // writing tokens that are not JSON.
        return py::module_::import("json")
            .attr("dumps")(bag, py::arg("allow_nan") = false)
            .cast<std::string>();
    } catch (py::error_already_set& e) {
        // TypeError (a value JSON cannot hold) and ValueError (NaN or a dict containing itself)
        // mean that the data is bad. Anything else, such as KeyboardInterrupt, goes on unchanged.
        if (!e.matches(PyExc_TypeError) && !e.matches(PyExc_ValueError)) throw;
        throwStoredDataError(py::str(e.value()).cast<std::string>());
    }
}

std::vector<std::uint8_t> streamBytesOf(py::handle stream) {
    // An object without the buffer protocol, such as a str or a list, is refused as stored data.
    if (!PyBytes_Check(stream.ptr()) && !PyByteArray_Check(stream.ptr()) &&
        !PyObject_CheckBuffer(stream.ptr()))
        throwStoredDataError("a stream is bytes");
    const std::string raw =
        py::bytes(py::reinterpret_borrow<py::object>(stream)).cast<std::string>();
    return {raw.begin(), raw.end()};
}

} // namespace

std::shared_ptr<ControlObject> wrapControl(const std::shared_ptr<ContainerSession>& session,
                                           const ContainerSession::Entry& e) {
    // Each call makes a fresh wrapper, so reading controls twice gives distinct Python objects
    // around the same control.
    return std::make_shared<ControlObject>(session, e.control, e.progId);
}

void bindContainerObject(py::module_& m) {
    py::class_<ContainerObject>(m, "Container",
                                "A headless container: ambient properties, a desktop and the "
                                "controls it holds. Use it as a context manager, or call "
                                "close(), to release the controls and their event handlers.")
        .def(py::init([](bool userMode, std::pair<int, int> size) {
                 if (size.first <= 0 || size.second <= 0 || size.first > 16384 ||
                     size.second > 16384)
                     throw py::value_error("the desktop size must be 1 .. 16384 pixels each way");
                 return ContainerObject{std::make_shared<ContainerSession>(
                     userMode, gfx::Size{size.first, size.second}, currentThreadName())};
             }),
             py::arg("user_mode") = true, py::arg("size") = std::make_pair(800, 600))
        .def(
            "create",
            [](ContainerObject& self, const std::string& progId, const std::string& name,
               py::object stream, py::object bag, std::optional<std::pair<int, int>> position) {
                ensureOwnerThread(*self.session);
                ContainerSession::StoredData stored;
                // Only None counts as left out: an empty bytes object is still a stream and is
                // loaded as one, not replaced by the reset state.
                if (!stream.is_none() && !bag.is_none())
                    throw py::value_error("give a stream or a bag, not both");
                if (!stream.is_none()) stored.stream = streamBytesOf(stream);
                if (!bag.is_none()) stored.bagJson = bagJsonOf(bag);
                std::optional<gfx::Point> origin;
                if (position) origin = gfx::Point{position->first, position->second};
                try {
                    return wrapControl(self.session,
                                       self.session->create(progId, name, stored, origin));
                } catch (const persist::PersistError& e) {
                    throwStoredDataError(e.what());
                } catch (const AutomationError&) {
                    // Passes through untouched, so the translator reports its own code, for
                    // example the one for an unregistered class.
                    throw;
                } catch (const std::bad_alloc&) {
                    // A size read from mangled data can ask for an impossible amount of memory.
                    // Without this handler and the next one, pybind11 would report a MemoryError
                    // or a plain ValueError instead of StoredDataError.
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
            [](const ContainerObject& self) {
                ensureOwnerThread(*self.session);
                return self.session->container().ambientUserMode();
            },
            [](ContainerObject& self, bool userMode) {
                ensureOwnerThread(*self.session);
                // Goes through the session, not straight to the container, because the session
                // also invalidates the controls and repaints them.
                self.session->setUserMode(userMode);
            },
            "The ambient user mode (False: design mode).")
        .def_property(
            "locale",
            [](const ContainerObject& self) {
                ensureOwnerThread(*self.session);
                return self.session->container().ambientLocaleID();
            },
            [](ContainerObject& self, std::uint32_t locale) {
                ensureOwnerThread(*self.session);
                self.session->container().setLocale(locale);
            })
        .def_property_readonly("controls",
                               [](const ContainerObject& self) {
                                   ensureOwnerThread(*self.session);
                                   py::list list;
                                   // The list is built anew on each read, so a Python loop over it
                                   // can remove controls as it goes.
                                   for (const auto& e : self.session->entries())
                                       list.append(wrapControl(self.session, e));
                                   return list;
                               })
        .def(
            "remove",
            [](ContainerObject& self, ControlObject& control) {
                ensureOwnerThread(*self.session);
                // The session compares addresses, so a control that was already removed, or that
                // belongs to another container, gives False and not an error.
                return self.session->remove(*control.control);
            },
            py::arg("control"))
        .def("close",
             [](ContainerObject& self) {
                 ensureOwnerThread(*self.session);
                 self.session->close();
             })
        .def(
            "pump",
            [](ContainerObject& self) {
                ensureOwnerThread(*self.session);
                self.session->pump();
            },
            "Delivers posted messages and paints the invalid windows.")
        .def(
            "render",
            [](ContainerObject& self) {
                ensureOwnerThread(*self.session);
                // Pending messages and paints are handled before the desktop is composed;
                // otherwise the picture could show the controls as they were before their latest
                // changes.
                self.session->pump();
                return pngBytes(self.session->desktop().composite());
            },
            "PNG bytes of the desktop with every control's window.")
        .def("render_array",
             [](ContainerObject& self) {
                 ensureOwnerThread(*self.session);
                 self.session->pump();
                 return rgbArray(self.session->desktop().composite());
             })
        .def("__enter__", [](py::object self) { return self; })
        .def("__exit__", [](ContainerObject& self, py::args) {
            ensureOwnerThread(*self.session);
            // Runs whether or not the with block raised. The False returned below lets an
            // exception from the block continue.
            self.session->close();
            return false;
        });
}

} // namespace korvex::python
