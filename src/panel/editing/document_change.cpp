/*
 * Carries out recorded changes on a document, forwards or backwards. apply() picks the list or the
 * settings from the type the variant holds, and applyList turns a backward insertion into a
 * removal and the reverse, so one switch serves both directions. Positions refer to the document
 * as it stands when the change is applied, so a command's changes must run in order, and in
 * reverse for undo.
 */
#include "panel/editing/document_change.h"

#include <stdexcept>

namespace korvex::panel::editing {

namespace {

// The list is chosen by the return type alone, so callers name the item type. A new kind of item
// needs its own specialisation.
template <class Item> std::vector<Item>& listOf(PanelDocument& document);
template <> std::vector<ControlEntry>& listOf(PanelDocument& document) {
    return document.controls;
}
template <> std::vector<WireEntry>& listOf(PanelDocument& document) {
    return document.wires;
}
template <> std::vector<SourceEntry>& listOf(PanelDocument& document) {
    return document.sources;
}

template <class Item>
void applyList(std::vector<Item>& list, const ListChange<Item>& change, bool forward) {
    using Op = typename ListChange<Item>::Op;
    // An insertion may use the position just past the end; the other operations pass index + 1,
    // which demands an existing item.
    const auto fits = [&](std::size_t index, std::size_t size) {
        if (index > size) throw std::logic_error("a document change out of its list's range");
    };
    Op op = change.op;
    if (!forward && op == Op::Insert)
        op = Op::Remove;
    else if (!forward && op == Op::Remove)
        op = Op::Insert;
    switch (op) {
    case Op::Insert:
        fits(change.index, list.size());
        // The test is on the recorded operation, not the effective one: undoing a removal arrives
        // here too, and its item is in `before`.
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(change.index),
                    change.op == Op::Insert ? change.after : change.before);
        break;
    case Op::Remove:
        fits(change.index + 1, list.size());
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(change.index));
        break;
    case Op::Replace:
        fits(change.index + 1, list.size());
        list[change.index] = forward ? change.after : change.before;
        break;
    // `to` is the place after the item has been taken out. Moving 1 to 3 in a, b, c, d leaves a,
    // c, d and then gives a, c, d, b; backwards, 3 goes to 1.
    case Op::Move: {
        const std::size_t from = forward ? change.index : change.to;
        const std::size_t to = forward ? change.to : change.index;
        fits(from + 1, list.size());
        fits(to + 1, list.size());
        Item item = std::move(list[from]);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(from));
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(to), std::move(item));
        break;
    }
    }
}

void applySettings(PanelDocument& document, const PanelSettings& settings) {
    document.title = settings.title;
    document.size = settings.size;
    document.background = settings.background;
    document.run = settings.run;
}

} // namespace

// The values are given in the order PanelSettings declares its members.
PanelSettings settingsOf(const PanelDocument& document) {
    return {document.title, document.size, document.background, document.run};
}

void apply(PanelDocument& document, const DocumentChange& change, bool forward) {
    std::visit(
        [&](const auto& c) {
            using Change = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<Change, SettingsChange>) {
                applySettings(document, forward ? c.after : c.before);
            } else {
                using Item = std::decay_t<decltype(c.after)>;
                applyList(listOf<Item>(document), c, forward);
            }
        },
        change);
}

void EditCommand::redo(PanelDocument& document) const {
    for (const DocumentChange& change : changes)
        apply(document, change, true);
}

void EditCommand::undo(PanelDocument& document) const {
    for (auto it = changes.rbegin(); it != changes.rend(); ++it)
        apply(document, *it, false);
}

} // namespace korvex::panel::editing
