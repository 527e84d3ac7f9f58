/*
 * Keeps the edits below index_ as those undo can take back and the rest as those redo can make
 * again; each call runs one command and moves index_ across it.
 */
#include "panel/editing/undo_stack.h"

namespace korvex::panel::editing {

void UndoStack::push(EditCommand command) {
    commands_.resize(index_);
    // A clean place beyond index_ lay among the edits just dropped: saved at 3, undone to 1, then
    // pushed, it cannot be reached again.
    if (clean_ && *clean_ > index_) clean_.reset();
    commands_.push_back(std::move(command));
    ++index_;
    if (commands_.size() > kMaxEdits) {
        commands_.erase(commands_.begin());
        --index_;
        if (clean_) clean_ = *clean_ == 0 ? std::nullopt : std::optional(*clean_ - 1);
    }
}

std::string UndoStack::undoText() const {
    return canUndo() ? commands_[index_ - 1].text : std::string();
}

std::string UndoStack::redoText() const {
    return canRedo() ? commands_[index_].text : std::string();
}

bool UndoStack::undo(PanelDocument& document) {
    if (!canUndo()) return false;
    commands_[index_ - 1].undo(document);
    --index_;
    return true;
}

bool UndoStack::redo(PanelDocument& document) {
    if (!canRedo()) return false;
    commands_[index_].redo(document);
    ++index_;
    return true;
}

void UndoStack::clear() {
    commands_.clear();
    index_ = 0;
    clean_ = 0;
}

} // namespace korvex::panel::editing
