#pragma once
// The panel editor's document: a panel document edited through commands on an undo stack.
//
//   auto model = DocumentModel::open("lab.json");          // PanelError when the loader refuses
//   std::string knob = model.addControl("KORVEX.KnobCtrl", {20, 20});
//   model.addWire({.from = {knob, "DataReady"}, .to = {"FIR1", "HighFrequencyCutoff"},
//                  .value = "ValueOut"});                 // PanelError with the reason
//   model.undo();
//   model.save("lab.json");                                // PanelSaveError; stays modified
//
// Every edit is checked by the loader before it is kept: an edit after which the document
// would not load (a wire to something that is no input, an input fed twice, a loop without a
// ControlIn break, a name taken or malformed, a value the control refuses) throws PanelError
// with the loader's problems and changes nothing. So the document always loads, and what the
// editor saves `korvex run` runs. The model holds no live controls: it works on the document
// alone, so undo gives back the same document byte for byte and any host can show it.

#include "core/automation/variant.h"
#include "panel/editing/arrangement.h"
#include "panel/editing/document_change.h"
#include "panel/editing/undo_stack.h"
#include "panel/panel_document.h"
#include "panel/panel_problem.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvex::panel::editing {

enum class Stacking { Forward, Backward, ToFront, ToBack };

class DocumentModel {
public:
    // A new, empty panel (640 x 480, no file).
    DocumentModel();
    // `folder` is where relative replay files are found. Throws PanelError with every problem
    // when the loader refuses the document.
    static DocumentModel fromJson(std::string_view json, const std::filesystem::path& folder = {});
    static DocumentModel open(const std::filesystem::path& path);

    const PanelDocument& document() const { return document_; }
    std::string toJson() const { return document_.toJson(); }
    const std::filesystem::path& path() const { return path_; }
    const std::filesystem::path& folder() const { return folder_; }
    // Changed since opened or last saved (undoing back to that point is unchanged).
    bool modified() const { return !undo_.isClean(); }
    // What the loader says of the document now (none for a document the model keeps).
    std::vector<Problem> problems() const;
    const ControlEntry* control(std::string_view name) const { return document_.findControl(name); }
    std::optional<std::size_t> indexOf(std::string_view name) const;

    // Writes the document (temporary file, then rename). Replay files named relative to the
    // document are re-based when `path` lies in another folder. Throws PanelSaveError and stays
    // modified when the file cannot be written.
    void save(const std::filesystem::path& path);

    // --- undo ---
    const UndoStack& undoStack() const { return undo_; }
    bool undo();
    bool redo();
    // Edits between the two are one step of the undo stack.
    void beginMacro(std::string text);
    void endMacro();

    // --- edits: each throws PanelError and changes nothing when it is refused ---
    // A new control of the class with its default size, its top-left corner at `at`, named
    // `name` or, when empty, after its class (Knob1, Knob2 ...). Returns the name.
    std::string addControl(std::string_view progId, gfx::Point at, std::string_view name = {});
    void moveControls(std::span<const std::string> names, int dx, int dy);
    void setRect(std::string_view name, const gfx::Rect& rect);
    void align(std::span<const std::string> names, Alignment alignment);
    void distribute(std::span<const std::string> names, Axis axis);
    void restack(std::span<const std::string> names, Stacking stacking);
    // The named controls take the tab places they held between them, in the order given.
    void setTabOrder(std::span<const std::string> names);
    // The wires and sources of the control follow the new name.
    void rename(std::string_view name, std::string_view newName);
    // The controls with their wires and sources.
    void remove(std::span<const std::string> names);
    // The controls with their properties and the wires among them, as a panel document.
    std::string copy(std::span<const std::string> names) const;
    // Pastes what copy gave (any panel document): the controls get free names (their wires
    // follow) and move by `offset`, or so that the first one's corner is at `at`. Returns the
    // new names.
    std::vector<std::string> paste(std::string_view text, std::optional<gfx::Point> at = {},
                                   gfx::Point offset = {10, 10});
    // A property by its path ("Caption", "XAxis.LinearScale.MaxValue"), kept in the control's
    // `set`; a later write of the same path replaces the earlier one.
    void setProperty(std::string_view name, std::string_view path,
                     const automation::Variant& value);
    void removeSetting(std::string_view name, std::string_view path);
    // The control's stored properties (a JSON object of the names the control stores).
    void setStoredProperties(std::string_view name, std::string_view json);
    void setStoredProperty(std::string_view name, std::string_view storedName,
                           std::string_view jsonValue);
    // Returns the new wire's index.
    std::size_t addWire(const WireEntry& wire);
    void removeWire(std::size_t index);
    void setWireTransform(std::size_t index, WireTransform transform,
                          std::optional<double> scale = {});
    // Why the wire would be refused (nothing: it would be taken).
    std::vector<std::string> wireProblems(const WireEntry& wire) const;
    std::size_t addSource(const SourceEntry& source);
    void removeSource(std::size_t index);
    void setPanelSettings(const PanelSettings& settings);

private:
    class Edit;
    DocumentModel(PanelDocument document, std::filesystem::path folder);
    // The problems of `candidate` that the document now does not have.
    std::vector<Problem> newProblems(const PanelDocument& candidate) const;
    void keep(EditCommand command, PanelDocument result);
    std::vector<std::size_t> indicesOf(std::span<const std::string> names) const;
    void setRects(std::string text, const std::vector<std::pair<std::size_t, gfx::Rect>>& rects);

    PanelDocument document_;
    std::filesystem::path path_;
    std::filesystem::path folder_;
    UndoStack undo_;
    std::optional<EditCommand> macro_;
    int macroDepth_ = 0;
};

// "Move Knob1", "Move 3 controls".
std::string editText(std::string_view verb, std::span<const std::string> names);

} // namespace korvex::panel::editing
