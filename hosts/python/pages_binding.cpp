// korvex.PropertyFrame, korvex.PropertyPage and korvex.PageField: a control's property pages
// worked from a script as a user works them in the frame ShowPropertyPages opens: the pages in
// tab order, their fields, the user's edits, Apply, OK and Cancel, and pictures.
#include "pages_binding.h"

#include "control_object.h"

#include "core/automation/error.h"
#include "core/gfx/font.h"
#include "core/window/window.h"
#include "pages/control_pages.h"
#include "pages/headless_frames.h"
#include "pages/page_renderer.h"
#include "pages/page_table.h"
#include "resources/page_dialogs.h"

#include <pybind11/functional.h>
#include <pybind11/stl.h>

#include <stdexcept>

namespace korvex::python {

using pages::FieldKind;
using pages::PageField;
using pages::PropertyFrame;
using pages::PropertyPage;

namespace {

// A frame the script opened (owned), or the modal frame of a ShowPropertyPages call, which
// closes when the call's handler returns.
struct FrameHandle {
    // Set only for a frame the script opened. For the modal frame of a ShowPropertyPages call it
    // stays empty, and the handle merely points at a frame that belongs to the running call.
    std::unique_ptr<PropertyFrame> owned;
    // Null means there is no frame to reach any more. bindFrameHandler() clears it when the
    // handler ends, so a handle the script kept raises an error instead of using a frame that is
    // gone.
    PropertyFrame* frame = nullptr;
    std::shared_ptr<ContainerSession> session; // keeps the container of an owned frame
    // The script's own callables, kept so that choose_color and choose_font can give back what was
    // set. The functions the frame really calls are installed in its dialogAnswers().
    py::object colorAnswer = py::none();
    py::object fontAnswer = py::none();

    // The way to the frame for anything that needs it open or readable. It tests the pointer only:
    // an owned frame that ok() or cancel() has closed is still returned, and its messages can
    // still be read. The closed property looks at both conditions.
    PropertyFrame& get() const {
        if (frame == nullptr) throw std::runtime_error("the property frame has closed");
        return *frame;
    }
};

// Names a page by frame and index and holds no pointer to the page. The shared handle keeps an
// owned frame alive as long as the script keeps one of its pages, and each use goes through get(),
// which raises once the frame is gone.
struct PageHandle {
    std::shared_ptr<FrameHandle> frame;
    std::size_t index = 0;

    PropertyPage& get() const { return frame->get().page(index); }
};

// A field as it stands: the page model's state with the name scripts use for it.
struct FieldView {
    // A copy of the page's field, so the view can still be read after the page has changed or the
    // frame has closed.
    PageField field;
    std::string name;  // "Caption"; empty for a text nothing refers to
    std::string label; // the static text just before it in the dialog ("&Caption")
};

// These words are what a script compares a field's kind with, so changing one breaks scripts. The
// switch has no default, which lets a compiler that checks enumerators point out a new kind; the
// last return covers a value outside the enumeration.
const char* kindName(FieldKind kind) {
    switch (kind) {
    case FieldKind::Static:
        return "static";
    case FieldKind::Group:
        return "group";
    case FieldKind::Edit:
        return "edit";
    case FieldKind::Check:
        return "check";
    case FieldKind::DropList:
        return "drop_list";
    case FieldKind::DropEdit:
        return "drop_edit";
    case FieldKind::ListBox:
        return "list_box";
    case FieldKind::Button:
        return "button";
    case FieldKind::ColorButton:
        return "color_button";
    case FieldKind::FontButton:
        return "font_button";
    case FieldKind::LineStyleList:
        return "line_style_list";
    case FieldKind::Spin:
        return "spin";
    case FieldKind::ListView:
        return "list_view";
    }
    return "static";
}

// Pairs each field with the text that labels it. Only a static immediately before the field
// counts: for the static "&Caption", an edit and then a check box, the edit gets the label
// "&Caption" and the check box gets none, because the edit came between.
std::vector<FieldView> fieldViews(const PropertyPage& page) {
    std::vector<FieldView> views;
    const std::string* previousStatic = nullptr;
    for (const PageField& f : page.fields()) {
        FieldView v{f, std::string(resources::dialogItemName(f.id)), {}};
        if (f.kind != FieldKind::Static && previousStatic != nullptr) v.label = *previousStatic;
        // Set after the label is taken, so a field sees its predecessor and not itself. Only a
        // static with the shared kStaticId can label; one with an id of its own is a field scripts
        // can name, and it clears the pointer like any other field.
        previousStatic =
            f.kind == FieldKind::Static && f.id == resources::kStaticId ? &f.text : nullptr;
        views.push_back(std::move(v));
    }
    return views;
}

// The names a script may use, joined with ", " for the KeyError in fieldId(). Fields without a
// name are left out, and the separator is added only between two names.
std::string fieldNames(const PropertyPage& page) {
    std::string names;
    for (const PageField& f : page.fields()) {
        const std::string_view name = resources::dialogItemName(f.id);
        if (name.empty()) continue;
        if (!names.empty()) names += ", ";
        names += name;
    }
    return names;
}

// A field of the page by its name ("Caption") or its item id; KeyError otherwise.
int fieldId(const PropertyPage& page, py::handle key) {
    // Starts at the id that is never accepted, so a key that is neither a string nor an integer
    // falls through to the same KeyError as an unknown name.
    int id = resources::kStaticId;
    if (py::isinstance<py::str>(key))
        id = resources::dialogItemId(key.cast<std::string>());
    else if (py::isinstance<py::int_>(key))
        id = key.cast<int>();
    // kStaticId is refused even when the page has such items: it stands for the unnamed texts and
    // does not pick out one field. The page must also hold the id, since a name can be known and
    // belong to another page.
    if (id == resources::kStaticId || !page.hasField(id))
        throw py::key_error("the " + page.caption() + " page has no field " +
                            py::repr(key).cast<std::string>() +
                            " (its fields: " + fieldNames(page) + ")");
    return id;
}

// Builds the views of the whole page to return one, because a label depends on the field before
// it. The id must come from fieldId(), which has checked that the page has it; the exception at
// the end marks a broken precondition, not a wrong key from a script.
FieldView viewOf(const PropertyPage& page, int id) {
    for (FieldView& v : fieldViews(page))
        if (v.field.id == id) return v;
    throw std::logic_error("field vanished");
}

// Automation errors a control raised while the frame wrote to it are the frame's to report; a
// page's own call (activation, reload) can still meet one.
template <class F> auto reportingErrors(F&& f) {
    // Runs the call and passes its result on. An AutomationError becomes a runtime_error carrying
    // the description alone, which Python sees as RuntimeError. Other exceptions, such as a Python
    // error raised by a dialog answer, are not caught here.
    try {
        return f();
    } catch (const automation::AutomationError& e) {
        throw std::runtime_error(e.description());
    }
}

// The starting font as the script's choose_font callable receives it. "height" and "size" describe
// the same value, once as the LogFont height and once in points.
py::dict fontDict(const pages::FontChoice& choice) {
    const gfx::LogFont& lf = choice.logFont;
    py::dict d;
    d["name"] = lf.faceName;
    d["height"] = lf.height;
    d["size"] = gfx::pointsFromLogFontHeight(lf.height);
    d["weight"] = lf.weight;
    d["italic"] = lf.italic;
    d["underline"] = lf.underline;
    d["strikeout"] = lf.strikeOut;
    d["charset"] = lf.charSet;
    d["color"] = choice.color;
    return d;
}

// Starts from the font passed in and overwrites only what the dict names, so {"italic": True}
// keeps the face, size and colour. Keys not read here are ignored, and a value of the wrong type
// raises from its cast.
pages::FontChoice fontChoiceOf(const py::dict& d, pages::FontChoice choice) {
    gfx::LogFont& lf = choice.logFont;
    if (d.contains("name")) lf.faceName = d["name"].cast<std::string>();
    // The height wins when both keys are present. The dict handed to the callable has both, so a
    // script that wants another point size returns "size" without "height"; returning the whole
    // dict with only "size" changed keeps the old height.
    if (d.contains("height"))
        lf.height = d["height"].cast<int>();
    else if (d.contains("size"))
        lf.height = gfx::logFontHeightFromPoints(d["size"].cast<double>());
    if (d.contains("weight")) lf.weight = d["weight"].cast<int>();
    if (d.contains("italic")) lf.italic = d["italic"].cast<bool>();
    if (d.contains("underline")) lf.underline = d["underline"].cast<bool>();
    if (d.contains("strikeout")) lf.strikeOut = d["strikeout"].cast<bool>();
    if (d.contains("charset")) lf.charSet = d["charset"].cast<int>();
    if (d.contains("color")) choice.color = d["color"].cast<gfx::Color>();
    return choice;
}

// The colour dialog's answer: a callable(initial RGB) -> RGB or None (cancelled).
void setColorAnswer(PropertyFrame& frame, py::object answer) {
    if (answer.is_none()) {
        frame.dialogAnswers().chooseColor = nullptr;
        return;
    }
    // Checked when the answer is set, so a wrong object raises TypeError at the assignment and not
    // later, when a button is clicked.
    if (!PyCallable_Check(answer.ptr()))
        throw py::type_error("a dialog answer is a callable (or None)");
    // The lambda holds its own reference to the callable, so the answer lives as long as the frame
    // keeps the function, whatever the script does with its variable.
    frame.dialogAnswers().chooseColor = [answer](gfx::Color initial) -> std::optional<gfx::Color> {
        // The frame's C++ code makes this call, and Python objects may be touched only with the
        // interpreter lock held. Taking it again on a thread that already has it does no harm.
        py::gil_scoped_acquire gil;
        py::object chosen = answer(initial);
        // None from the callable is the user pressing Cancel. It is told apart from a colour here,
        // so black, which is 0, remains a real choice.
        if (chosen.is_none()) return std::nullopt;
        return chosen.cast<gfx::Color>();
    };
}

// The font dialog's answer: a callable(dict) -> dict (the keys it changes) or None.
void setFontAnswer(PropertyFrame& frame, py::object answer) {
    if (answer.is_none()) {
        frame.dialogAnswers().chooseFont = nullptr;
        return;
    }
    if (!PyCallable_Check(answer.ptr()))
        throw py::type_error("a dialog answer is a callable (or None)");
    frame.dialogAnswers().chooseFont =
        [answer](const pages::FontChoice& initial) -> std::optional<pages::FontChoice> {
        py::gil_scoped_acquire gil;
        py::object chosen = answer(fontDict(initial));
        if (chosen.is_none()) return std::nullopt;
        // Tested before the cast, so a script that returns, say, a font name gets a message saying
        // what is expected.
        if (!py::isinstance<py::dict>(chosen))
            throw py::type_error("a font answer is a dict (or None for Cancel)");
        // Merged into the font the dialog opened with, so the callable needs to return only the
        // keys it changes.
        return fontChoiceOf(chosen.cast<py::dict>(), initial);
    };
}

// Accepts one control or an iterable of them and returns them in the given order. The result is
// never empty, so callers may use front(). The session is handed back as well because the frame
// works on its container, and the caller has to keep that alive.
std::vector<automation::Ref<control::ControlBase>>
selectedControls(py::handle controls, std::shared_ptr<ContainerSession>& session) {
    std::vector<std::shared_ptr<ControlObject>> objects;
    // A single control is tested for first; anything else is iterated over, and an object that
    // cannot be iterated raises Python's own TypeError.
    if (py::isinstance<ControlObject>(controls)) {
        objects.push_back(controls.cast<std::shared_ptr<ControlObject>>());
    } else {
        for (py::handle item : controls) {
            if (!py::isinstance<ControlObject>(item))
                throw py::type_error("the selection holds korvex.Control objects only");
            objects.push_back(item.cast<std::shared_ptr<ControlObject>>());
        }
    }
    if (objects.empty()) throw py::value_error("a property frame needs a control");
    std::vector<automation::Ref<control::ControlBase>> selected;
    for (const auto& object : objects) {
        // Each control is compared with the first, which is enough to prove that all of them share
        // one session. A frame is given a single container, so a mixed selection cannot be served.
        if (object->session != objects.front()->session)
            throw py::value_error("the selected controls are in different containers");
        // A Python object can outlive its control's place in the container, for example after the
        // control has been removed, so membership is looked up again at this point.
        if (object->session->find(*object->control) == nullptr)
            throw py::value_error("a selected control is no longer in its container");
        selected.push_back(object->control);
    }
    // Written only when every check has passed; a refused selection leaves the caller's session as
    // it was.
    session = objects.front()->session;
    return selected;
}

// Opens a frame the script owns. The handle is made first because selectedControls() fills in its
// session, and the container reached through that session is then passed to the new frame.
std::shared_ptr<FrameHandle> openFrame(py::handle controls,
                                       std::optional<std::vector<std::string>> pageList) {
    auto handle = std::make_shared<FrameHandle>();
    const std::vector<automation::Ref<control::ControlBase>> selected =
        selectedControls(controls, handle->session);
    host::PropertyFrameRequest request = pages::propertyFrameRequest(selected);
    // A given list replaces the control's own pages and is not added to them. An empty list is
    // therefore refused by the next test, the same as a control without pages.
    if (pageList) request.pages = std::move(*pageList);
    if (request.pages.empty()) throw py::value_error("the control has no property pages");
    // Creating the frame can call into the controls, so an automation error at this stage is
    // reported as RuntimeError with its description.
    handle->owned = reportingErrors(
        [&] { return std::make_unique<PropertyFrame>(request, &handle->session->container()); });
    // Points at the owned frame, so that get() works the same for both kinds of frame. If the
    // constructor threw, this line is not reached and the handle is dropped.
    handle->frame = handle->owned.get();
    return handle;
}

// Makes new handles on each call, all sharing the one frame handle. They hold no page state, so
// two handles for the same index show the same page.
py::list pageList(const std::shared_ptr<FrameHandle>& handle) {
    py::list list;
    for (std::size_t i = 0; i < handle->get().pageCount(); ++i)
        list.append(PageHandle{handle, i});
    return list;
}

// Copies the messages gathered so far into new dicts; a list read before apply() does not grow
// when apply() adds another message.
py::list messageList(const PropertyFrame& frame) {
    py::list list;
    for (const host::MessageBoxRequest& m : frame.messages()) {
        py::dict d;
        d["text"] = m.text;
        d["caption"] = m.caption;
        d["help_context"] = m.helpContext;
        list.append(d);
    }
    return list;
}

// Every attribute reads the copied field, so none of them needs the frame to be open. To see the
// effect of an edit, a script must fetch the field from the page again.
void bindField(py::module_& m) {
    py::class_<FieldView>(m, "PageField",
                          "One field of a property page as it stands (a snapshot): its name, "
                          "kind, caption and place, and what it shows.")
        .def_property_readonly("name",
                               [](const FieldView& v) -> py::object {
                                   // An unnamed text gives None, so a script can tell it apart
                                   // without comparing with an empty string.
                                   return v.name.empty() ? py::object(py::none()) : py::str(v.name);
                               })
        .def_property_readonly("id", [](const FieldView& v) { return v.field.id; })
        .def_property_readonly("kind", [](const FieldView& v) { return kindName(v.field.kind); })
        .def_property_readonly("caption", [](const FieldView& v) { return v.field.caption; })
        .def_property_readonly(
            "label", [](const FieldView& v) { return v.label; },
            "The static text just before the field (\"&Caption\"), if any.")
        .def_property_readonly("text", [](const FieldView& v) { return v.field.text; })
        .def_property_readonly("checked", [](const FieldView& v) { return v.field.checked; })
        .def_property_readonly("indeterminate",
                               [](const FieldView& v) { return v.field.indeterminate; })
        .def_property_readonly("selection", [](const FieldView& v) { return v.field.selection; })
        .def_property_readonly(
            "selected",
            [](const FieldView& v) -> py::object {
                // With no selection the index is negative, and entries may be fewer than the index
                // suggests; both give None. With 3 entries, 0 to 2 give a text, while -1 and 3
                // give None.
                const PageField& f = v.field;
                if (f.selection < 0 || f.selection >= static_cast<int>(f.entries.size()))
                    return py::none();
                return py::str(f.entries[static_cast<std::size_t>(f.selection)]);
            },
            "The selected entry's text, or None.")
        .def_property_readonly("selected_data",
                               [](const FieldView& v) { return v.field.selectedData(); })
        .def_property_readonly("entries", [](const FieldView& v) { return v.field.entries; })
        .def_property_readonly(
            "color", [](const FieldView& v) { return v.field.color; },
            "A colour button's colour, 0x00bbggrr.")
        .def_property_readonly("columns", [](const FieldView& v) { return v.field.columns; })
        .def_property_readonly("rows", [](const FieldView& v) { return v.field.rows; })
        .def_property_readonly("enabled", [](const FieldView& v) { return v.field.enabled; })
        .def_property_readonly("visible", [](const FieldView& v) { return v.field.visible; })
        .def_property_readonly("changed", [](const FieldView& v) { return v.field.changed; })
        .def_property_readonly("max_chars", [](const FieldView& v) { return v.field.maxChars; })
        .def_property_readonly(
            "range",
            [](const FieldView& v) { return std::make_pair(v.field.rangeMin, v.field.rangeMax); })
        .def_property_readonly(
            "rect",
            [](const FieldView& v) {
                // The stored box is in dialog units and is converted to pixels on each read, so
                // these numbers match the page's picture and not the dialog template.
                const gfx::Rect r = pages::dialogToPixels(v.field.box);
                return std::make_tuple(r.left, r.top, r.width(), r.height());
            },
            "(x, y, width, height) in pixels on the page.")
        .def("__repr__", [](const FieldView& v) {
            // Reads as "<korvex.PageField Caption edit>"; a field without a name shows "-" in its
            // place, and a caption is added in quotes only when there is one.
            std::string text = "<korvex.PageField " + (v.name.empty() ? "-" : v.name) + " " +
                               kindName(v.field.kind);
            if (!v.field.caption.empty()) text += " '" + v.field.caption + "'";
            return text + ">";
        });
}

// Except for the plain index, each member reaches its page through get() and so raises
// RuntimeError after the frame is gone. The editing methods share one pattern: find the page, turn
// the key into an id, then act inside reportingErrors(). A wrong key therefore raises KeyError
// before anything is changed.
void bindPage(py::module_& m) {
    py::class_<PageHandle>(
        m, "PropertyPage",
        "A page of a korvex.PropertyFrame. Fields are named as in field_names (\"Caption\", "
        "\"Font\" ...); enter_text, set_check, select, edit_cell and click work them as a user "
        "does and return False (changing nothing) for a hidden or disabled field.")
        .def_property_readonly("caption", [](const PageHandle& p) { return p.get().caption(); })
        .def_property_readonly("class_name",
                               [](const PageHandle& p) { return p.get().className(); })
        .def_property_readonly("prog_id",
                               [](const PageHandle& p) -> py::object {
                                   // The program id comes from the page table, looked up by class
                                   // name. A page whose class is not in that table gives None.
                                   const pages::PageClass* c =
                                       pages::findPageClass(p.get().className());
                                   if (c == nullptr) return py::none();
                                   return py::str(std::string(c->progId));
                               })
        .def_property_readonly("index", [](const PageHandle& p) { return p.index; })
        .def_property_readonly(
            "active", [](const PageHandle& p) { return p.get().isActive(); },
            "Whether the page has been shown (and loaded).")
        .def_property_readonly("dirty", [](const PageHandle& p) { return p.get().isDirty(); })
        .def_property_readonly("help_context",
                               [](const PageHandle& p) { return p.get().helpContext(); })
        .def_property_readonly(
            "focused",
            [](const PageHandle& p) -> py::object {
                // A field that has the focus but no name also gives None, so None does not prove
                // that nothing is focused.
                const std::string_view name = resources::dialogItemName(p.get().focusedField());
                if (name.empty()) return py::none();
                return py::str(std::string(name));
            },
            "The name of the field with the focus, or None.")
        .def_property_readonly(
            "fields", [](const PageHandle& p) { return fieldViews(p.get()); },
            "Every field, statics included, in dialog order.")
        .def_property_readonly("field_names",
                               [](const PageHandle& p) {
                                   // Keeps dialog order and leaves out fields without a name, so
                                   // positions in this list do not match positions in fields.
                                   std::vector<std::string> names;
                                   for (const PageField& f : p.get().fields()) {
                                       const std::string_view n = resources::dialogItemName(f.id);
                                       if (!n.empty()) names.emplace_back(n);
                                   }
                                   return names;
                               })
        .def(
            "field",
            [](const PageHandle& p, py::handle key) {
                // fieldId() checks the key and raises KeyError, so viewOf() is given only an id
                // the page has.
                return viewOf(p.get(), fieldId(p.get(), key));
            },
            py::arg("name"), "The field of that name (or item id); KeyError when absent.")
        .def("__getitem__", [](const PageHandle& p,
                               py::handle key) { return viewOf(p.get(), fieldId(p.get(), key)); })
        .def(
            "enter_text",
            [](PageHandle& p, py::handle key, const std::string& text) {
                PropertyPage& page = p.get();
                const int id = fieldId(page, key);
                return reportingErrors([&] { return page.enterText(id, text); });
            },
            py::arg("name"), py::arg("text"), "Types text into an edit (cut at its limit).")
        .def(
            "set_check",
            [](PageHandle& p, py::handle key, bool checked) {
                PropertyPage& page = p.get();
                const int id = fieldId(page, key);
                return reportingErrors([&] { return page.setCheck(id, checked); });
            },
            py::arg("name"), py::arg("checked"))
        .def(
            "select",
            [](PageHandle& p, py::handle key, py::handle entry) {
                PropertyPage& page = p.get();
                const int id = fieldId(page, key);
                // Stays -1 until a text matches, which is how the test below recognises an unknown
                // entry.
                int index = -1;
                if (py::isinstance<py::str>(entry)) {
                    const std::string text = entry.cast<std::string>();
                    // A reference, not a copy: it is read only before select() is called, because
                    // selecting may change the page's fields.
                    const std::vector<std::string>& entries = page.field(id).entries;
                    // Texts are compared exactly, and the loop runs to the end, so the last of
                    // several equal entries is taken: for "A", "B", "A" the text "A" gives index
                    // 2. A script that means the first one passes its index.
                    for (std::size_t i = 0; i < entries.size(); ++i)
                        if (entries[i] == text) index = static_cast<int>(i);
                    if (index < 0)
                        throw py::value_error("no entry \"" + text + "\" in " +
                                              py::repr(key).cast<std::string>());
                } else {
                    // An integer goes to select() as it is, and a value that is not an integer
                    // raises from the cast.
                    index = entry.cast<int>();
                }
                return reportingErrors([&] { return page.select(id, index); });
            },
            py::arg("name"), py::arg("entry"), "Selects a list entry by its index or its text.")
        .def(
            "edit_cell",
            [](PageHandle& p, py::handle key, int row, const std::string& text) {
                PropertyPage& page = p.get();
                const int id = fieldId(page, key);
                return reportingErrors([&] { return page.editCell(id, row, text); });
            },
            py::arg("name"), py::arg("row"), py::arg("text"),
            "Edits a list view row's first column in place.")
        .def(
            "click",
            [](PageHandle& p, py::handle key) {
                PropertyPage& page = p.get();
                const int id = fieldId(page, key);
                // May run the script's choose_color or choose_font callable before it returns, so
                // script code can run in the middle of this call.
                return reportingErrors([&] { return page.click(id); });
            },
            py::arg("name"),
            "Clicks a button: a colour or font button asks the frame's choose_color or "
            "choose_font.")
        .def(
            "help", [](PageHandle& p) { return p.get().help(); },
            "Opens the page's help topic; False when it has none.")
        .def(
            "render", [](const PageHandle& p) { return pngBytes(pages::renderPage(p.get())); },
            "PNG bytes of the page alone.")
        .def("render_array",
             [](const PageHandle& p) { return rgbArray(pages::renderPage(p.get())); })
        .def("__repr__", [](const PageHandle& p) {
            // Goes through get() for the caption, so printing a page after its frame is gone
            // raises, whereas the frame's own text form copes with that state.
            return "<korvex.PropertyPage " + std::to_string(p.index) + " '" + p.get().caption() +
                   "' " + p.get().className() + ">";
        });
}

// Held by shared_ptr because pages are handed out with a share of the frame handle: the lambdas
// that make a PageHandle take the shared_ptr, not a plain reference. A page the script keeps
// therefore keeps its frame handle too.
void bindFrame(py::module_& m) {
    py::class_<FrameHandle, std::shared_ptr<FrameHandle>>(
        m, "PropertyFrame",
        "The property frame of one or more controls in one korvex.Container, as "
        "ShowPropertyPages opens it: the first control's caption and pages (or the pages "
        "given), shown for all of them. Pages are activated when shown; apply() applies every "
        "modified page and stops at the first that fails (its message is in messages); ok() "
        "applies and closes; cancel() closes. The colour and font dialogs answer through "
        "choose_color and choose_font (None: cancelled).")
        .def(py::init([](py::handle controls, std::optional<std::vector<std::string>> pages) {
                 return openFrame(controls, std::move(pages));
             }),
             py::arg("controls"), py::arg("pages") = py::none())
        .def_property_readonly("caption", [](const FrameHandle& f) { return f.get().caption(); })
        .def_property_readonly("pages",
                               [](const std::shared_ptr<FrameHandle>& f) { return pageList(f); })
        .def("__len__", [](const FrameHandle& f) { return f.get().pageCount(); })
        .def(
            "__getitem__",
            [](const std::shared_ptr<FrameHandle>& f, py::handle key) {
                // A string is compared with the tab captions exactly, and the first match wins;
                // anything else is taken as an index.
                const PropertyFrame& frame = f->get();
                if (py::isinstance<py::str>(key)) {
                    const std::string caption = key.cast<std::string>();
                    for (std::size_t i = 0; i < frame.pageCount(); ++i)
                        if (frame.page(i).caption() == caption) return PageHandle{f, i};
                    throw py::key_error("no page \"" + caption + "\"");
                }
                long index = key.cast<long>();
                const auto count = static_cast<long>(frame.pageCount());
                // Negative indices count from the end, as in a Python list: with 3 pages, -1
                // becomes 2, while -4 becomes -1 and is refused.
                if (index < 0) index += count;
                // IndexError matters beyond the message: the class defines no __iter__, so
                // Python's for loop asks for 0, 1, 2 and so on and stops at this exception.
                // Another type would make such a loop fail at its end.
                if (index < 0 || index >= count) throw py::index_error("no such page");
                return PageHandle{f, static_cast<std::size_t>(index)};
            },
            "A page by index or by its tab caption.")
        .def_property_readonly("missing_pages",
                               [](const FrameHandle& f) { return f.get().missingPages(); })
        .def_property(
            "active", [](const FrameHandle& f) { return f.get().activePage(); },
            [](FrameHandle& f, std::size_t index) {
                // Checked before the page is activated, so a wrong index leaves the shown page as
                // it is. The parameter is unsigned, so pybind11 refuses a negative number with
                // TypeError, unlike __getitem__, which counts it from the end.
                if (index >= f.get().pageCount()) throw py::index_error("no such page");
                f.get().activatePage(index);
            },
            "The index of the page shown; setting it shows (and first activates) that page.")
        .def_property_readonly("active_page",
                               [](const std::shared_ptr<FrameHandle>& f) {
                                   // The handle is tied to the index active now. It does not
                                   // follow the frame when another page is shown later.
                                   return PageHandle{f, f->get().activePage()};
                               })
        .def_property_readonly(
            "can_apply", [](const FrameHandle& f) { return f.get().canApply(); },
            "Whether Apply is enabled: some page is modified.")
        .def("apply", [](FrameHandle& f) { return f.get().apply(); })
        .def("ok", [](FrameHandle& f) { return f.get().ok(); })
        .def("cancel", [](FrameHandle& f) { f.get().cancel(); })
        .def_property_readonly(
            "closed",
            [](const FrameHandle& f) { return f.frame == nullptr || f.frame->isClosed(); })
        .def_property_readonly(
            "messages", [](const FrameHandle& f) { return messageList(f.get()); },
            "The message boxes shown so far: dicts of text, caption and "
            "help_context.")
        .def_property(
            "choose_color", [](const FrameHandle& f) { return f.colorAnswer; },
            [](FrameHandle& f, py::object answer) {
                // Installed first and remembered second: if the frame is gone or the object is not
                // callable, this line raises and choose_color still returns the earlier answer.
                setColorAnswer(f.get(), answer);
                f.colorAnswer = std::move(answer);
            },
            "callable(initial 0x00bbggrr) -> colour or None: the colour dialog's answer.")
        .def_property(
            "choose_font", [](const FrameHandle& f) { return f.fontAnswer; },
            [](FrameHandle& f, py::object answer) {
                // The same order as for the colour answer, so the property and the function the
                // frame calls stay in step when the new answer is refused.
                setFontAnswer(f.get(), answer);
                f.fontAnswer = std::move(answer);
            },
            "callable(dict of name, size, height, weight, italic, underline, strikeout, "
            "charset, color) -> dict of the keys it changes, or None: the font dialog's answer.")
        .def(
            "render", [](const FrameHandle& f) { return pngBytes(pages::renderFrame(f.get())); },
            "PNG bytes of the frame: tabs, the active page and the buttons.")
        .def("render_array",
             [](const FrameHandle& f) { return rgbArray(pages::renderFrame(f.get())); })
        .def("__enter__", [](py::object self) { return self; })
        .def("__exit__",
             [](FrameHandle& f, py::args) {
                 // Leaves a frame that is already closed alone, so an ok() inside the with block
                 // is not followed by a cancel(). It returns None, so an exception from the block
                 // goes on to the caller.
                 if (f.frame != nullptr && !f.frame->isClosed()) f.frame->cancel();
             })
        .def("__repr__", [](const FrameHandle& f) {
            // Tests the pointer itself, since get() would raise while a debugger or the prompt is
            // printing the object. An owned frame closed by ok() still has its pointer and shows
            // its caption and page count.
            if (f.frame == nullptr) return std::string("<korvex.PropertyFrame closed>");
            return "<korvex.PropertyFrame '" + f.frame->caption() + "' " +
                   std::to_string(f.frame->pageCount()) + " pages>";
        });
}

// Container.set_property_frame_handler: ShowPropertyPages opens the modal frame and hands it
// to the handler, which plays the user's part; the frame closes when the handler returns.
void bindFrameHandler(py::module_& m) {
    // Container must be registered already, or this lookup raises while the module loads; the
    // module therefore calls bindContainer() before bindPages().
    py::object containerClass = m.attr("Container");
    containerClass.attr("set_property_frame_handler") = py::cpp_function(
        [](ContainerObject& self, py::object handler) {
            // A plain pointer, because the handler below captures it and is stored in this
            // session's own container. A shared_ptr in that place would let the session keep
            // itself alive.
            ContainerSession* session = self.session.get();
            if (!handler.is_none() && !PyCallable_Check(handler.ptr()))
                throw py::type_error("the handler is a callable (or None)");
            // Handled before the window is made, so removing a handler creates nothing. An empty
            // function replaces the old handler, which also drops the reference to the Python
            // callable.
            if (handler.is_none()) {
                session->container().setPropertyFrameHandler({});
                return;
            }
            // A frame is modal to the container's form: a hidden window of its own stands in
            // for it when the host has none.
            if (session->container().safeOwnerWindow() == window::kNoWindow) {
                // Made only when the container has no owner window, so setting a second handler
                // uses the window of the first.
                window::WindowCreation form;
                form.className = "KorvexForm";
                form.style = window::WS_POPUP;
                session->container().setSafeOwnerWindow(
                    session->desktop().createWindow(form).handle());
            }
            session->container().setPropertyFrameHandler(
                [session, handler](const host::PropertyFrameRequest& request) {
                    // A control fires this from C++, so the interpreter lock is taken before the
                    // callable is used and held until the frame has run.
                    py::gil_scoped_acquire gil;
                    return pages::runPropertyFrame(
                        request, session->container(), {}, [&](PropertyFrame& frame) {
                            // A new handle for each frame, borrowing it: owned and session stay
                            // empty, so dropping the handle does not destroy the frame.
                            auto handle = std::make_shared<FrameHandle>();
                            handle->frame = &frame;
                            try {
                                handler(handle);
                            } catch (...) {
                                // The script may have stored the handle, and the frame does not
                                // outlive this call. Clearing the pointer on this path as well
                                // makes later use raise RuntimeError; the handler's exception then
                                // goes on unchanged.
                                handle->frame = nullptr;
                                throw;
                            }
                            // The normal end of the handler: the same clearing as after an
                            // exception, needed before runPropertyFrame() gets control back and
                            // finishes with the frame.
                            handle->frame = nullptr;
                        });
                });
        },
        py::is_method(containerClass), py::arg("handler"),
        "set_property_frame_handler(handler): a control's ShowPropertyPages opens its modal "
        "property frame and calls handler(frame) with it (a korvex.PropertyFrame that closes "
        "when the handler returns). None removes the handler.");
}

} // namespace

// Fields are registered before pages and pages before frames, so pybind11 already knows the
// returned classes when it writes each method's signature. The frame handler comes last and
// extends the Container class, which must exist by then.
void bindPages(py::module_& m) {
    bindField(m);
    bindPage(m);
    bindFrame(m);
    bindFrameHandler(m);

    m.def(
        "render_page",
        [](py::handle control, std::size_t index) {
            // Keeps the session, and with it the container passed below by pointer, alive until
            // the picture has been drawn.
            std::shared_ptr<ContainerSession> session;
            // Goes through the same checks as opening a frame, so a control that has left its
            // container is refused. A sequence is accepted too, but only its first control is
            // drawn.
            const auto selected = selectedControls(control, session);
            std::optional<gfx::Bitmap> picture = reportingErrors([&] {
                return pages::renderControlPage(*selected.front(), index, &session->container());
            });
            // An empty result means the index names no page. It becomes IndexError, while an
            // automation error during drawing has already left as RuntimeError.
            if (!picture) throw py::index_error("the control has no page " + std::to_string(index));
            return pngBytes(*picture);
        },
        py::arg("control"), py::arg("index"),
        "PNG bytes of the control's property frame with page `index` (0 = the first tab) shown.");
}

} // namespace korvex::python
