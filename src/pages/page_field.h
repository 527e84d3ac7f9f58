#pragma once
// One item of a page as the page model holds it: its id, kind, caption and place from the
// dialog description, and its current state (text, check, selection, colour, rows, enabling).

#include "core/gfx/color.h"
#include "core/gfx/geometry.h"
#include "resources/page_dialogs.h"

#include <cstddef>
#include <string>
#include <vector>

namespace korvex::pages {

using FieldKind = resources::DialogItemKind;

struct PageField {
    int id = 0;
    FieldKind kind = FieldKind::Static;
    std::string caption;
    gfx::Rect box; // dialog units

    std::string text;           // edits, editable lists, statics
    bool checked = false;       // check boxes
    bool indeterminate = false; // a check bound to controls that disagree
    int selection = -1;         // lists
    std::vector<std::string> entries;
    std::vector<int> itemData;        // per entry (lists whose values are not their indices)
    gfx::Color color = 0;             // colour buttons: the RGB shown in the swatch
    std::vector<std::string> columns; // list views
    std::vector<std::vector<std::string>> rows; // list views

    bool enabled = true;
    bool visible = true;
    bool ignoreApply = false; // changing it does not mark the page modified
    bool changed = false;     // changed by the user since the last load or apply
    std::size_t maxChars = 0; // edits: 0 = no limit, counted in code points
    int rangeMin = 0;         // spins
    int rangeMax = 0;

    bool isList() const {
        return kind == FieldKind::DropList || kind == FieldKind::DropEdit ||
               kind == FieldKind::ListBox || kind == FieldKind::LineStyleList;
    }
    bool isButton() const {
        return kind == FieldKind::Button || kind == FieldKind::ColorButton ||
               kind == FieldKind::FontButton;
    }
    // The data of the selected entry (its index when the list has no item data); -1 if none.
    int selectedData() const {
        if (selection < 0 || selection >= static_cast<int>(entries.size())) return -1;
        return selection < static_cast<int>(itemData.size()) ? itemData[selection] : selection;
    }
};

} // namespace korvex::pages
