/*
 * Collects the changes of one operation while keeping a working copy of the document in step with
 * them. Each recording method applies its change to the copy first and stores it second, so a
 * change that throws is not stored. The model itself stays untouched until commit() hands both
 * over, and an edit dropped before that leaves no trace.
 */
#pragma once
// Inside the document model: one edit being recorded.

#include "panel/editing/document_model.h"

#include <string>
#include <utility>
#include <vector>

namespace korvex::panel::editing {

// The changes of one edit, made on a copy of the document as they are recorded; kept only when
// the loader takes the result.
class DocumentModel::Edit {
public:
    Edit(DocumentModel& model, std::string text) : model_(model), result_(model.document_) {
        command_.text = std::move(text);
    }
    const PanelDocument& result() const { return result_; }

    template <class Item> void insert(std::size_t index, Item item) {
        ListChange<Item> c{ListChange<Item>::Op::Insert, index, 0, {}, std::move(item)};
        record(std::move(c));
    }
    // The item is copied out of `list` before the change is applied, so `list` may be the working
    // copy's own. It must hold at `index` the item the working copy has there, or undo would
    // restore another.
    template <class Item> void remove(std::size_t index, const std::vector<Item>& list) {
        record(ListChange<Item>{ListChange<Item>::Op::Remove, index, 0, list.at(index), {}});
    }
    template <class Item>
    void replace(std::size_t index, const std::vector<Item>& list, Item item) {
        record(ListChange<Item>{ListChange<Item>::Op::Replace, index, 0, list.at(index),
                                std::move(item)});
    }
    void moveControl(std::size_t from, std::size_t to) {
        if (from == to) return;
        record(ListChange<ControlEntry>{ListChange<ControlEntry>::Op::Move, from, to, {}, {}});
    }
    void setSettings(const PanelSettings& settings) {
        DocumentChange c = SettingsChange{settingsOf(result_), settings};
        apply(result_, c, true);
        command_.changes.push_back(std::move(c));
    }
    // Moves the command and the copy away, so it is called once, as the last step.
    void commit() { model_.keep(std::move(command_), std::move(result_)); }

private:
    template <class Item> void record(ListChange<Item> change) {
        DocumentChange c = std::move(change);
        apply(result_, c, true);
        command_.changes.push_back(std::move(c));
    }

    DocumentModel& model_;
    PanelDocument result_;
    EditCommand command_;
};

} // namespace korvex::panel::editing
