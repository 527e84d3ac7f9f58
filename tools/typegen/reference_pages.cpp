#include "reference_pages.h"

#include "member_descriptions.h"

#include "write_file.h"

#include "blocks/general_block.h"
#include "core/automation/safearray.h"
#include "core/control/control_base.h"
#include "core/control/offscreen_render.h"
#include "core/control/property_path.h"
#include "core/gfx/png.h"
#include "core/host/headless_container.h"
#include "core/registry/class_table.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>

namespace korvex::typegen {

using namespace automation;

namespace {

// One pictured state: property paths with their values (as a late-bound caller gives them,
// as text), then an optional step with data.
struct State {
    std::string caption;
    std::vector<std::pair<std::string, std::string>> settings;
    std::function<void(Dispatch&)> data;
};

std::vector<float> wave(int n, double cycles, double amplitude, double phase = 0) {
    std::vector<float> y(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        y[static_cast<std::size_t>(i)] =
            static_cast<float>(amplitude * std::sin(2 * M_PI * cycles * i / n + phase));
    return y;
}

void plot(Dispatch& chart, short index, const std::vector<float>& y, bool withX) {
    const std::int32_t n = static_cast<std::int32_t>(y.size());
    if (withX) {
        std::vector<float> x(y.size());
        for (std::size_t i = 0; i < x.size(); ++i)
            x[i] = static_cast<float>(10.0 * i / (x.size() - 1));
        chart.call("UpdatePlot", index, n, SafeArray::ofFloats(x), SafeArray::ofFloats(y));
    } else {
        chart.call("UpdatePlot", index, n, SafeArray::ofFloats(y));
    }
}

// The states pictured for each class; a class not listed gets its default look only.
const std::map<std::string, std::vector<State>>& pictureStates() {
    static const std::map<std::string, std::vector<State>> states = {
        {"Led",
         {{"off", {}, {}},
          {"on", {{"Value", "True"}}, {}},
          {"rectangle, on", {{"Style", "1"}, {"ColorOn", "65280"}, {"Value", "True"}}, {}}}},
        {"ToggleSwitch",
         {{"off", {}, {}},
          {"on", {{"Value", "True"}}, {}},
          {"style 1, on", {{"Style", "1"}, {"Value", "True"}}, {}}}},
        {"Knob",
         {{"default", {}, {}},
          {"value 3", {{"Pointer.Value", "3"}}, {}},
          {"value 8, face colour", {{"Pointer.Value", "8"}, {"FaceColor", "12632256"}}, {}}}},
        {"AnalogMeter",
         {{"default", {}, {}},
          {"value 6", {{"Pointer(0).Value", "6"}}, {}},
          {"in the high alarm zone",
           {{"CircularScale.HighAlarmValue", "7"}, {"Pointer(0).Value", "9"}},
           {}}}},
        {"BarMeter",
         {{"default", {}, {}},
          {"value 4", {{"Pointer(0).Value", "4"}}, {}},
          {"in the high alarm zone",
           {{"LinearScale.HighAlarmValue", "7"}, {"Pointer(0).Value", "9"}},
           {}}}},
        {"Slider",
         {{"default", {}, {}},
          {"value 3", {{"Pointer.Value", "3"}}, {}},
          {"value 9, inverted", {{"LinearScale.Inverted", "True"}, {"Pointer.Value", "9"}}, {}}}},
        {"DVM",
         {{"default", {}, {}},
          {"12.345 V", {{"Resolution", "3"}, {"Unit", "V"}, {"Value", "12.345"}}, {}},
          {"high alarm",
           {{"HighAlarmValue", "10"}, {"AlarmOptions", "1"}, {"Value", "11.5"}},
           {}}}},
        {"ThreeDframe",
         {{"default", {}, {}},
          {"caption", {{"Caption", "Inputs"}}, {}},
          {"caption at the bottom", {{"Caption", "Outputs"}, {"CaptionPosition", "1"}}, {}}}},
        {"Graph",
         {{"empty", {}, {}},
          {"one plot",
           {{"XAxis.LinearScale.MaxValue", "10"}, {"Plot(0).Visible", "True"}},
           [](Dispatch& g) { plot(g, 0, wave(200, 2, 8), true); }},
          {"two plots, grid",
           {{"XAxis.LinearScale.MaxValue", "10"},
            {"XAxis.ShowMajorGrid", "True"},
            {"Plot(0).Visible", "True"},
            {"Plot(1).Visible", "True"},
            {"Plot(1).Color", "16711680"}},
           [](Dispatch& g) {
               plot(g, 0, wave(200, 2, 8), true);
               plot(g, 1, wave(200, 3, 4, 1), true);
           }}}},
        {"Scope",
         {{"empty", {}, {}},
          {"a sweep",
           {{"Plot(0).Visible", "True"}},
           [](Dispatch& s) { plot(s, 0, wave(100, 2, 8), false); }},
          {"two traces",
           {{"Plot(0).Visible", "True"},
            {"Plot(1).Visible", "True"},
            {"Plot(1).Color", "16711680"}},
           [](Dispatch& s) {
               plot(s, 0, wave(100, 2, 8), false);
               plot(s, 1, wave(100, 1, 5, 1), false);
           }}}},
        {"StripChart",
         {{"empty", {}, {}},
          {"scrolling data",
           {{"XSpacing", "0.01"}, {"Plot(0).Visible", "True"}},
           [](Dispatch& s) {
               // Point by point, as a live source sends them; DrawPlots takes each in.
               for (float v : wave(150, 1.5, 8)) {
                   s.call("UpdatePlot", short{0}, std::int32_t{1}, SafeArray::ofFloats({&v, 1}));
                   s.call("DrawPlots");
               }
           }}}},
    };
    return states;
}

std::string slug(const std::string& text) {
    std::string out;
    for (char ch : text) {
        if (std::isalnum(static_cast<unsigned char>(ch)))
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        else if (!out.empty() && out.back() != '-')
            out += '-';
    }
    while (!out.empty() && out.back() == '-')
        out.pop_back();
    return out;
}

std::string cell(const std::string& text) {
    std::string out;
    for (char ch : text) {
        if (ch == '|')
            out += "\\|";
        else if (ch == '\n')
            out += "<br>";
        else if (ch == '<')
            out += "&lt;";
        else if (ch == '>')
            out += "&gt;";
        else if (ch != '\r')
            out += ch;
    }
    return out;
}

std::string kindText(const MemberInfo& m) {
    switch (m.kind) {
    case MemberKind::Property:
        return "property";
    case MemberKind::PropertyGet:
        return "read-only property";
    case MemberKind::PropertyPut:
        return "write-only property";
    case MemberKind::Method:
        return "method";
    }
    return "";
}

std::string typeText(const TypeDesc& t, const ClassModel& c, DispId id) {
    auto it = c.objectClass.find(id);
    if (it != c.objectClass.end()) return "[" + it->second + "](" + it->second + ".md)";
    std::string code = "`";
    code.append(t.idlName()).append("`");
    return code;
}

std::string paramList(const std::vector<ParamInfo>& params) {
    std::string s;
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (i) s += ", ";
        s += params[i].type.idlName() + " " + params[i].name;
        if (params[i].optional) s += " (optional)";
    }
    return s;
}

struct Picture {
    std::string caption;
    std::string file;
};

// Renders each state of a control to <directory>/images; throws when a state's step fails.
std::vector<Picture> renderPictures(const ClassModel& c, const std::string& directory) {
    std::vector<State> list;
    auto it = pictureStates().find(c.name);
    if (it != pictureStates().end())
        list = it->second;
    else // a signal block: the same small picture whatever its state
        list = {{"picture", {}, {}}};
    std::vector<Picture> pictures;
    for (const State& state : list) {
        host::HeadlessContainer container;
        Ref<control::ControlBase> control = registry::ClassTable::instance().create(c.progId);
        std::shared_ptr<host::Site> site = container.createSite(c.name + "1");
        control->setSite(site);
        control->resetState();
        for (const auto& [path, value] : state.settings) {
            InvokeResult r = control::putPropertyPath(*control, path, Variant(value));
            if (!r.ok())
                throw std::runtime_error(c.name + " picture \"" + state.caption + "\": " + path +
                                         "=" + value + " failed: " + r.description);
        }
        if (state.data) state.data(*control);
        const gfx::Bitmap bitmap = control::renderControl(*control, control->extent());
        const std::string file = "images/" + slug(c.name) + "-" + slug(state.caption) + ".png";
        const std::vector<std::uint8_t> png = gfx::encodePng(bitmap);
        writeFileIfChanged(directory + "/" + file, std::string(png.begin(), png.end()));
        pictures.push_back({state.caption, file});
    }
    return pictures;
}

// The type library's help string, else the description table's words.
std::string helpOf(const ClassModel& c, std::string_view member, const std::string& help) {
    return help.empty() ? std::string(memberDescription(c.name, member)) : help;
}

void writeMembers(std::ostringstream& out, const ClassModel& c) {
    out << "## Members\n\n| DISPID | Name | Kind | Type | Parameters | Help |\n"
           "|---:|---|---|---|---|---|\n";
    for (const MemberInfo& m : c.dispatch->members())
        out << "| " << m.dispid << " | `" << m.typeLibraryName() << "`"
            << (m.hidden ? " (hidden)" : "") << " | " << kindText(m)
            << (m.bindable ? ", bindable" : "") << " | " << typeText(m.type, c, m.dispid) << " | "
            << cell(paramList(m.params)) << " | " << cell(helpOf(c, m.typeLibraryName(), m.help))
            << " |\n";
    out << "\n";
}

void writeEvents(std::ostringstream& out, const ClassModel& c) {
    if (!c.events) return;
    out << "## Events (`" << c.events->name()
        << "`)\n\n| DISPID | Event | Parameters | Help |\n"
           "|---:|---|---|---|\n";
    for (const EventInfo& e : c.events->events())
        out << "| " << e.dispid << " | `" << e.name << "` | " << cell(paramList(e.params)) << " | "
            << cell(helpOf(c, e.name, e.help)) << " |\n";
    out << "\n";
}

// A general block's inputs (with their slots), outputs and events, in the words of its own table.
void writePorts(std::ostringstream& out, const ClassModel& c) {
    if (!c.control) return;
    Ref<control::ControlBase> control = registry::ClassTable::instance().create(c.progId);
    const auto* block = dynamic_cast<const blocks::GeneralBlockControl*>(control.get());
    if (block == nullptr) return;
    out << "## Inputs and outputs\n\n"
           "| Slot | Name | Kind | Type | What it carries, what triggers it |\n"
           "|---:|---|---|---|---|\n";
    for (const blocks::BlockPort& port : block->ports()) {
        std::string slot, name, kind, type;
        if (port.kind == blocks::PortKind::Event) {
            const EventInfo* e = c.events ? c.events->find(port.dispid) : nullptr;
            if (e == nullptr) continue;
            name = e->name;
            kind = "event";
            type = paramList(e->params);
        } else {
            const MemberInfo* m = c.dispatch->find(port.dispid);
            if (m == nullptr) continue;
            name = m->typeLibraryName();
            type = "`" + m->type.idlName() + "`";
            if (port.kind == blocks::PortKind::Input) {
                slot = std::to_string(block->block().slotOf(port.dispid));
                kind = "input";
            } else {
                kind = "output";
            }
        }
        out << "| " << slot << " | `" << name << "` | " << kind << " | " << cell(type) << " | "
            << cell(std::string(port.what)) << " |\n";
    }
    out << "\n";
}

void writeUsage(std::ostringstream& out, const ClassModel& c) {
    if (!c.control) return;
    out << "## Use\n\n```cpp\n#include <korvex/korvex.h>\n\nkorvex::" << c.name << " control;"
        << "  // korvex::" << c.name << "(container, \"" << c.name << "1\")\n```\n\n"
        << "```python\ncontrol = container.create(\"" << c.progId << "\", name=\"" << c.name
        << "1\")\n```\n\n";
}

} // namespace

void writeReferencePages(const TypeModel& model, const std::string& directory,
                         const std::string& galleryPath) {
    std::ostringstream gallery;
    gallery << "# Gallery\n\nEvery control in a few states, drawn by the library itself (the "
               "pictures of the\n[reference](reference/README.md), regenerated with the "
               "`reference` target).\n\n";
    std::filesystem::create_directories(directory + "/images");
    std::ostringstream index;
    index << "# Reference\n\nGenerated from the type library " << TypeLibrary::kName << " "
          << TypeLibrary::kMajorVersion << "." << TypeLibrary::kMinorVersion
          << " by `korvex-typegen`; do not edit (rebuild the `reference` target).\n"
             "The same tables drive the C++ wrappers (`<korvex/korvex.h>`), the Python stubs and "
             "the late-bound interface.\n\n## Controls\n\n| Class | ProgID | |\n|---|---|---|\n";
    for (const ClassModel& c : model.controls)
        index << "| [" << c.name << "](" << c.name << ".md) | `" << c.progId << "` | "
              << cell(c.help) << " |\n";
    index << "\n## Sub-objects\n\n| Class | Interface | Reached through |\n|---|---|---|\n";
    for (const ClassModel& c : model.subObjects) {
        std::string from;
        for (const std::string& f : c.reachedFrom)
            from += (from.empty() ? "" : ", ") + f;
        index << "| [" << c.name << "](" << c.name << ".md) | `" << c.dispatch->name() << "` | "
              << from << " |\n";
    }
    index << "\n## Enumerations\n\n";
    for (const auto& [name, e] : model.library->enumerations()) {
        index << "### " << name << "\n\n"
              << cell(e.help) << "\n\n| Constant | Value | |\n|---|---:|---|\n";
        for (const EnumConstant& k : e.constants)
            index << "| `" << k.name << "` | " << k.value << " | " << cell(k.help) << " |\n";
        index << "\n";
    }
    index << "## Analysis functions\n\n";
    for (const auto& [name, module] : model.library->modules()) {
        index << "Module `" << name << "` (`" << module.dllName << "`): " << cell(module.help)
              << "\n\n| Function | Result | Parameters | Help |\n|---|---|---|---|\n";
        for (const ModuleFunction& f : module.functions)
            index << "| `" << f.name << "` | `" << f.result.idlName() << "` | "
                  << cell(paramList(f.params)) << " | " << cell(f.help) << " |\n";
        index << "\n";
    }
    writeFileIfChanged(directory + "/README.md", index.str());

    for (const ClassModel* c : model.all()) {
        std::ostringstream page;
        page << "# " << c->name << "\n\n" << cell(c->help) << "\n\n";
        if (c->control)
            page << "ProgID `" << c->progId << "`, class `" << c->className
                 << "`, dispatch interface `" << c->dispatch->name() << "`.\n\n";
        else {
            page << "Sub-object, dispatch interface `" << c->dispatch->name() << "`";
            if (!c->reachedFrom.empty()) {
                page << "; reached through ";
                for (std::size_t i = 0; i < c->reachedFrom.size(); ++i) {
                    const std::string& f = c->reachedFrom[i];
                    const std::string owner = f.substr(0, f.find('.'));
                    page << (i ? ", " : "") << "[" << f << "](" << owner << ".md)";
                }
            }
            page << ".\n\n";
        }
        if (c->control) {
            const std::vector<Picture> pictures = renderPictures(*c, directory);
            gallery << "## [" << c->name << "](reference/" << c->name << ".md)\n\n"
                    << cell(c->help) << " (`" << c->progId << "`)\n\n";
            for (const Picture& p : pictures)
                gallery << "![" << c->name << ", " << cell(p.caption) << "](reference/" << p.file
                        << " \"" << cell(p.caption) << "\") ";
            gallery << "\n\n";
            page << "| ";
            for (const Picture& p : pictures)
                page << cell(p.caption) << " | ";
            page << "\n|";
            for (std::size_t i = 0; i < pictures.size(); ++i)
                page << "---|";
            page << "\n| ";
            for (const Picture& p : pictures)
                page << "![" << cell(p.caption) << "](" << p.file << ") | ";
            page << "\n\n";
        }
        writeUsage(page, *c);
        writePorts(page, *c);
        writeMembers(page, *c);
        writeEvents(page, *c);
        writeFileIfChanged(directory + "/" + c->name + ".md", page.str());
    }
    if (!galleryPath.empty()) writeFileIfChanged(galleryPath, gallery.str());
}

} // namespace korvex::typegen
