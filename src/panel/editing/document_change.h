#pragma once
// The smallest reversible edits of a panel document: an item inserted into, removed from,
// replaced in or moved within one of its lists (controls, wires, sources), or the panel's own
// settings replaced. Each holds what it needs to be undone, so applying a change and then its
// inverse gives the document back member for member, and so byte for byte.

#include "panel/panel_document.h"

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

namespace korvex::panel::editing {

template <class Item> struct ListChange {
    enum class Op { Insert, Remove, Replace, Move };
    Op op = Op::Replace;
    std::size_t index = 0; // where the item is inserted, removed or replaced; Move: from
    std::size_t to = 0;    // Move: the item's new place
    Item before{};         // Remove, Replace
    Item after{};          // Insert, Replace
};

// The panel's own members: everything but its lists.
struct PanelSettings {
    std::string title;
    gfx::Size size;
    gfx::OleColor background = 0;
    RunSettings run;
};

struct SettingsChange {
    PanelSettings before;
    PanelSettings after;
};

using DocumentChange = std::variant<ListChange<ControlEntry>, ListChange<WireEntry>,
                                    ListChange<SourceEntry>, SettingsChange>;

PanelSettings settingsOf(const PanelDocument& document);

// Applies `change` (forward) or its inverse (backward).
void apply(PanelDocument& document, const DocumentChange& change, bool forward);

// One edit as a person names it ("Move 3 controls"): the changes in the order they were made.
struct EditCommand {
    std::string text;
    std::vector<DocumentChange> changes;

    void redo(PanelDocument& document) const;
    void undo(PanelDocument& document) const;
};

} // namespace korvex::panel::editing
