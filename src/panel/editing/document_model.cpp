/*
 * Implements the editing operations on a panel document, with undo, macros, the clipboard and
 * files. An operation resolves names to positions in document_, records its changes in an Edit and
 * commits; keep() then checks the result and either throws, leaving the model as it was, or takes
 * it over and stores the command. While a macro is open, commands gather in macro_ and become one
 * undo step at the outermost endMacro. document_ doesn't change while an edit is being recorded,
 * so positions and items read from it at the start stay valid throughout.
 */
#include "panel/editing/document_model.h"

#include "panel/editing/document_edit.h"

#include "core/automation/interface_info.h"
#include "panel/editing/class_catalog.h"
#include "panel/editing/control_names.h"
#include "panel/panel.h"

#include <fstream>

namespace korvex::panel::editing {

using automation::equalsIgnoreCase;

namespace {

// The size is checked before the buffer is allocated, so an oversized file is refused without
// being read. A file that yields fewer bytes than its size promised counts as unreadable.
std::string readDocument(const std::filesystem::path& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) throw PanelError("", "cannot read \"" + path.string() + "\": " + ec.message());
    if (size > DocumentLimits::kMaxBytes)
        throw PanelError("", "\"" + path.string() + "\" is larger than a panel document may be");
    std::ifstream in(path, std::ios::binary);
    std::string text(static_cast<std::size_t>(size), '\0');
    if (!in || !in.read(text.data(), static_cast<std::streamsize>(text.size())))
        throw PanelError("", "cannot read \"" + path.string() + "\"");
    return text;
}

// Makes folders comparable as text: an empty one stands for the current directory, and dots are
// resolved. If no absolute path can be had, the folder is only normalised.
std::filesystem::path absoluteFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::path absolute =
        std::filesystem::absolute(folder.empty() ? std::filesystem::path(".") : folder, ec);
    return (ec ? folder : absolute).lexically_normal();
}

// `file` (relative to `from`) relative to `to`; absolute when no relative path leads there.
std::string rebased(const std::string& file, const std::filesystem::path& from,
                    const std::filesystem::path& to) {
    // Works on the path text and doesn't need the file to exist. For example "data/a.csv" moved
    // from /p to /q becomes "../p/data/a.csv". An empty name stays empty, or it would turn into a
    // path to the folder.
    const std::filesystem::path given(file);
    if (given.is_absolute() || file.empty()) return file;
    const std::filesystem::path target = (from / given).lexically_normal();
    const std::filesystem::path relative = target.lexically_relative(to);
    return relative.empty() ? target.generic_string() : relative.generic_string();
}

void rebase(SourceEntry& source, const std::filesystem::path& from,
            const std::filesystem::path& to) {
    if (source.kind == SourceEntry::Kind::File) source.file = rebased(source.file, from, to);
}

} // namespace

std::string editText(std::string_view verb, std::span<const std::string> names) {
    if (names.size() == 1) return std::string(verb) + " " + names.front();
    return std::string(verb) + " " + std::to_string(names.size()) + " controls";
}

DocumentModel::DocumentModel() = default;

DocumentModel::DocumentModel(PanelDocument document, std::filesystem::path folder)
    : document_(std::move(document)), folder_(std::move(folder)) {}

// The check comes before the parse, so a faulty document is reported with the whole list of
// problems and no model is made.
DocumentModel DocumentModel::fromJson(std::string_view json, const std::filesystem::path& folder) {
    std::vector<Problem> problems = Panel::check(json, folder);
    if (!problems.empty()) throw PanelError(std::move(problems));
    return DocumentModel(PanelDocument::parse(json), folder);
}

// The document's folder serves as the base for the files it names; the path is remembered only
// once loading has succeeded.
DocumentModel DocumentModel::open(const std::filesystem::path& path) {
    DocumentModel model = fromJson(readDocument(path), path.parent_path());
    model.path_ = path;
    return model;
}

std::vector<Problem> DocumentModel::problems() const {
    return Panel::check(document_.toJson(), folder_);
}

std::optional<std::size_t> DocumentModel::indexOf(std::string_view name) const {
    for (std::size_t i = 0; i < document_.controls.size(); ++i)
        if (equalsIgnoreCase(document_.controls[i].name, name)) return i;
    return std::nullopt;
}

// Keeps the order of the names, which aligning and the tab order depend on, and drops repeats, so
// "Knob1" and "knob1" give one position. An unknown name throws before the caller has started an
// edit.
std::vector<std::size_t> DocumentModel::indicesOf(std::span<const std::string> names) const {
    std::vector<std::size_t> indices;
    for (const std::string& name : names) {
        const std::optional<std::size_t> i = indexOf(name);
        if (!i) throw PanelError("", "no control named \"" + name + "\"");
        if (std::find(indices.begin(), indices.end(), *i) == indices.end()) indices.push_back(*i);
    }
    return indices;
}

// The second check, of the present document, runs only when the candidate has problems, as each
// check serialises and examines a whole document.
std::vector<Problem> DocumentModel::newProblems(const PanelDocument& candidate) const {
    std::vector<Problem> found = Panel::check(candidate.toJson(), folder_);
    if (found.empty()) return found;
    // A problem the document has already (a replay file that has gone since) is not the edit's.
    const std::vector<Problem> before = problems();
    std::erase_if(found, [&](const Problem& p) {
        return std::any_of(before.begin(), before.end(),
                           [&](const Problem& b) { return b.message == p.message; });
    });
    return found;
}

// An edit without changes ends here, so it adds no undo step. All that can refuse the edit comes
// before document_ is assigned.
void DocumentModel::keep(EditCommand command, PanelDocument result) {
    if (command.changes.empty()) return;
    std::vector<Problem> problems = newProblems(result);
    if (!problems.empty()) throw PanelError(std::move(problems));
    document_ = std::move(result);
    if (macro_) {
        for (DocumentChange& c : command.changes)
            macro_->changes.push_back(std::move(c));
    } else {
        undo_.push(std::move(command));
    }
}

// Refused while a macro is open: its changes are already in document_ but not yet on the undo
// stack, so the stack's last command wouldn't match the document.
bool DocumentModel::undo() {
    return !macro_ && undo_.undo(document_);
}

bool DocumentModel::redo() {
    return !macro_ && undo_.redo(document_);
}

// Macros nest by counting; the outermost text names the whole step and inner ones are ignored.
void DocumentModel::beginMacro(std::string text) {
    if (macroDepth_++ == 0) macro_ = EditCommand{std::move(text), {}};
}

// A call without an open macro does nothing, and an inner one only lowers the count. A macro that
// gathered no changes leaves no undo step.
void DocumentModel::endMacro() {
    if (macroDepth_ == 0 || --macroDepth_ > 0) return;
    EditCommand command = std::move(*macro_);
    macro_.reset();
    if (!command.changes.empty()) undo_.push(std::move(command));
}

void DocumentModel::save(const std::filesystem::path& path) {
    // Both folders are made absolute, as "panels" and its full path would otherwise look like a
    // move.
    const std::filesystem::path from = absoluteFolder(folder_);
    const std::filesystem::path to = absoluteFolder(path.parent_path());
    PanelDocument saved = document_;
    const bool moved = from != to;
    if (moved)
        for (SourceEntry& s : saved.sources)
            rebase(s, from, to);
    // Written before any member changes: if this throws, the document, its path and its folder are
    // still the old ones.
    writeFileAtomically(path, saved.toJson());
    if (moved) {
        // The kept edits name files as the saved document does, so undo stays consistent.
        document_ = std::move(saved);
        // Without this, undoing a source change would bring back a file name relative to the old
        // folder.
        undo_.rewriteCommands([&](EditCommand& command) {
            for (DocumentChange& c : command.changes)
                if (auto* s = std::get_if<ListChange<SourceEntry>>(&c)) {
                    rebase(s->before, from, to);
                    rebase(s->after, from, to);
                }
        });
    }
    path_ = path;
    folder_ = path.parent_path();
    undo_.setClean();
}

// Without a name, a new Knob becomes Knob1, or the first free number if that is taken. A name that
// is given is used as it is and left to the check in keep().
std::string DocumentModel::addControl(std::string_view progId, gfx::Point at,
                                      std::string_view name) {
    const ClassEntry* cls = ClassCatalog::instance().find(progId);
    if (cls == nullptr) throw PanelError("", "unknown ProgID \"" + std::string(progId) + "\"");
    std::set<std::string> taken = namesInUse(document_);
    ControlEntry entry;
    entry.name = name.empty() ? uniqueName(cls->baseName + "1", taken) : std::string(name);
    entry.progId = cls->progId;
    entry.rect = {at.x, at.y, at.x + cls->defaultSize.cx, at.y + cls->defaultSize.cy};
    entry.tabIndex = static_cast<int>(document_.controls.size());
    Edit edit(*this, "Add " + entry.name);
    edit.insert(document_.controls.size(), entry);
    edit.commit();
    return entry.name;
}

// Shared by moving, resizing, aligning and distributing. Positions must be valid and each may
// occur once: the old item is read from document_, so a second change to the same control would
// record the wrong one for undo.
void DocumentModel::setRects(std::string text,
                             const std::vector<std::pair<std::size_t, gfx::Rect>>& rects) {
    Edit edit(*this, std::move(text));
    for (const auto& [index, rect] : rects) {
        // Controls that stay where they are aren't recorded; if none moves, the edit is empty and
        // no undo step appears.
        if (document_.controls[index].rect == rect) continue;
        ControlEntry entry = document_.controls[index];
        entry.rect = rect;
        edit.replace(index, document_.controls, std::move(entry));
    }
    edit.commit();
}

void DocumentModel::moveControls(std::span<const std::string> names, int dx, int dy) {
    std::vector<std::pair<std::size_t, gfx::Rect>> rects;
    for (std::size_t i : indicesOf(names))
        rects.emplace_back(i, document_.controls[i].rect.offset(dx, dy));
    setRects(editText("Move", names), rects);
}

void DocumentModel::setRect(std::string_view name, const gfx::Rect& rect) {
    const std::string n(name);
    const std::vector<std::size_t> i = indicesOf(std::span(&n, 1));
    setRects("Resize " + n, {{i.front(), rect}});
}

void DocumentModel::align(std::span<const std::string> names, Alignment alignment) {
    // Indexed by the enum's value, so the texts must keep the order of Alignment.
    static const char* const kTexts[] = {"Align left edges", "Align right edges",
                                         "Align top edges",  "Align bottom edges",
                                         "Align centres",    "Align middles"};
    // The first name given is the control the others line up with, so the positions must not be
    // sorted here.
    const std::vector<std::size_t> indices = indicesOf(names);
    std::vector<gfx::Rect> rects;
    for (std::size_t i : indices)
        rects.push_back(document_.controls[i].rect);
    const std::vector<gfx::Rect> moved = aligned(rects, alignment);
    std::vector<std::pair<std::size_t, gfx::Rect>> changes;
    for (std::size_t k = 0; k < indices.size(); ++k)
        changes.emplace_back(indices[k], moved[k]);
    setRects(kTexts[static_cast<int>(alignment)], changes);
}

void DocumentModel::distribute(std::span<const std::string> names, Axis axis) {
    const std::vector<std::size_t> indices = indicesOf(names);
    std::vector<gfx::Rect> rects;
    for (std::size_t i : indices)
        rects.push_back(document_.controls[i].rect);
    const std::vector<gfx::Rect> moved = distributed(rects, axis);
    std::vector<std::pair<std::size_t, gfx::Rect>> changes;
    // distributed() gives its results in the order of its input, so the k-th rectangle belongs to
    // the k-th position.
    for (std::size_t k = 0; k < indices.size(); ++k)
        changes.emplace_back(indices[k], moved[k]);
    setRects(axis == Axis::Horizontal ? "Distribute across" : "Distribute down", changes);
}

void DocumentModel::restack(std::span<const std::string> names, Stacking stacking) {
    std::vector<std::size_t> indices = indicesOf(names);
    // The cases below rely on ascending positions, whatever order the names came in.
    std::sort(indices.begin(), indices.end());
    static const char* const kVerbs[] = {"Bring forward", "Send backward", "Bring to front",
                                         "Send to back"};
    Edit edit(*this, editText(kVerbs[static_cast<int>(stacking)], names));
    const std::size_t count = document_.controls.size();
    // Later in the document is drawn later, over the others.
    switch (stacking) {
    case Stacking::Forward:
        for (auto it = indices.rbegin(); it != indices.rend(); ++it) {
            const bool blocked = it != indices.rbegin() && *(it - 1) == *it + 1;
            if (*it + 1 < count && !blocked) edit.moveControl(*it, *it + 1);
        }
        break;
    case Stacking::Backward:
        for (std::size_t k = 0; k < indices.size(); ++k) {
            const bool blocked = k > 0 && indices[k - 1] + 1 == indices[k];
            if (indices[k] > 0 && !blocked) edit.moveControl(indices[k], indices[k] - 1);
        }
        break;
    // Each move to the end shifts the remaining selected controls down by one, hence the minus k.
    // With five controls and 1 and 3 selected, 1 goes to 4, then the other, now at 2, goes to 4:
    // the order is 0, 2, 4, 1, 3, and the selection keeps its own order.
    case Stacking::ToFront:
        for (std::size_t k = 0; k < indices.size(); ++k)
            edit.moveControl(indices[k] - k, count - 1);
        break;
    // Moves towards the start don't disturb later positions, so no correction is needed: with 1
    // and 3 selected, 1 goes to 0 and 3 to 1, giving 1, 3, 0, 2, 4.
    case Stacking::ToBack:
        for (std::size_t k = 0; k < indices.size(); ++k)
            edit.moveControl(indices[k], k);
        break;
    }
    edit.commit();
}

// Shares out the tab places the named controls already have, so the others keep theirs. If C, A
// and B hold 9, 5 and 2, naming them in that order gives C 2, A 5 and B 9.
void DocumentModel::setTabOrder(std::span<const std::string> names) {
    const std::vector<std::size_t> indices = indicesOf(names);
    std::vector<int> places;
    for (std::size_t i : indices)
        places.push_back(document_.controls[i].tabIndex);
    std::sort(places.begin(), places.end());
    Edit edit(*this, "Set tab order");
    for (std::size_t k = 0; k < indices.size(); ++k) {
        ControlEntry entry = document_.controls[indices[k]];
        if (entry.tabIndex == places[k]) continue;
        entry.tabIndex = places[k];
        edit.replace(indices[k], document_.controls, std::move(entry));
    }
    edit.commit();
}

// The control, its wires and its sources change in one edit, so a single undo restores them all.
void DocumentModel::rename(std::string_view name, std::string_view newName) {
    const std::string n(name);
    const std::size_t index = indicesOf(std::span(&n, 1)).front();
    const std::string old = document_.controls[index].name;
    // An exact comparison, so changing only the case counts as a rename; the loop below skips the
    // control itself for the same reason.
    if (old == newName) return;
    for (std::size_t i = 0; i < document_.controls.size(); ++i)
        if (i != index && equalsIgnoreCase(document_.controls[i].name, newName))
            throw PanelError("/controls/" + std::to_string(index) + "/name",
                             "the name \"" + std::string(newName) + "\" is taken");
    Edit edit(*this, "Rename " + old + " to " + std::string(newName));
    ControlEntry entry = document_.controls[index];
    entry.name = newName;
    edit.replace(index, document_.controls, std::move(entry));
    // Only replacements are recorded here, so positions in document_ and in the edit's copy stay
    // the same.
    for (std::size_t i = 0; i < document_.wires.size(); ++i) {
        const WireEntry& w = document_.wires[i];
        if (refersTo(w.from, old) || refersTo(w.to, old))
            edit.replace(i, document_.wires, renamed(w, old, newName));
    }
    for (std::size_t i = 0; i < document_.sources.size(); ++i)
        if (refersTo(document_.sources[i], old))
            edit.replace(i, document_.sources, renamed(document_.sources[i], old, newName));
    edit.commit();
}

// Wires with either end on a removed control go too, as do sources that refer to one. The check
// runs only at commit, on the finished result.
void DocumentModel::remove(std::span<const std::string> names) {
    std::vector<std::size_t> indices = indicesOf(names);
    std::sort(indices.begin(), indices.end());
    std::vector<std::string> removed;
    for (std::size_t i : indices)
        removed.push_back(document_.controls[i].name);
    const auto named = [&](std::string_view control) {
        return std::any_of(removed.begin(), removed.end(),
                           [&](const std::string& r) { return equalsIgnoreCase(r, control); });
    };
    Edit edit(*this, editText("Delete", removed));
    // From the end, so the places recorded stay right for undo.
    for (std::size_t i = document_.wires.size(); i-- > 0;)
        if (named(document_.wires[i].from.control) || named(document_.wires[i].to.control))
            edit.remove(i, edit.result().wires);
    // `s` refers to document_, not to the shrinking copy, so it stays valid after the removal.
    for (std::size_t i = document_.sources.size(); i-- > 0;) {
        const SourceEntry& s = document_.sources[i];
        if (named(s.kind == SourceEntry::Kind::Block ? s.block : s.to.control))
            edit.remove(i, edit.result().sources);
    }
    // The positions date from before any removal. With 1 and 3, taking out 3 first leaves 1 in
    // place; the other way round, 3 would have become 2.
    for (auto it = indices.rbegin(); it != indices.rend(); ++it)
        edit.remove(*it, edit.result().controls);
    edit.commit();
}

// The fragment is itself a panel document, which paste() parses. Sorting keeps the stacking order
// whatever the order of selection, and tab places are renumbered from 0. Sources are not copied.
std::string DocumentModel::copy(std::span<const std::string> names) const {
    PanelDocument fragment;
    fragment.size = document_.size;
    fragment.background = document_.background;
    std::vector<std::size_t> indices = indicesOf(names);
    std::sort(indices.begin(), indices.end());
    for (std::size_t i : indices) {
        fragment.controls.push_back(document_.controls[i]);
        fragment.controls.back().tabIndex = static_cast<int>(fragment.controls.size() - 1);
    }
    // Runs once all controls are in the fragment, so a wire is kept only if both its ends were
    // copied.
    for (const WireEntry& w : document_.wires)
        if (fragment.findControl(w.from.control) && fragment.findControl(w.to.control))
            fragment.wires.push_back(w);
    return fragment.toJson();
}

std::vector<std::string> DocumentModel::paste(std::string_view text, std::optional<gfx::Point> at,
                                              gfx::Point offset) {
    const PanelDocument fragment = PanelDocument::parse(text);
    if (fragment.controls.empty()) return {};
    std::set<std::string> taken = namesInUse(document_);
    int dx = offset.x, dy = offset.y;
    // A given point replaces the offset: the first control's corner lands on it and the rest
    // follow by the same distance. From (40, 30) to (100, 50) everything moves by 60 and 20.
    if (at) {
        dx = at->x - fragment.controls.front().rect.left;
        dy = at->y - fragment.controls.front().rect.top;
    }
    std::vector<std::string> names;
    std::vector<std::pair<std::string, std::string>> renames; // old, new
    // uniqueName adds each result to `taken`, so two pasted controls can't get the same name.
    // Pasting A1 and A2 where A1 exists gives A2 and A3; renaming wires step by step would turn A1
    // into A2 and then into A3.
    for (const ControlEntry& c : fragment.controls) {
        names.push_back(uniqueName(c.name, taken));
        renames.emplace_back(c.name, names.back());
    }
    Edit edit(*this, editText("Paste", names));
    int tab = static_cast<int>(document_.controls.size());
    for (std::size_t k = 0; k < fragment.controls.size(); ++k) {
        ControlEntry c = fragment.controls[k];
        c.name = names[k];
        c.rect = c.rect.offset(dx, dy);
        c.tabIndex = tab++;
        // Appended after the present controls, so pasted ones are drawn over them, in the
        // fragment's order.
        edit.insert(edit.result().controls.size(), std::move(c));
    }
    // Each end renamed once, from the fragment's names (a pasted A1 may become the new name of
    // another pasted control).
    const auto newName = [&](const std::string& old) -> std::string {
        for (const auto& [from, to] : renames)
            if (equalsIgnoreCase(from, old)) return to;
        return old;
    };
    for (WireEntry w : fragment.wires) {
        if (!fragment.findControl(w.from.control) || !fragment.findControl(w.to.control)) continue;
        w.from.control = newName(w.from.control);
        w.to.control = newName(w.to.control);
        edit.insert(edit.result().wires.size(), std::move(w));
    }
    // Controls and wires are accepted or refused together; on a refusal nothing has been pasted
    // and no names are returned.
    edit.commit();
    return names;
}

} // namespace korvex::panel::editing
