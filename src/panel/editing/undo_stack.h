#pragma once
// The edits made to a document, in order, with the place between those done and those undone.
// Pushing an edit drops the undone ones. The clean place is where the document was last
// opened or saved: the document is modified whenever the stack stands elsewhere.

#include "panel/editing/document_change.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace korvex::panel::editing {

class UndoStack {
public:
    // At most this many edits are kept; the oldest go first.
    static constexpr std::size_t kMaxEdits = 1000;

    void push(EditCommand command);
    bool canUndo() const { return index_ > 0; }
    bool canRedo() const { return index_ < commands_.size(); }
    // The text of the edit undo would take back ("" when none).
    std::string undoText() const;
    std::string redoText() const;
    // Take back or make again one edit on `document`; false when there is none.
    bool undo(PanelDocument& document);
    bool redo(PanelDocument& document);

    std::size_t count() const { return commands_.size(); }
    std::size_t index() const { return index_; }
    const EditCommand& command(std::size_t i) const { return commands_.at(i); }

    // Lets `rewrite` change every kept edit (a save that re-bases file names).
    template <class Rewrite> void rewriteCommands(Rewrite rewrite) {
        for (EditCommand& command : commands_)
            rewrite(command);
    }

    void setClean() { clean_ = index_; }
    bool isClean() const { return clean_ == index_; }
    void clear();

private:
    std::vector<EditCommand> commands_;
    std::size_t index_ = 0;
    std::optional<std::size_t> clean_ = 0; // none: the saved state was dropped
};

} // namespace korvex::panel::editing
