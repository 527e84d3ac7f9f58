/*
 * Holds what the pages have in common: fields built from a dialog template, the user's actions on
 * them, and the transfer between fields and edited objects. activate() runs onInitDialog() and
 * then load(), which fills the bound fields before onLoad(); apply() runs onApply() before it
 * writes the changed bound fields. Edits by the user pass through userField() and userChanged(),
 * which keep the changed and modified flags, whereas the page's own show functions set fields
 * without marking them. Colour and font buttons get their values from dialogs the site provides,
 * and the answers wait in the page until it is applied.
 */
#include "pages/property_page.h"

#include "core/automation/convert.h"
#include "core/automation/error.h"
#include "core/gfx/system_colors.h"
#include "resources/string_table.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace korvex::pages {

using automation::Variant;

namespace {

// The first `maxChars` code points of `text` (all of it when maxChars is 0).
std::string limitText(std::string_view text, std::size_t maxChars) {
    if (maxChars == 0) return std::string(text);
    std::size_t pos = 0;
    // decodeUtf8 moves pos past a whole code point, so the cut does not split a multi-byte
    // character: "äbc" limited to 2 keeps "äb", which is three bytes.
    for (std::size_t n = 0; n < maxChars && pos < text.size(); ++n)
        gfx::decodeUtf8(text, pos);
    return std::string(text.substr(0, pos));
}

bool sameValue(const Variant& a, const Variant& b) {
    return a == b;
}

} // namespace

PropertyPage::PropertyPage(std::string className, unsigned captionId,
                           const resources::DialogTemplate& dialog)
    : className_(std::move(className)), captionId_(captionId), dialogSize_(dialog.size) {
    for (const resources::DialogItem& item : dialog.items) {
        PageField f;
        f.id = item.id;
        f.kind = item.kind;
        f.caption = std::string(item.caption);
        f.box = item.box;
        // Statics and groups show their caption as text; showText() can replace it later while
        // caption keeps the template's wording.
        if (f.kind == FieldKind::Static || f.kind == FieldKind::Group) f.text = f.caption;
        // Buttons that only open a dialog mark the page modified themselves.
        if (f.kind == FieldKind::ColorButton || f.kind == FieldKind::FontButton)
            f.ignoreApply = true;
        fields_.push_back(std::move(f));
    }
}

PropertyPage::~PropertyPage() {
    // Queued messages hold a pointer to their page, so those for this one have to go before it
    // does.
    forgetPageMessages(this);
}

std::string PropertyPage::caption() const {
    return std::string(resources::pageCaption(captionId_));
}

// The fields are not refreshed here. A page that is already active shows the new objects only
// after reload().
void PropertyPage::setObjects(std::vector<Ref<Dispatch>> objects) {
    objects_ = std::move(objects);
}

// Only the first call initialises and loads, so returning to a page keeps the edits in its fields.
// active_ is set before the hooks run, so a load that raised an error is not repeated by the next
// call; reload() can do that.
void PropertyPage::activate() {
    if (active_) return;
    active_ = true;
    onInitDialog();
    load();
}

// Bound fields are filled first, so onLoad() can build on them or replace them. The flags are
// cleared last, so a freshly loaded page counts as unmodified whatever the hooks did.
void PropertyPage::load() {
    loadBindings();
    if (firstObject() != nullptr) onLoad();
    for (PageField& f : fields_)
        f.changed = false;
    modified_ = false;
}

// Does nothing before the first activation, which loads the page anyway.
void PropertyPage::reload() {
    if (active_) load();
}

// A page that was never activated has nothing to write and counts as applied. When onApply()
// returns false the bindings are not saved and the flags stay set, so the user can correct the
// field and apply again. An error raised by a put also leaves the flags set, though values already
// written stay in the objects.
bool PropertyPage::apply() {
    if (!active_) return true;
    if (firstObject() != nullptr && !onApply()) return false;
    saveBindings();
    for (PageField& f : fields_)
        f.changed = false;
    modified_ = false;
    return true;
}

bool PropertyPage::help() {
    const std::uint32_t context = helpContext();
    // Context 0 stands for a page without a help topic.
    if (context == 0 || site_ == nullptr) return false;
    host::HelpRequest request;
    request.helpFile = "korvex.hlp";
    request.command = host::HELP_CONTEXT;
    request.context = context;
    return site_->showHelp(request);
}

void PropertyPage::onPageMessage(const PageMessage& message) {
    // The answer to the message click() posts for a colour button.
    if (message.message == kMsgColorButtonOpen)
        openColorDialog(message.fieldId);
    else if (message.message == kMsgPageRefresh)
        onRefresh(message);
}

// Edits not yet applied are lost, because the fields are read from the objects again.
void PropertyPage::onRefresh(const PageMessage&) {
    reload();
}

// --- fields ---

const PageField* PropertyPage::find(int id) const {
    // The shared id kStaticId names no particular field, so it is not looked up. If another id
    // occurs twice, the first field wins.
    for (const PageField& f : fields_)
        if (f.id == id && id != resources::kStaticId) return &f;
    return nullptr;
}

PageField* PropertyPage::find(int id) {
    return const_cast<PageField*>(std::as_const(*this).find(id));
}

// For ids the page's code relies on: a missing one throws. Use find() where a field may be absent.
const PageField& PropertyPage::field(int id) const {
    const PageField* f = find(id);
    if (f == nullptr) throw std::out_of_range("no page field " + std::to_string(id));
    return *f;
}

PageField& PropertyPage::fieldRef(int id) {
    return const_cast<PageField&>(field(id));
}

// The gate for user actions: the field must exist, be visible and enabled, and the page must be
// active. The page's own show functions bypass it, so they can fill disabled fields too.
PageField* PropertyPage::userField(int id) {
    PageField* f = find(id);
    return f != nullptr && f->visible && f->enabled && active_ ? f : nullptr;
}

// The flags are set before onFieldChanged(), so a handler can test isDirty() or reset the state,
// as CAPointerPropPage does after a change of pointer. A field with ignoreApply is marked changed
// but leaves the page unmodified. Messages the handler posts are delivered at the end.
void PropertyPage::userChanged(PageField& f) {
    f.changed = true;
    if (!f.ignoreApply) modified_ = true;
    focus_ = f.id;
    onFieldChanged(f.id);
    pumpPageMessages();
}

bool PropertyPage::enterText(int id, std::string_view text) {
    PageField* f = userField(id);
    if (f == nullptr || (f->kind != FieldKind::Edit && f->kind != FieldKind::DropEdit))
        return false;
    f->text = limitText(text, f->maxChars);
    if (f->kind == FieldKind::DropEdit) {
        // Typed text that equals an entry selects it, the last one if several are equal; other
        // text leaves nothing selected.
        f->selection = -1;
        for (std::size_t i = 0; i < f->entries.size(); ++i)
            if (f->entries[i] == f->text) f->selection = static_cast<int>(i);
    }
    userChanged(*f);
    return true;
}

bool PropertyPage::setCheck(int id, bool checked) {
    PageField* f = userField(id);
    if (f == nullptr || f->kind != FieldKind::Check) return false;
    f->checked = checked;
    // A choice by the user ends the undecided state loadBindings() sets when the objects disagree.
    f->indeterminate = false;
    userChanged(*f);
    return true;
}

bool PropertyPage::select(int id, int index) {
    PageField* f = userField(id);
    if (f == nullptr || !f->isList() || index < 0 || index >= static_cast<int>(f->entries.size()))
        return false;
    f->selection = index;
    // The edit part of the field has to follow the chosen entry.
    if (f->kind == FieldKind::DropEdit) f->text = f->entries[static_cast<std::size_t>(index)];
    userChanged(*f);
    return true;
}

bool PropertyPage::editCell(int id, int row, std::string_view text) {
    PageField* f = userField(id);
    // Only the first cell of a row can be edited, so a row without cells is refused.
    if (f == nullptr || f->kind != FieldKind::ListView || row < 0 ||
        row >= static_cast<int>(f->rows.size()) || f->rows[static_cast<std::size_t>(row)].empty())
        return false;
    f->rows[static_cast<std::size_t>(row)][0] = std::string(text);
    f->selection = row;
    userChanged(*f);
    return true;
}

// A click does not mark the page modified; the dialogs do so once they are confirmed. A font
// dialog opens at once, before onFieldChanged(), while a colour dialog opens only when the
// messages are pumped, after it. An accepted colour therefore calls onFieldChanged() a second
// time.
bool PropertyPage::click(int id) {
    PageField* f = userField(id);
    if (f == nullptr || !f->isButton()) return false;
    focus_ = id;
    if (f->kind == FieldKind::ColorButton) {
        // The button redraws pressed, then opens its dialog from the posted message.
        postPageMessage({this, kMsgColorButtonOpen, 0, 0, id});
    } else if (f->kind == FieldKind::FontButton) {
        openFontDialog(id);
    }
    onFieldChanged(id);
    pumpPageMessages();
    return true;
}

// Returns false in every case, so a failed check can end with "return fail(...)". The string's id
// doubles as the help context, and the focus moves even when there is no site to show the box.
bool PropertyPage::fail(unsigned messageId, int focusId) {
    host::MessageBoxRequest request;
    request.text = std::string(resources::loadString(messageId));
    request.flags = host::MB_OK | host::MB_ICONERROR;
    request.helpContext = messageId;
    if (site_ != nullptr) site_->messageBox(request);
    focus_ = focusId;
    return false;
}

bool PropertyPage::failText(const std::string& text, int focusId) {
    host::MessageBoxRequest request;
    request.text = text;
    request.flags = host::MB_OK | host::MB_ICONERROR;
    if (site_ != nullptr) site_->messageBox(request);
    focus_ = focusId;
    return false;
}

void PropertyPage::showText(int id, std::string text) {
    PageField& f = fieldRef(id);
    // The same limit as for typed text, so a loaded value can be cut short as well.
    f.text = limitText(text, f.maxChars);
}

void PropertyPage::showCheck(int id, bool checked) {
    PageField& f = fieldRef(id);
    f.checked = checked;
    f.indeterminate = false;
}

void PropertyPage::showSelection(int id, int index) {
    PageField& f = fieldRef(id);
    // An index outside the entries becomes -1, which the pages test for before they store a
    // selection.
    f.selection = index >= 0 && index < static_cast<int>(f.entries.size()) ? index : -1;
    if (f.kind == FieldKind::DropEdit && f.selection >= 0)
        f.text = f.entries[static_cast<std::size_t>(f.selection)];
}

// An entry without item data stands for its own index. With data {5, 2, 3} the value 2 selects
// index 1, and the value 7 leaves nothing selected.
void PropertyPage::showSelectionByData(int id, int data) {
    PageField& f = fieldRef(id);
    f.selection = -1;
    for (std::size_t i = 0; i < f.entries.size(); ++i) {
        const int d = i < f.itemData.size() ? f.itemData[i] : static_cast<int>(i);
        if (d == data) f.selection = static_cast<int>(i);
    }
}

void PropertyPage::setEntries(int id, std::vector<std::string> entries, std::vector<int> data) {
    PageField& f = fieldRef(id);
    f.entries = std::move(entries);
    f.itemData = std::move(data);
    // A selection past the end of the new list is dropped; one still in range stays at its index,
    // whatever entry is there now.
    if (f.selection >= static_cast<int>(f.entries.size())) f.selection = -1;
}

void PropertyPage::enable(int id, bool enabled) {
    fieldRef(id).enabled = enabled;
}

void PropertyPage::showField(int id, bool visible) {
    fieldRef(id).visible = visible;
}

void PropertyPage::setLimit(int id, std::size_t maxChars) {
    // Applies to text set from now on; text already in the field is not shortened.
    fieldRef(id).maxChars = maxChars;
}

void PropertyPage::setIgnoreApply(int id, bool ignore) {
    fieldRef(id).ignoreApply = ignore;
}

std::optional<float> PropertyPage::floatField(int id) {
    std::optional<float> v = automation::toFloat(Variant(field(id).text));
    // Infinities and NaN are refused along with text that is no number.
    if (!v || !std::isfinite(*v)) {
        failText("Enter a number.", id);
        return std::nullopt;
    }
    return v;
}

// Both bounds are allowed: with 0 and 32, the texts "0" and "32" pass and "33" does not. An empty
// result means the message has been shown and the focus set, so the caller only has to return
// false.
std::optional<int> PropertyPage::intField(int id, int min, int max) {
    std::optional<std::int32_t> v = automation::toLong(Variant(field(id).text));
    if (!v || *v < min || *v > max) {
        failText("Enter an integer between " + std::to_string(min) + " and " + std::to_string(max) +
                     ".",
                 id);
        return std::nullopt;
    }
    return *v;
}

// --- colour and font buttons ---

void PropertyPage::loadColor(int id, gfx::OleColor color) {
    // An OLE colour may refer to a system colour, so it is translated before the field keeps it.
    fieldRef(id).color = gfx::translateColor(color);
}

void PropertyPage::openColorDialog(int id) {
    PageField* f = find(id);
    if (f == nullptr || site_ == nullptr) return;
    if (std::optional<gfx::Color> chosen = site_->chooseColor(f->color)) {
        f->color = *chosen;
        f->changed = true;
        // Colour buttons have ignoreApply set and this path does not use userChanged(), so the
        // page is marked here, and only when a colour was chosen.
        modified_ = true;
        onFieldChanged(id);
    }
}

namespace {

// A font object's font read through its members, so any object with the font members serves.
gfx::FontDescription readFont(Dispatch& font) {
    // The library's own font object hands over its description directly; other objects are asked
    // member by member, with a default wherever a value does not convert.
    if (const auto* own = dynamic_cast<const automation::FontObject*>(&font))
        return own->description();
    gfx::FontDescription d;
    d.name = automation::toText(font.get(automation::DISPID_FONT_NAME)).value_or(d.name);
    const double size =
        automation::toDouble(font.get(automation::DISPID_FONT_SIZE)).value_or(d.sizePoints);
    // A size that is zero, negative or not finite is ignored, and the default size stays.
    if (std::isfinite(size) && size > 0) d.sizePoints = size;
    d.weight = automation::toShort(font.get(automation::DISPID_FONT_WEIGHT)).value_or(d.weight);
    d.italic = automation::toBool(font.get(automation::DISPID_FONT_ITALIC)).value_or(false);
    d.underline = automation::toBool(font.get(automation::DISPID_FONT_UNDER)).value_or(false);
    d.strikethrough = automation::toBool(font.get(automation::DISPID_FONT_STRIKE)).value_or(false);
    d.charset = automation::toShort(font.get(automation::DISPID_FONT_CHARSET)).value_or(0);
    return d;
}

gfx::LogFont logFontOf(const gfx::FontDescription& d) {
    gfx::LogFont lf;
    lf.faceName = d.name;
    lf.height = gfx::logFontHeightFromPoints(d.sizePoints);
    lf.weight = d.weight;
    lf.italic = d.italic;
    lf.underline = d.underline;
    lf.strikeOut = d.strikethrough;
    lf.charSet = d.charset;
    return lf;
}

// The dialog's answer applied to the font it was opened on. The dialog works in whole pixels:
// a height the font already has keeps its exact point size (8 pt stays 8, not 8.25).
gfx::FontDescription chosenFont(const gfx::FontDescription& before, const gfx::LogFont& lf) {
    gfx::FontDescription d = before;
    // An empty face name, like a height of 0 below, means no new choice and keeps the old value.
    if (!lf.faceName.empty()) d.name = lf.faceName;
    if (lf.height != 0 && lf.height != gfx::logFontHeightFromPoints(before.sizePoints))
        d.sizePoints = gfx::pointsFromLogFontHeight(lf.height);
    // Clamped before it is narrowed to short: 1200 becomes 1000.
    d.weight = static_cast<short>(std::clamp(lf.weight, 0, 1000));
    d.italic = lf.italic;
    d.underline = lf.underline;
    d.strikethrough = lf.strikeOut;
    d.charset = static_cast<short>(lf.charSet);
    return d;
}

} // namespace

// The page edits a copy, so the control's font is untouched until storeFont() writes it back.
// Without a font object the copy starts from the default description. Loading again replaces the
// earlier edit.
void PropertyPage::loadFont(int id, Dispatch* fontObject, gfx::OleColor color) {
    EditedFont edit;
    edit.clone = automation::makeRef<automation::FontObject>(
        fontObject != nullptr ? readFont(*fontObject) : gfx::FontDescription{});
    edit.color = gfx::translateColor(color);
    fonts_[id] = std::move(edit);
}

const PropertyPage::EditedFont& PropertyPage::editedFont(int id) const {
    // Stands in for an id that was never loaded, so callers need no test. It is shared by all
    // pages, so its font must not be changed through fontOf().
    static const EditedFont none{automation::makeRef<automation::FontObject>(), 0};
    auto it = fonts_.find(id);
    return it == fonts_.end() ? none : it->second;
}

Ref<automation::FontObject> PropertyPage::fontOf(int id) const {
    return editedFont(id).clone;
}

gfx::Color PropertyPage::fontColorOf(int id) const {
    return editedFont(id).color;
}

// Written member by member through put(), so the target can be any object with the font members
// and keeps its identity.
void PropertyPage::storeFont(int id, Dispatch& fontObject) const {
    const gfx::FontDescription& d = editedFont(id).clone->description();
    fontObject.put(automation::DISPID_FONT_ITALIC, d.italic);
    fontObject.put(automation::DISPID_FONT_UNDER, d.underline);
    fontObject.put(automation::DISPID_FONT_STRIKE, d.strikethrough);
    fontObject.put(automation::DISPID_FONT_CHARSET, static_cast<std::int16_t>(d.charset));
    fontObject.put(automation::DISPID_FONT_WEIGHT, static_cast<std::int16_t>(d.weight));
    fontObject.put(automation::DISPID_FONT_SIZE, d.sizePoints);
    fontObject.put(automation::DISPID_FONT_NAME, d.name);
}

void PropertyPage::openFontDialog(int id) {
    auto it = fonts_.find(id);
    // Opens only for a button that loadFont() has prepared.
    if (site_ == nullptr || it == fonts_.end()) return;
    EditedFont& edit = it->second;
    const FontChoice initial{logFontOf(edit.clone->description()), edit.color};
    if (std::optional<FontChoice> chosen = site_->chooseFont(initial)) {
        // The description from before the dialog is passed in, so an unchanged height can keep its
        // point size.
        edit.clone->setDescription(chosenFont(edit.clone->description(), chosen->logFont));
        edit.color = chosen->color;
        // onFieldChanged() is not called here, because click() calls it right after this returns.
        fieldRef(id).changed = true;
        modified_ = true;
    }
}

// --- bindings ---

void PropertyPage::bindText(int id, std::string property) {
    bindings_.push_back({id, std::move(property), BindingKind::Text});
}
void PropertyPage::bindCheck(int id, std::string property) {
    bindings_.push_back({id, std::move(property), BindingKind::Check});
}
void PropertyPage::bindList(int id, std::string property) {
    bindings_.push_back({id, std::move(property), BindingKind::List});
}

// Shows a property only if each object returns it and the values are equal. Two objects with "A"
// show "A"; with "A" and "B" a text is empty, a check indeterminate and a list without selection.
// A failed read counts as disagreement.
void PropertyPage::loadBindings() {
    for (const Binding& b : bindings_) {
        PageField* f = find(b.id);
        if (f == nullptr) continue;
        std::optional<Variant> common;
        // False when there are no objects, so the empty common value is not read below.
        bool agree = !objects_.empty();
        for (const Ref<Dispatch>& object : objects_) {
            automation::InvokeResult r = object->invoke(automation::MemberRef(b.property),
                                                        automation::InvokeKind::PropertyGet, {});
            if (!r.ok() || (common && !sameValue(*common, r.value))) {
                agree = false;
                break;
            }
            common = std::move(r.value);
        }
        switch (b.kind) {
        case BindingKind::Text:
            f->text = agree ? limitText(automation::toText(*common).value_or(""), f->maxChars) : "";
            break;
        case BindingKind::Check:
            f->checked = agree && automation::toBool(*common).value_or(false);
            f->indeterminate = !agree;
            break;
        case BindingKind::List:
            if (agree)
                showSelectionByData(b.id, automation::toLong(*common).value_or(-1));
            else
                f->selection = -1;
            break;
        }
    }
}

void PropertyPage::saveBindings() {
    for (const Binding& b : bindings_) {
        PageField* f = find(b.id);
        // Only what the user changed is written, so untouched fields keep each object's value.
        if (f == nullptr || !f->changed || !f->visible) continue;
        Variant value;
        switch (b.kind) {
        case BindingKind::Text:
            value = Variant(f->text);
            break;
        case BindingKind::Check:
            value = Variant(f->checked);
            break;
        case BindingKind::List:
            // Nothing is selected, so there is no value to write; continue leaves the switch and
            // moves on to the next binding.
            if (f->selectedData() < 0) continue;
            value = Variant(static_cast<std::int32_t>(f->selectedData()));
            break;
        }
        // One value goes to all objects, which makes them agree on this property from then on.
        for (const Ref<Dispatch>& object : objects_)
            object->put(automation::MemberRef(b.property), value);
    }
}

} // namespace korvex::pages
