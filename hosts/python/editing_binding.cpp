// korvex.PanelEditor: the panel editor's document model, edited from Python as the editor
// edits it, every edit undoable and checked by the loader.
//
//   editor = korvex.PanelEditor.open("lab.json")       # PanelError lists every problem
//   knob = editor.add_control("KORVEX.KnobCtrl", (20, 20))
//   editor.add_wire(f"{knob}.DataReady", "FIR1.HighFrequencyCutoff", value="ValueOut")
//   editor.undo()
//   editor.save("lab.json")                             # OSError with the system's reason
#include "editing_binding.h"
#include "value_conversion.h"

#include "panel/editing/class_catalog.h"
#include "panel/editing/document_model.h"

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

namespace korvex::python {

namespace py = pybind11;
using panel::editing::DocumentModel;

namespace {

// Parses one end of a wire. Text that parseEndpoint rejects becomes a ValueError quoting it. This
// runs while the wire entry is still being built, so the model has not been called and the
// document is unchanged when it raises.
panel::Endpoint endpointOf(const std::string& text) {
    const std::optional<panel::Endpoint> e = panel::parseEndpoint(text);
    if (!e) throw py::value_error("\"" + text + "\" is not Control.Member");
    return *e;
}

// Compares the name with transformName() of each listed value, so the spelling accepted here is
// the one wireDict() gives back. The match is exact. A new WireTransform value has to be added to
// this list, and to the message, before Python can use it.
panel::WireTransform transformOf(const std::string& name) {
    for (auto t :
         {panel::WireTransform::None, panel::WireTransform::Magnitude, panel::WireTransform::Bins})
        if (name == panel::transformName(t)) return t;
    throw py::value_error("transform is \"none\", \"magnitude\" or \"bins\", not \"" + name + "\"");
}

// Builds the entry for both add_wire and wire_problems, so a trial and a real wire are read by the
// same rules. The source is parsed first and the transform last: when both endpoints are
// malformed, the error names the source. An absent scale stays an empty optional instead of
// becoming a number.
panel::WireEntry wireOf(const std::string& from, const std::string& to, const std::string& value,
                        const std::string& arg, const std::string& transform,
                        std::optional<double> scale) {
    panel::WireEntry w;
    w.from = endpointOf(from);
    w.to = endpointOf(to);
    w.value = value;
    w.arg = arg;
    w.transform = transformOf(transform);
    w.scale = scale;
    return w;
}

gfx::Point pointOf(const std::pair<int, int>& p) {
    return {p.first, p.second};
}

// Maps a script's word to the model's alignment by exact match. "centres" lines up the horizontal
// centres and "middles" the vertical ones. The table is built once, on the first call; a word
// added to it belongs in the message below as well.
panel::editing::Alignment alignmentOf(const std::string& name) {
    using A = panel::editing::Alignment;
    static const std::pair<const char*, A> kNames[] = {{"left", A::Left},
                                                       {"right", A::Right},
                                                       {"top", A::Top},
                                                       {"bottom", A::Bottom},
                                                       {"centres", A::HorizontalCentres},
                                                       {"middles", A::VerticalCentres}};
    for (const auto& [n, a] : kNames)
        if (name == n) return a;
    throw py::value_error("alignment is left, right, top, bottom, centres or middles");
}

// Exact, case-sensitive match; any other word raises ValueError. restack evaluates this as an
// argument, so a wrong word is refused before the model is asked to reorder anything.
panel::editing::Stacking stackingOf(const std::string& name) {
    using S = panel::editing::Stacking;
    if (name == "forward") return S::Forward;
    if (name == "backward") return S::Backward;
    if (name == "front") return S::ToFront;
    if (name == "back") return S::ToBack;
    throw py::value_error("stacking is forward, backward, front or back");
}

// Makes a new dict from copies of the entry's values, so changing it in Python does not change the
// document. Its keys are "from" and "to", while add_wire calls the same ends source and target,
// because "from" is a reserved word that Python does not accept as a keyword argument.
py::dict wireDict(const panel::WireEntry& w) {
    py::dict d;
    d["from"] = panel::endpointText(w.from);
    d["to"] = panel::endpointText(w.to);
    d["value"] = w.value;
    d["arg"] = w.arg;
    d["transform"] = std::string(panel::transformName(w.transform));
    return d;
}

} // namespace

// Methods whose arguments pybind11 can convert by itself are bound straight to DocumentModel. A
// lambda stands where something must be translated first: a word to an enumerator, a pair to a
// point, a Python value to a Variant. The translation comes before the model call, so an argument
// it refuses leaves the document and its undo steps as they were.
void bindEditing(py::module_& m) {
    py::class_<DocumentModel>(
        m, "PanelEditor",
        "A panel document edited as the editor edits it: every edit is one undoable step, "
        "checked by the loader (a refused edit raises PanelError and changes nothing).")
        .def(py::init<>(), "A new, empty panel.")
        .def_static("open", &DocumentModel::open, py::arg("path"),
                    "Opens a panel document; PanelError lists every problem.")
        .def_static("from_json", &DocumentModel::fromJson, py::arg("json"),
                    py::arg("folder") = std::filesystem::path(),
                    "A document from its text; `folder` is where replay files are found.")
        .def("to_json", &DocumentModel::toJson, "The document as it would be saved.")
        .def("save", &DocumentModel::save, py::arg("path"),
             "Writes the document; OSError with the system's reason when it cannot.")
        .def_property_readonly("modified", &DocumentModel::modified)
        .def_property_readonly("controls",
                               [](const DocumentModel& self) {
                                   // A new list on each read, in the document's order: appending
                                   // to it adds no control, and a list read earlier does not
                                   // follow later edits.
                                   py::list names;
                                   for (const panel::ControlEntry& c : self.document().controls)
                                       names.append(c.name);
                                   return names;
                               })
        .def_property_readonly("wires",
                               [](const DocumentModel& self) {
                                   // Also a snapshot: every wire is turned into a dict of its own,
                                   // in the document's order.
                                   py::list wires;
                                   for (const panel::WireEntry& w : self.document().wires)
                                       wires.append(wireDict(w));
                                   return wires;
                               })
        .def(
            "rect",
            [](const DocumentModel& self, const std::string& name) {
                // control() gives a null pointer for an unknown name, so this test must come
                // before the rectangle is read.
                const panel::ControlEntry* c = self.control(name);
                if (c == nullptr) throw py::key_error("no control named \"" + name + "\"");
                // Gives position and size, not the four edges, which is the form set_rect takes.
                return py::make_tuple(c->rect.left, c->rect.top, c->rect.width(), c->rect.height());
            },
            py::arg("name"), "(x, y, width, height) of a control.")
        .def("undo", &DocumentModel::undo)
        .def("redo", &DocumentModel::redo)
        .def_property_readonly(
            "undo_text", [](const DocumentModel& self) { return self.undoStack().undoText(); })
        .def_property_readonly(
            "redo_text", [](const DocumentModel& self) { return self.undoStack().redoText(); })
        .def(
            "add_control",
            [](DocumentModel& self, const std::string& progId, std::pair<int, int> at,
               const std::string& name) { return self.addControl(progId, pointOf(at), name); },
            py::arg("prog_id"), py::arg("at") = std::pair{0, 0}, py::arg("name") = std::string(),
            "Places a control of the class at its default size; returns its name.")
        .def("move", &DocumentModel::moveControls, py::arg("names"), py::arg("dx"), py::arg("dy"))
        .def(
            "set_rect",
            [](DocumentModel& self, const std::string& name, int x, int y, int w, int h) {
                // The model's rectangle is made of edges, so the size is added to the position: x
                // 20, y 30, width 100, height 40 becomes {20, 30, 120, 70}. The numbers are not
                // checked here.
                self.setRect(name, {x, y, x + w, y + h});
            },
            py::arg("name"), py::arg("x"), py::arg("y"), py::arg("width"), py::arg("height"))
        .def(
            "align",
            [](DocumentModel& self, const std::vector<std::string>& names, const std::string& how) {
                self.align(names, alignmentOf(how));
            },
            py::arg("names"), py::arg("how"), "Lines the controls up with the first one.")
        .def(
            "distribute",
            [](DocumentModel& self, const std::vector<std::string>& names, bool vertical) {
                // With the default, vertical=False, the controls are spread along the horizontal
                // axis.
                self.distribute(names, vertical ? panel::editing::Axis::Vertical
                                                : panel::editing::Axis::Horizontal);
            },
            py::arg("names"), py::arg("vertical") = false)
        .def(
            "restack",
            [](DocumentModel& self, const std::vector<std::string>& names, const std::string& how) {
                self.restack(names, stackingOf(how));
            },
            py::arg("names"), py::arg("how"), "forward, backward, front or back.")
        .def("set_tab_order", &DocumentModel::setTabOrder, py::arg("names"))
        .def("rename", &DocumentModel::rename, py::arg("name"), py::arg("new_name"))
        .def("delete", &DocumentModel::remove, py::arg("names"),
             "Deletes the controls with their wires and sources.")
        .def("copy", &DocumentModel::copy, py::arg("names"))
        .def(
            "paste",
            [](DocumentModel& self, const std::string& text,
               std::optional<std::pair<int, int>> at) {
                // None stays an empty optional, so the model can tell "no place given" from the
                // point (0, 0). A pair is converted to a point first.
                return self.paste(text, at ? std::optional(pointOf(*at)) : std::nullopt);
            },
            py::arg("text"), py::arg("at") = py::none(), "Returns the pasted controls' names.")
        .def(
            "set",
            [](DocumentModel& self, const std::string& path, py::handle value) {
                // Splits at the first dot only: "FIR1.Font.Size" gives the control "FIR1" and the
                // property path "Font.Size", whose later dots are left for the model. A control
                // whose name contained a dot could not be reached this way.
                const std::size_t dot = path.find('.');
                if (dot == std::string::npos)
                    throw py::value_error("\"" + path + "\" is not Control.Property");
                // toVariant() runs before setProperty() is entered, so a value it cannot convert
                // raises with the property unchanged.
                self.setProperty(path.substr(0, dot), path.substr(dot + 1), toVariant(value));
            },
            py::arg("path"), py::arg("value"), "Sets \"Name.Property.Path\" to a value.")
        .def(
            "add_wire",
            [](DocumentModel& self, const std::string& from, const std::string& to,
               const std::string& value, const std::string& arg, const std::string& transform,
               std::optional<double> scale) {
                // A malformed endpoint or an unknown transform raises ValueError from wireOf(),
                // before the model judges the pair itself.
                return self.addWire(wireOf(from, to, value, arg, transform, scale));
            },
            py::arg("source"), py::arg("target"), py::arg("value") = std::string(),
            py::arg("arg") = std::string(), py::arg("transform") = std::string("none"),
            py::arg("scale") = py::none(),
            "Wires Control.Event to Control.Input; PanelError says why a pair is refused.")
        .def(
            "wire_problems",
            [](const DocumentModel& self, const std::string& from, const std::string& to,
               const std::string& value, const std::string& arg) {
                // Asks about the wire without adding it. The entry has the transform "none" and no
                // scale, so the answer says nothing about either. A malformed endpoint still
                // raises ValueError; it is not put in the returned problems.
                return self.wireProblems(wireOf(from, to, value, arg, "none", std::nullopt));
            },
            py::arg("source"), py::arg("target"), py::arg("value") = std::string(),
            py::arg("arg") = std::string(), "Why such a wire would be refused (empty: taken).")
        .def("remove_wire", &DocumentModel::removeWire, py::arg("index"))
        .def("problems",
             [](const DocumentModel& self) {
                 // One (path, message) tuple for each problem the model reports, in its order; the
                 // list is empty when there are none.
                 py::list out;
                 for (const panel::Problem& p : self.problems())
                     out.append(py::make_tuple(p.path, p.message));
                 return out;
             })
        .def_static(
            "classes",
            [] {
                // Needs no open document: the program ids come from the shared catalogue, in its
                // order.
                py::list out;
                for (const auto& c : panel::editing::ClassCatalog::instance().classes())
                    out.append(c.progId);
                return out;
            },
            "Every class a panel can hold.");
}

} // namespace korvex::python
