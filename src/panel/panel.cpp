/*
 * Builds a live panel from a JSON document and gives access to its controls by name. The text is
 * parsed, then a Builder creates the controls, resolves the wires between them and last the
 * sources, each step relying on the indices and wires left by the one before. The Builder gathers
 * problems instead of stopping at the first, and fromJson throws them together, so a caller gets
 * either a complete panel with its runner or the list of problems. After that, properties are read
 * and written through "Name.Property" paths, and render draws the visible controls into a bitmap
 * through temporary windows.
 */
#include "panel/panel.h"

#include "core/automation/convert.h"
#include "core/control/block_control.h"
#include "core/control/control_base.h"
#include "core/control/property_path.h"
#include "core/control/system_messages.h"
#include "core/gfx/system_colors.h"
#include "core/host/headless_container.h"
#include "core/persist/json_reader.h"
#include "core/persist/persist_error.h"
#include "core/persist/stored_value.h"
#include "core/registry/class_table.h"
#include "core/window/desktop.h"
#include "core/window/window.h"
#include "panel/reset_properties.h"
#include "panel/sample_file.h"
#include "panel/wire_graph.h"

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace korvex::panel {

using namespace automation;

namespace {

// Bit of a class's miscStatus. A control whose class has it set does not count towards the drawn
// pixels and gets no window in render.
constexpr std::uint32_t kMiscInvisibleAtRuntime = 0x400;

// Makes a one-line reason from a failed call: the result's own description if it has one,
// otherwise the system text for the code. Trailing newlines and spaces go first and inner newlines
// become spaces, so "Bad value.\nTry again\n" with code 0x80020005 gives "refused (0x80020005):
// Bad value. Try again".
std::string failureText(const InvokeResult& result) {
    if (result.hr == DISP_E_UNKNOWNNAME || result.hr == DISP_E_MEMBERNOTFOUND)
        return "unknown member";
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(result.hr));
    std::string text = result.description.empty()
                           ? std::string(control::systemMessageTextOrUnknown(result.hr))
                           : result.description;
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    for (char& c : text)
        if (c == '\n') c = ' ';
    return "refused (" + std::string(code) + "): " + text;
}

std::string readWholeFile(const std::filesystem::path& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) throw PanelError("", "cannot read \"" + path.string() + "\": " + ec.message());
    // The size is checked before the buffer is allocated, so an oversized file costs no memory. A
    // file that has become shorter by the time it is read fails the read below and is reported as
    // unreadable.
    if (size > DocumentLimits::kMaxBytes)
        throw PanelError("", "\"" + path.string() + "\" is larger than a panel document may be");
    std::ifstream in(path, std::ios::binary);
    std::string text(static_cast<std::size_t>(size), '\0');
    if (!in || !in.read(text.data(), static_cast<std::streamsize>(text.size())))
        throw PanelError("", "cannot read \"" + path.string() + "\"");
    return text;
}

} // namespace

// Works on a Panel still under construction. Its methods record problems and carry on, so partly
// resolved data may stay in the panel; that is acceptable only because fromJson throws whenever
// `problems` is not empty.
struct Panel::Builder {
    Panel& panel;
    const std::filesystem::path& folder;
    std::vector<Problem> problems;

    void problem(std::string path, std::string message) {
        problems.push_back({std::move(path), std::move(message)});
    }

    // Adds one PanelControl for each document entry, even when the ProgID is unknown, so that an
    // index means the same control in document_.controls, controls_ and nameIndex_. Wires and
    // sources refer to controls by that index, and an entry without a live control has a null
    // `control`.
    void createControls(const SiteFactory& sites) {
        const registry::ClassTable& table = registry::ClassTable::instance();
        ResetProperties reset;
        long long drawnPixels = 0;
        bool overBudget = false;
        for (std::size_t i = 0; i < panel.document_.controls.size(); ++i) {
            const ControlEntry& e = panel.document_.controls[i];
            const std::string path = "/controls/" + std::to_string(i);
            PanelControl pc;
            pc.name = e.name;
            pc.rect = e.rect;
            pc.tabIndex = e.tabIndex;
            pc.settings = e.settings;
            panel.nameIndex_.emplace(lowerCase(e.name), i);
            const registry::ClassInfo* info = table.find(e.progId);
            if (info == nullptr) {
                problem(path + "/progId", "unknown ProgID \"" + e.progId + "\"");
                panel.controls_.push_back(std::move(pc));
                continue;
            }
            pc.progId = info->progId;
            pc.visibleAtRunTime = (info->miscStatus & kMiscInvisibleAtRuntime) == 0;
            if (pc.visibleAtRunTime) {
                // The width is widened before the multiplication, since 50000 x 50000 is already
                // more than a 32-bit int holds. The excess is reported once, at the control that
                // crosses the limit, not again for those after it.
                drawnPixels += static_cast<long long>(e.rect.width()) * e.rect.height();
                if (drawnPixels > DocumentLimits::kMaxDrawnPixels && !overBudget) {
                    overBudget = true;
                    problem(path + "/rect", "the controls drawn at run time come to more than " +
                                                std::to_string(DocumentLimits::kMaxDrawnPixels) +
                                                " pixels together with this one");
                }
            }
            pc.control = info->create();
            // Stays null for a control that is not a block; blockAt uses this to refuse it as the
            // end of a wire or as a source.
            pc.block = dynamic_cast<control::BlockControl*>(pc.control.get());
            // container_ exists only when no site factory was given, so exactly one of the two
            // supplies the site. The site is set before resetState, load and the property writes,
            // so that whatever these ask of the host finds it.
            pc.site = sites ? sites(e.name) : panel.container_->createSite(e.name);
            pc.control->setSite(pc.site);
            pc.control->resetState();
            if (e.properties.size() > 0) {
                // What the document leaves out keeps the value a fresh control stores.
                try {
                    const auto given = persist::readJson(
                        e.properties.toJson(), {.maxDepth = persist::StoreLimits::kMaxJsonDepth});
                    pc.control->load(
                        persist::PropertyBag::fromJson(reset.completed(*info, given).dump()));
                } catch (const persist::PersistError& err) {
                    problem(path + "/properties", err.what());
                } catch (const persist::JsonReadError& err) {
                    problem(path + "/properties", err.what());
                }
                // Unknown names are found by saving the control again and looking for each given
                // name in what it stores. This is done even after a failed load, so both kinds of
                // problem are reported together.
                persist::PropertyBag stored;
                pc.control->save(stored);
                for (const std::string& name : e.properties.names())
                    if (!stored.contains(name))
                        problem(path + "/properties/" + name,
                                "unknown stored property \"" + name + "\" of " + pc.progId);
            }
            // The document's rect is applied after the load and so replaces a size the stored
            // properties may have set. The settings come last, in document order, and thus
            // override stored properties; one that is refused is reported and the others are still
            // tried.
            pc.control->setExtent({e.rect.width(), e.rect.height()});
            for (const Setting& s : e.settings) {
                const InvokeResult r = control::putPropertyPath(*pc.control, s.path, s.value);
                if (!r.ok())
                    problem(path + "/set/" + s.path,
                            pc.progId + " " + s.path + ": " + failureText(r));
            }
            // Loading and setting up may have marked the control as changed. Clearing the flag
            // here makes Panel::modified tell only of changes made after the panel was built.
            pc.control->setModifiedFlag(false);
            panel.controls_.push_back(std::move(pc));
        }
    }

    // The control and block at an endpoint; problems reported at `path`.
    const PanelControl* blockAt(const Endpoint& e, const std::string& path, std::size_t* index) {
        // `*index` is written only on success, so callers must test the returned pointer first.
        // The pointer goes into controls_, which must not grow while wires and sources are being
        // resolved.
        const std::optional<std::size_t> i = panel.indexOf(e.control);
        if (!i) {
            problem(path, "no control named \"" + e.control + "\"");
            return nullptr;
        }
        const PanelControl& pc = panel.controls_[*i];
        if (!pc.control) return nullptr; // its ProgID was already reported
        if (pc.block == nullptr) {
            problem(path, "\"" + e.control + "\" (" + pc.progId + ") is not a block");
            return nullptr;
        }
        *index = *i;
        return &pc;
    }

    // The input property of a block: a writable member that maps to an input slot.
    std::optional<DispId> inputAt(const PanelControl& pc, const Endpoint& e,
                                  const std::string& path) {
        const MemberInfo* m = pc.control->interfaceInfo().find(e.member);
        if (m == nullptr) {
            problem(path, "unknown member \"" + e.member + "\" of " + pc.progId);
            return std::nullopt;
        }
        // slotOf gives 0 for a member that maps to no input slot. `pc.block` is used without a
        // test because the callers pass only what blockAt returned, which has a block.
        if (!m->writable() || !m->params.empty() || pc.block->block().slotOf(m->dispid) == 0) {
            problem(path, "\"" + endpointText(e) + "\" is not an input of " + pc.progId);
            return std::nullopt;
        }
        return m->dispid;
    }

    // Checks each wire on its own, keeps those that pass in panel.wires_, then looks for loops
    // among the kept ones. Refused wires are left out, so places in wires_ can differ from those
    // in the document; documentIndex leads back to the entry.
    void resolveWires() {
        // An input takes either one plain wire or several row wires with different row numbers,
        // not both. Rows 0 and 1 into one input are accepted; a second row 1, or a plain wire
        // beside them, is refused. Trigger wires are not entered here, so several may run the same
        // block.
        std::set<std::pair<std::size_t, DispId>> plainTargets;
        std::set<std::tuple<std::size_t, DispId, int>> rowTargets;
        std::set<std::pair<std::size_t, DispId>> rowInputs; // inputs fed by rows
        for (std::size_t i = 0; i < panel.document_.wires.size(); ++i) {
            const WireEntry& w = panel.document_.wires[i];
            const std::string path = "/wires/" + std::to_string(i);
            ResolvedWire r;
            r.documentIndex = i;
            r.transform = w.transform;
            r.scale = w.scale;
            r.row = w.row.value_or(-1);
            r.group = w.group.value_or(0);
            const PanelControl* src = blockAt(w.from, path + "/from", &r.from);
            const PanelControl* dst = blockAt(w.to, path + "/to", &r.to);
            // A bad source end does not stop the checks of the target end, and the reverse, so one
            // pass reports the problems of both ends of a wire.
            bool ok = src != nullptr && dst != nullptr;
            if (src != nullptr) {
                const EventInfo* ev = src->control->eventInfo().find(w.from.member);
                if (ev == nullptr) {
                    problem(path + "/from",
                            "unknown event \"" + w.from.member + "\" of " + src->progId);
                    ok = false;
                } else {
                    r.event = ev->dispid;
                    for (std::size_t p = 0; p < ev->params.size(); ++p)
                        if (equalsIgnoreCase(ev->params[p].name, "nGroup"))
                            r.groupArgument = static_cast<int>(p);
                    if (!w.arg.empty()) {
                        // `arg` names an event parameter, in any case, or gives its position
                        // counted from 0: "1" picks the second one. The test after the loop relies
                        // on r.argument starting out negative.
                        for (std::size_t p = 0; p < ev->params.size(); ++p)
                            if (equalsIgnoreCase(ev->params[p].name, w.arg) ||
                                w.arg == std::to_string(p))
                                r.argument = static_cast<int>(p);
                        if (r.argument < 0) {
                            problem(path + "/arg", "event " + w.from.member + " of " + src->progId +
                                                       " has no argument \"" + w.arg + "\"");
                            ok = false;
                        }
                    }
                }
                if (!w.value.empty()) {
                    const MemberInfo* m = src->control->interfaceInfo().find(w.value);
                    if (m == nullptr || !m->readable() || !m->params.empty()) {
                        problem(path + "/value", (m == nullptr ? "unknown member \"" : "\"") +
                                                     w.value +
                                                     (m == nullptr ? "\" of "
                                                                   : "\" is not a "
                                                                     "readable "
                                                                     "property of ") +
                                                     src->progId);
                        ok = false;
                    } else {
                        r.valueProperty = m->dispid;
                    }
                }
            }
            if (dst != nullptr) {
                const std::optional<DispId> input = inputAt(*dst, w.to, path + "/to");
                if (!input) {
                    ok = false;
                } else {
                    r.input = *input;
                    // A wire into the block's ControlIn runs the block and needs no value; a wire
                    // into another input carries data. The rules below differ by this flag.
                    r.trigger = *input == dst->block->block().layout().controlIn;
                }
            }
            // The checks from here on use both ends, so they need `src` and `dst` resolved. Each
            // one leaves the wire at its first problem.
            if (!ok) continue;
            if (!r.trigger && w.value.empty() && w.arg.empty()) {
                problem(path, "a data wire carries a \"value\" (a property of " + w.from.control +
                                  ") or an \"arg\" of its event");
                continue;
            }
            if (r.trigger && (w.row || w.transform != WireTransform::None)) {
                problem(path, "a trigger wire to ControlIn takes no row or transform");
                continue;
            }
            // The refused wire never reaches wires_, so the loop search below does not report the
            // same self-loop a second time.
            if (r.from == r.to && !r.trigger) {
                problem(path, "a block cannot feed its own input without a ControlIn break");
                continue;
            }
            if (w.xSpacingFromRate) {
                const MemberInfo* spacing = dst->control->interfaceInfo().find("XSpacing");
                if (r.trigger || spacing == nullptr || !spacing->writable()) {
                    problem(path + "/xSpacing", w.to.control + " (" + dst->progId +
                                                    ") has no XSpacing to follow the rate");
                    continue;
                }
                r.xSpacing = spacing->dispid;
            }
            if (r.row >= 0) {
                // The input is marked as fed by rows before this row is accepted, so a later plain
                // wire to it is refused even if this row was a duplicate.
                rowInputs.insert({r.to, r.input});
                if (plainTargets.count({r.to, r.input}) ||
                    !rowTargets.insert({r.to, r.input, r.row}).second) {
                    problem(path + "/row", "\"" + endpointText(w.to) + "\" already has row " +
                                               std::to_string(r.row));
                    continue;
                }
            } else if (!r.trigger) {
                if (!plainTargets.insert({r.to, r.input}).second ||
                    rowInputs.count({r.to, r.input}) > 0) {
                    problem(path + "/to", "\"" + endpointText(w.to) +
                                              "\" is already fed by another wire (give rows "
                                              "to combine several)");
                    continue;
                }
            }
            panel.wires_.push_back(r);
        }
        // Loops are refused on the data wires alone, since a trigger wire is what may break one.
        // With data from A to B and a trigger from B to A, the data edges hold no loop and the
        // panel loads; with data both ways it is refused.
        std::vector<WireEdge> dataEdges, allEdges;
        for (const ResolvedWire& w : panel.wires_) {
            allEdges.push_back({w.from, w.to});
            if (!w.trigger) dataEdges.push_back({w.from, w.to});
        }
        // Limits how many loops are spelled out by name; those findCycles leaves unlisted are
        // summed up in a single problem, so a densely wired document does not flood the list.
        constexpr std::size_t kListedCycles = 16;
        const WireCycles loops = findCycles(panel.controls_.size(), dataEdges, kListedCycles);
        for (const auto& cycle : loops.cycles) {
            std::string names;
            for (std::size_t n : cycle)
                names += (names.empty() ? "" : " -> ") + panel.controls_[n].name;
            problem("/wires",
                    "the wires form a loop without a ControlIn wire to break it: " + names);
        }
        if (loops.unlisted > 0)
            problem("/wires", "and " + std::to_string(loops.unlisted) + " more such loops");
        // A trigger wire is feedback when both its ends lie in the same loop component of all
        // wires, data and trigger together. In the A and B example above, the trigger from B to A
        // is one.
        const std::vector<std::size_t> component = loopComponents(panel.controls_.size(), allEdges);
        for (ResolvedWire& w : panel.wires_)
            if (w.trigger) w.feedback = component[w.to] == component[w.from];
    }

    // Must run after resolveWires, because it reads the accepted wires to learn which inputs are
    // already fed and which blocks are already triggered.
    void resolveSources() {
        std::set<std::pair<std::size_t, DispId>> fed;
        std::set<std::size_t> triggered; // blocks a trigger wire runs
        for (const ResolvedWire& w : panel.wires_) {
            if (!w.trigger) fed.insert({w.to, w.input});
            if (w.trigger) triggered.insert(w.to);
        }
        for (std::size_t i = 0; i < panel.document_.sources.size(); ++i) {
            const SourceEntry& s = panel.document_.sources[i];
            const std::string path = "/sources/" + std::to_string(i);
            ResolvedSource r;
            r.kind = s.kind;
            if (s.kind == SourceEntry::Kind::Block) {
                std::size_t index = 0;
                // The endpoint's member is left empty, since blockAt looks only at the control
                // name. A block already triggered by a wire is reported below but still added,
                // which does no harm because the problem makes fromJson throw.
                if (blockAt({s.block, ""}, path + "/block", &index) == nullptr) continue;
                r.control = index;
                r.name = panel.controls_[index].name;
                r.input = panel.controls_[index].block->block().layout().controlIn;
                if (triggered.count(index) > 0)
                    problem(path + "/block", "\"" + s.block +
                                                 "\" is triggered by a wire; a source "
                                                 "block is triggered by each iteration");
            } else {
                std::size_t index = 0;
                const PanelControl* dst = blockAt(s.to, path + "/to", &index);
                if (dst == nullptr) continue;
                const std::optional<DispId> input = inputAt(*dst, s.to, path + "/to");
                if (!input) continue;
                // `fed` starts with the wired inputs, rows included, and grows with each file
                // source, so a second source on the same input is refused just as one on a wired
                // input is.
                if (!fed.insert({index, *input}).second) {
                    problem(path + "/to", "\"" + endpointText(s.to) + "\" is already fed");
                    continue;
                }
                r.control = index;
                r.input = *input;
                // Without a name of its own the source is called after its file: "data/tone.csv"
                // becomes "tone.csv".
                r.name =
                    s.name.empty() ? std::filesystem::path(s.file).filename().string() : s.name;
                r.blockSize = s.blockSize;
                r.loop = s.loop;
                r.sampleRate = s.sampleRate;
                const std::filesystem::path file = std::filesystem::path(s.file).is_absolute()
                                                       ? std::filesystem::path(s.file)
                                                       : folder / s.file;
                try {
                    // The samples are read while the panel is built, so an unreadable file is
                    // reported with the document's other problems and not first during a run.
                    r.samples = readSampleFile(file, s.column);
                } catch (const SampleFileError& e) {
                    problem(path + "/file", e.what());
                    continue;
                }
            }
            panel.sources_.push_back(std::move(r));
        }
    }
};

// PanelDocument::parse comes first and its exception passes straight through, so text it refuses
// never reaches the Builder. If the Builder finds problems, the half-built panel is destroyed
// through ~Panel, which therefore has to cope with a missing runner and missing controls.
std::unique_ptr<Panel> Panel::fromJson(std::string_view json, const std::filesystem::path& folder,
                                       SiteFactory sites) {
    std::unique_ptr<Panel> panel(new Panel());
    panel->document_ = PanelDocument::parse(json);
    panel->folder_ = folder;
    // The panel's own container is made and put into user mode before createControls asks it for
    // sites. With a caller's factory container_ stays null.
    if (!sites) {
        panel->container_ = std::make_unique<host::HeadlessContainer>();
        panel->container_->setUserMode(true);
    }
    Builder b{*panel, folder, {}};
    b.createControls(sites);
    b.resolveWires();
    b.resolveSources();
    if (!b.problems.empty()) throw PanelError(std::move(b.problems));
    // The runner takes the whole panel, so it is made last, once controls, wires and sources are
    // complete.
    panel->runner_ = std::make_unique<Runner>(*panel);
    return panel;
}

std::unique_ptr<Panel> Panel::load(const std::filesystem::path& path, SiteFactory sites) {
    const std::string text = readWholeFile(path);
    // Relative sample files are looked up beside the document. For a bare "lab.json" the parent
    // path is empty, so they resolve against the working directory.
    return fromJson(text, path.parent_path(), std::move(sites));
}

// Checks by building the complete panel, controls and sample files included, and discarding it, so
// the answer is the same as that of a real load. Only PanelError becomes a list; other exceptions
// pass through.
std::vector<Problem> Panel::check(std::string_view json, const std::filesystem::path& folder) {
    try {
        fromJson(json, folder);
    } catch (const PanelError& e) {
        return e.problems();
    }
    return {};
}

std::vector<Problem> Panel::checkFile(const std::filesystem::path& path) {
    try {
        load(path);
    } catch (const PanelError& e) {
        return e.problems();
    }
    return {};
}

Panel::~Panel() {
    runner_.reset(); // disconnects the sinks while the controls still live
    // Every control lets go of its site before the first one is destroyed, and container_ outlives
    // them all because members are destroyed after this body. An entry with an unknown ProgID has
    // no control.
    for (PanelControl& pc : controls_)
        if (pc.control) pc.control->setSite(nullptr);
    controls_.clear();
}

std::optional<std::size_t> Panel::indexOf(std::string_view name) const {
    // The name is lowered just as createControls did when it filled the index, so "KNOB1" finds
    // Knob1.
    const auto it = nameIndex_.find(lowerCase(name));
    if (it == nameIndex_.end()) return std::nullopt;
    return it->second;
}

const PanelControl* Panel::entry(std::string_view name) const {
    const auto i = indexOf(name);
    return i ? &controls_[*i] : nullptr;
}

control::ControlBase* Panel::find(std::string_view name) const {
    const PanelControl* e = entry(name);
    return e ? e->control.get() : nullptr;
}

// Splits at the first dot only, so "Graph1.XAxis.LinearScale.MaxValue" addresses the control
// Graph1 with the property path "XAxis.LinearScale.MaxValue". A path without a dot leaves `c` null
// and throws, so `dot + 1` is valid further down.
void Panel::set(std::string_view path, const Variant& value) {
    const std::size_t dot = path.find('.');
    control::ControlBase* c = dot == std::string_view::npos ? nullptr : find(path.substr(0, dot));
    if (c == nullptr)
        throw PanelError("", "\"" + std::string(path) + "\" names no control (Name.Property)");
    const InvokeResult r = control::putPropertyPath(*c, path.substr(dot + 1), value);
    if (!r.ok()) throw PanelError("", std::string(path) + ": " + failureText(r));
}

Variant Panel::get(std::string_view path) const {
    const std::size_t dot = path.find('.');
    control::ControlBase* c = dot == std::string_view::npos ? nullptr : find(path.substr(0, dot));
    if (c == nullptr)
        throw PanelError("", "\"" + std::string(path) + "\" names no control (Name.Property)");
    InvokeResult r = control::getPropertyPath(*c, path.substr(dot + 1));
    if (!r.ok()) throw PanelError("", std::string(path) + ": " + failureText(r));
    return std::move(r.value);
}

void Panel::setRect(std::string_view name, const gfx::Rect& rect) {
    const auto i = indexOf(name);
    if (!i) throw PanelError("", "no control named \"" + std::string(name) + "\"");
    constexpr int side = DocumentLimits::kMaxPanelSide;
    // The area is computed in long long, and only after both sides have passed their own limit.
    // The position is not limited. The change goes to the live control and its entry in controls_;
    // document_ keeps the rect it was loaded with.
    if (rect.width() < 0 || rect.height() < 0 || rect.width() > side || rect.height() > side ||
        static_cast<long long>(rect.width()) * rect.height() > DocumentLimits::kMaxPanelPixels)
        throw PanelError("", "a control is at most " + std::to_string(side) +
                                 " pixels a side and " +
                                 std::to_string(DocumentLimits::kMaxPanelPixels) + " pixels");
    controls_[*i].rect = rect;
    if (controls_[*i].control) controls_[*i].control->setExtent({rect.width(), rect.height()});
}

bool Panel::modified() const {
    for (const PanelControl& pc : controls_)
        if (pc.control && pc.control->isModified()) return true;
    return false;
}

// Gives each visible control a temporary window on a desktop of the panel's size, paints them all
// and takes the composed picture. Windows are created in document order, and controls with an
// empty rect are skipped.
gfx::Bitmap Panel::render() {
    window::Desktop desktop(document_.size);
    desktop.setBackground(gfx::translateColor(document_.background));
    // A host may have given the controls windows of its own: they get them back afterwards.
    std::vector<std::pair<control::ControlBase*, window::Window*>> shown;
    for (PanelControl& pc : controls_) {
        if (!pc.control || !pc.visibleAtRunTime || pc.rect.width() <= 0 || pc.rect.height() <= 0)
            continue;
        window::WindowCreation creation;
        creation.rect = pc.rect;
        window::Window& win = desktop.createWindow(creation);
        // The control's current window has to be noted before attachWindow replaces it.
        shown.emplace_back(pc.control.get(), pc.control->window());
        pc.control->attachWindow(&win);
        win.invalidateRect();
    }
    desktop.paintInvalidWindows();
    gfx::Bitmap picture = desktop.composite();
    // The temporary windows belong to `desktop`, which ends with this function, so each control
    // must be given its former window, or none, before the return.
    for (auto [c, previous] : shown)
        c->attachWindow(previous);
    return picture;
}

} // namespace korvex::panel
