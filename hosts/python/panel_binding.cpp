// korvex.Panel: a panel document loaded, run and saved from Python.
//
//   panel = korvex.Panel.load("frequency_analyser.json")
//   panel["Knob1"].ValueIn = 200
//   report = panel.run(iterations=10)
//   panel.save("frequency_analyser.json")
#include "panel_binding.h"

#include "dispatch_object.h"
#include "value_conversion.h"

#include "core/control/control_base.h"
#include "core/gfx/png.h"
#include "panel/panel.h"

#include <pybind11/functional.h>
#include <pybind11/stl.h>

namespace korvex::python {

namespace {

// The object behind a Python Panel. The bindings dereference panel without a null test, so wrap
// must be given a non-null pointer.
struct PanelObject {
    std::unique_ptr<panel::Panel> panel;
};

// Copies a run report into plain dicts, lists and tuples. A new report field reaches Python only
// if it is added here.
py::dict reportDict(const panel::RunReport& report) {
    py::dict blocks;
    for (const panel::BlockReport& b : report.blocks) {
        py::dict entry;
        entry["runs"] = b.runs;
        entry["errors"] = b.errors;
        entry["last_code"] = b.lastCode;
        entry["last_text"] = b.lastText;
        entry["fed"] = b.fed;
        entry["waiting"] = b.waiting;
        // Keyed by name, so if two blocks shared a name the later one would replace the earlier.
        blocks[py::str(b.name)] = entry;
    }
    py::list failures, details, idle;
    // Each failure is stored twice: as the tuple (iteration, control, code, text) and as a dict
    // that also carries the input. Python code that unpacks four items would break if the tuple
    // grew.
    for (const panel::RunFailure& f : report.failures) {
        failures.append(py::make_tuple(f.iteration, f.control, f.code, f.text));
        py::dict detail;
        detail["iteration"] = f.iteration;
        detail["control"] = f.control;
        detail["input"] = f.input;
        detail["code"] = f.code;
        detail["text"] = f.text;
        details.append(detail);
    }
    for (const panel::BlockReport* b : report.idleBlocks())
        idle.append(b->name);
    py::dict d;
    d["iterations"] = report.iterations;
    d["deliveries"] = report.deliveries;
    d["stopped"] = report.stopped;
    d["stop_reason"] = report.stopReason;
    d["seconds"] = report.seconds;
    d["time"] = report.time;
    d["sources_ended"] = report.sourcesEnded;
    d["idle"] = idle;
    d["failure_details"] = details;
    d["ok"] = report.ok();
    d["blocks"] = blocks;
    d["failures"] = failures;
    d["text"] = report.text();
    return d;
}

std::shared_ptr<PanelObject> wrap(std::unique_ptr<panel::Panel> p) {
    auto object = std::make_shared<PanelObject>();
    object->panel = std::move(p);
    return object;
}

} // namespace

void bindPanel(py::module_& m) {
    // Static because the translator below captures nothing yet uses it long after bindPanel
    // returns. With ValueError as the base, a Python except ValueError also catches it.
    static py::exception<panel::PanelError> panelError(m, "PanelError", PyExc_ValueError);
    py::register_exception_translator([](std::exception_ptr p) {
        try {
            // Rethrowing lets the catch clauses sort the exception by type. One that matches
            // neither leaves the lambda, and pybind11 offers it to the next translator.
            if (p) std::rethrow_exception(p);
        } catch (const panel::PanelSaveError& e) {
            // OSError(errno, text, filename): Python picks the subclass (PermissionError for a
            // read-only file) and the text names the system's reason.
            py::object error = py::reinterpret_borrow<py::object>(PyExc_OSError)(
                e.code().value(), e.what(), e.path().string());
            // The object may already be of a subclass such as PermissionError; Python then raises
            // it under its own class although OSError is named here.
            PyErr_SetObject(PyExc_OSError, error.ptr());
        } catch (const panel::PanelError& e) {
            py::list problems;
            for (const panel::Problem& problem : e.problems())
                problems.append(py::make_tuple(problem.path, problem.message));
            // Built as an instance first, since problems has to be attached before it is raised.
            // The pairs have the same (path, message) shape that check returns.
            py::object error = py::reinterpret_borrow<py::object>(panelError.ptr())(e.what());
            error.attr("problems") = problems;
            PyErr_SetObject(panelError.ptr(), error.ptr());
        }
    });

    py::class_<PanelObject, std::shared_ptr<PanelObject>>(
        m, "Panel",
        "A panel document's controls in a headless container, their wires and its runner. "
        "panel[\"Knob1\"] is a control by name; run() drives the blocks; save() writes the "
        "document back with every control's stored properties.")
        .def_static(
            "load", [](const std::string& path) { return wrap(panel::Panel::load(path)); },
            py::arg("path"), "Loads a panel document; PanelError lists every problem.")
        .def_static(
            "from_json",
            [](const std::string& json, const std::string& folder) {
                return wrap(panel::Panel::fromJson(json, folder));
            },
            py::arg("json"), py::arg("folder") = std::string(),
            "A panel from the text of a document; `folder` is where replay files are found.")
        .def_static(
            "check",
            [](const std::string& path) {
                // Here the problems come back as a return value; an empty list means checkFile
                // reported none.
                py::list out;
                for (const panel::Problem& p : panel::Panel::checkFile(path))
                    out.append(py::make_tuple(p.path, p.message));
                return out;
            },
            py::arg("path"), "The problems of a panel document as (JSON path, message) pairs.")
        .def(
            "__getitem__",
            [](PanelObject& self, const std::string& name) {
                // find returns null for an unknown name, which becomes KeyError as for a dict.
                // Each lookup wraps the control in a new DispatchObject, so compare controls by
                // something other than the identity of these Python objects.
                control::ControlBase* c = self.panel->find(name);
                if (c == nullptr) throw py::key_error("no control named \"" + name + "\"");
                return std::make_shared<DispatchObject>(automation::Ref<automation::Dispatch>(c));
            },
            py::arg("name"))
        .def("__contains__",
             [](PanelObject& self, const std::string& name) {
                 return self.panel->find(name) != nullptr;
             })
        .def_property_readonly("names",
                               [](PanelObject& self) {
                                   std::vector<std::string> names;
                                   for (const auto& c : self.panel->controls())
                                       names.push_back(c.name);
                                   return names;
                               })
        .def_property_readonly("title", [](PanelObject& self) { return self.panel->title(); })
        .def_property_readonly("size",
                               [](PanelObject& self) {
                                   return py::make_tuple(self.panel->size().cx,
                                                         self.panel->size().cy);
                               })
        .def(
            "run",
            [](PanelObject& self, std::optional<int> iterations, std::optional<bool> stopOnError,
               std::optional<py::function> onIteration, std::optional<double> rate,
               std::optional<std::string> until) {
                // Starts from the document's settings and overlays the arguments that are not
                // None. If the document says 100 iterations at rate 5, run(iterations=10) asks for
                // 10 iterations, still at rate 5. The checks below come before the runner is
                // called, so a bad argument raises without a run having begun.
                panel::RunOptions options =
                    panel::RunOptions::fromSettings(self.panel->runSettings());
                if (iterations) {
                    if (*iterations < 0) throw py::value_error("iterations must not be negative");
                    options.iterations = *iterations;
                }
                if (stopOnError) options.stopOnError = *stopOnError;
                if (rate) options.rate = *rate;
                if (until) {
                    // Only the two exact spellings are accepted. The comparison below sets the
                    // option both ways: "iterations" clears it even where the document turned it
                    // on.
                    if (*until != "iterations" && *until != "sources-end")
                        throw py::value_error("until must be \"iterations\" or \"sources-end\", "
                                              "not \"" +
                                              *until + "\"");
                    options.untilSourcesEnd = *until == "sources-end";
                }
                // Tests the merged value, so a rate from the document is checked as well. 0 passes
                // by the first half; 0.0005 is neither 0 nor within the limits the message gives,
                // and raises. NaN fails each comparison and is refused too. The message spells the
                // limits out, so it must change along with kMinRate and kMaxRate.
                if (!(options.rate == 0.0 || (options.rate >= panel::DocumentLimits::kMinRate &&
                                              options.rate <= panel::DocumentLimits::kMaxRate)))
                    throw py::value_error("rate must be 0 (as fast as possible) or from 0.001 to "
                                          "1000000 iterations per second");
                // The lambda keeps its own reference to the function. It calls Python without
                // taking the GIL, relying on run being entered from Python with it held; releasing
                // the GIL around the run would require acquiring it here and in the lambda of
                // add_source.
                if (onIteration)
                    options.onIteration = [f = *onIteration](int i) {
                        py::object goOn = f(i);
                        try {
                            // pybind11 converts by truth value here: 1 goes on, 0 ends the run,
                            // and None counts as False, so a callback with no return statement
                            // asks to end it. A str has no such conversion and becomes the
                            // TypeError below.
                            return goOn.cast<bool>();
                        } catch (const py::cast_error&) {
                            throw py::type_error(
                                std::string("on_iteration must return True (go on) or False (end "
                                            "the run), not ") +
                                Py_TYPE(goOn.ptr())->tp_name);
                        }
                    };
                return reportDict(self.panel->runner().run(options));
            },
            py::arg("iterations") = py::none(), py::arg("stop_on_error") = py::none(),
            py::arg("on_iteration") = py::none(), py::arg("rate") = py::none(),
            py::arg("until") = py::none(),
            "Runs the panel as its document's run says, each argument overriding it: "
            "`iterations`, `rate` (iterations per second; 0 as fast as possible), "
            "`stop_on_error`, `until` (\"iterations\" or \"sources-end\"); on_iteration(n) "
            "returning False ends the run. Returns the run report as a dict (iterations, time, "
            "blocks, failures, failure_details, idle, ok, text, ...).")
        .def(
            "stop", [](PanelObject& self) { self.panel->runner().stop(); },
            "Ends the current run (from an event handler or on_iteration).")
        .def(
            "add_source",
            [](PanelObject& self, py::function produce, const std::string& to) {
                // Every source added here carries the label "python"; produce is held by value, so
                // the function lives as long as the source does.
                self.panel->runner().addSource(
                    "python",
                    [produce]() -> std::optional<automation::Variant> {
                        py::object value = produce();
                        // None has to be tested before the conversion, as it means the end of the
                        // source and not a value to write.
                        if (value.is_none()) return std::nullopt;
                        return toVariant(value);
                    },
                    to);
            },
            py::arg("produce"), py::arg("to"),
            "Each iteration, the array produce() returns is written to `to` "
            "(\"FIR1.ValueIn\"); None ends the source.")
        .def(
            "set",
            [](PanelObject& self, const std::string& path, py::handle value) {
                self.panel->set(path, toVariant(value));
            },
            py::arg("path"), py::arg("value"), "Writes \"Name.Property\" (a property path).")
        .def(
            "get",
            [](PanelObject& self, const std::string& path) {
                return fromVariant(self.panel->get(path));
            },
            py::arg("path"))
        .def("to_json", [](PanelObject& self) { return self.panel->toJson(); })
        .def(
            "save", [](PanelObject& self, const std::string& path) { self.panel->save(path); },
            py::arg("path"),
            "Writes the document (a temporary file, then a rename; through a symbolic link to "
            "its target). A failed save raises OSError with the system's errno and reason; a "
            "device, FIFO or read-only file is refused and left as it is.")
        .def(
            "render_png",
            [](PanelObject& self) {
                // Held in a local so the buffer stays alive until py::bytes has copied it.
                // Returned directly, the vector would reach Python as a list of ints through
                // pybind11/stl.h.
                const std::vector<std::uint8_t> png = gfx::encodePng(self.panel->render());
                return py::bytes(reinterpret_cast<const char*>(png.data()), png.size());
            },
            "The panel's picture as PNG bytes.")
        .def_property_readonly("modified",
                               [](PanelObject& self) { return self.panel->modified(); });
}

} // namespace korvex::python
