#pragma once
// The page base: a headless property page built from a dialog description and a caption.
//
// The frame gives the page its site and the selected objects, activates it (the dialog's
// initialisation, then loading), and applies it. A user (or a test) works the page through
// enterText, setCheck, select, editCell and click; each marks the page modified unless the
// field is excluded from tracking (ignoreApply), then lets the queued page messages run.
//
// Two ways to reach the edited objects: fields bound by property name to every selected
// object (bindText / bindCheck / bindList: on loading they show the value common to all, on
// applying a changed field is written to all), and page code that reads and writes the first
// object and its sub-objects through their dispatch interfaces.

#include "core/automation/dispatch.h"
#include "core/automation/font.h"
#include "core/gfx/color.h"
#include "pages/page_field.h"
#include "pages/page_messages.h"
#include "pages/page_site.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace korvex::pages {

using automation::Dispatch;
using automation::Ref;

class PropertyPage {
public:
    PropertyPage(std::string className, unsigned captionId,
                 const resources::DialogTemplate& dialog);
    virtual ~PropertyPage();
    PropertyPage(const PropertyPage&) = delete;
    PropertyPage& operator=(const PropertyPage&) = delete;

    const std::string& className() const { return className_; }
    unsigned captionId() const { return captionId_; }
    std::string caption() const;
    gfx::Size dialogSize() const { return dialogSize_; }

    // --- frame side ---
    void setPageSite(PageSite* site) { site_ = site; }
    void setObjects(std::vector<Ref<Dispatch>> objects);
    const std::vector<Ref<Dispatch>>& objects() const { return objects_; }
    // Initialises the dialog and loads it; once.
    void activate();
    bool isActive() const { return active_; }
    // The save direction. False when a check failed: a message was shown, the focus is on the
    // offending field and the page stays modified. A control's refusal propagates as
    // AutomationError (the frame reports it).
    bool apply();
    bool isDirty() const { return modified_; }
    // Re-reads every field from the objects and clears the modified state.
    void reload();
    // Opens the page's help topic; false when it has none.
    bool help();
    virtual std::uint32_t helpContext() const { return 0; }

    // --- user side ---
    const std::vector<PageField>& fields() const { return fields_; }
    bool hasField(int id) const { return find(id) != nullptr; }
    // Throws std::out_of_range for an unknown id.
    const PageField& field(int id) const;
    // Each returns false (and changes nothing) when the field is missing, hidden, disabled or
    // of another kind. Text longer than the field's limit is cut at the limit.
    bool enterText(int id, std::string_view text);
    bool setCheck(int id, bool checked);
    bool select(int id, int index);
    bool editCell(int id, int row, std::string_view text);
    bool click(int id);
    int focusedField() const { return focus_; }

    // A posted message arrives.
    virtual void onPageMessage(const PageMessage& message);

protected:
    // Hooks. onInitDialog fills lists and sets limits; onLoad reads the objects into the
    // fields; onApply writes them (false: a check failed, see fail()).
    virtual void onInitDialog() {}
    virtual void onLoad() {}
    virtual bool onApply() { return true; }
    virtual void onFieldChanged(int id) { (void)id; }
    virtual void onRefresh(const PageMessage& message);
    virtual void onDestroy() {}

    PageField& fieldRef(int id);
    const PageField* find(int id) const;
    PageField* find(int id);
    Dispatch* firstObject() const { return objects_.empty() ? nullptr : objects_.front().get(); }
    PageSite* site() const { return site_; }
    void setModified(bool modified = true) { modified_ = modified; }
    void setFocus(int id) { focus_ = id; }

    // Shows message `messageId` with a stop icon (its number as help context), focuses the
    // field and returns false, for `return fail(...)` in onApply.
    bool fail(unsigned messageId, int focusId);
    bool failText(const std::string& text, int focusId);

    // Page code sets what a field shows (not a user change).
    void showText(int id, std::string text);
    void showCheck(int id, bool checked);
    void showSelection(int id, int index);
    // Selects the entry whose data is `data` (none when no entry has it).
    void showSelectionByData(int id, int data);
    void setEntries(int id, std::vector<std::string> entries, std::vector<int> data = {});
    void enable(int id, bool enabled);
    void showField(int id, bool visible);
    void setLimit(int id, std::size_t maxChars);
    void setIgnoreApply(int id, bool ignore = true);

    // Parsed edit contents; on a malformed number the page fails with the framework's
    // message and the focus on the field.
    std::optional<float> floatField(int id);
    std::optional<int> intField(int id, int min, int max);

    // Colour buttons: the OLE colour translated for the swatch; the RGB value to write.
    void loadColor(int id, gfx::OleColor color);
    gfx::Color colorOf(int id) const { return field(id).color; }

    // Font buttons edit a clone of the font object (read through its members) and the colour
    // that goes with it; the font dialog opens on the clone and its answer goes into it, so a
    // font the user leaves alone is written back exactly as it was read.
    void loadFont(int id, Dispatch* fontObject, gfx::OleColor color);
    // The edited clone (a font object of its own, never one of the controls').
    Ref<automation::FontObject> fontOf(int id) const;
    gfx::Color fontColorOf(int id) const;
    // Writes the clone into `fontObject` (italic, underline, strikethrough, charset, weight,
    // size, name).
    void storeFont(int id, Dispatch& fontObject) const;

    // By-name bindings to all selected objects. A list binding stores the selected entry's data.
    void bindText(int id, std::string property);
    void bindCheck(int id, std::string property);
    void bindList(int id, std::string property);

private:
    enum class BindingKind { Text, Check, List };
    struct Binding {
        int id;
        std::string property;
        BindingKind kind;
    };
    PageField* userField(int id);
    void userChanged(PageField& f);
    void load();
    void loadBindings();
    void saveBindings();
    void openColorDialog(int id);
    void openFontDialog(int id);

    std::string className_;
    unsigned captionId_;
    gfx::Size dialogSize_;
    std::vector<PageField> fields_;
    std::vector<Binding> bindings_;
    struct EditedFont {
        Ref<automation::FontObject> clone;
        gfx::Color color = 0;
    };
    const EditedFont& editedFont(int id) const;

    std::map<int, EditedFont> fonts_;
    std::vector<Ref<Dispatch>> objects_;
    PageSite* site_ = nullptr;
    bool active_ = false;
    bool modified_ = false;
    int focus_ = 0;
};

} // namespace korvex::pages
