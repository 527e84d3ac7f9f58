/*
 * Exposes a font description as an automation object and lets a holder take over the font of
 * another object. Calls reach the setters through the member table; a setter refuses a value
 * outside its limits, if it has any, then stores and notifies the listener. FontHolder loads its
 * object through setDescription instead, which neither checks nor notifies.
 */
#include "core/automation/font.h"

#include "core/automation/convert.h"
#include "core/automation/member_table.h"

#include <cmath>

namespace korvex::automation {

FontObject::FontObject(gfx::FontDescription description) : description_(std::move(description)) {}

const InterfaceInfo& FontObject::interfaceInfo() const {
    return fontInterface();
}

const InterfaceInfo& FontObject::fontInterface() {
    using namespace types;
    using F = FontObject;
    // One table serves all font objects, since invokeMember passes the object to the handler at
    // each call. Name has DISPID 0, the default member, so a font converted to a string yields its
    // name.
    static const InterfaceInfo info =
        MemberTable<F>("Font", "Font object")
            .property(DISPID_FONT_NAME, "Name", kBstr, &F::name, &F::setName)
            .property(DISPID_FONT_SIZE, "Size", kDouble, &F::size, &F::setSize)
            .property(DISPID_FONT_BOLD, "Bold", kBool, &F::bold, &F::setBold)
            .property(DISPID_FONT_ITALIC, "Italic", kBool, &F::italic, &F::setItalic)
            .property(DISPID_FONT_UNDER, "Underline", kBool, &F::underline, &F::setUnderline)
            .property(DISPID_FONT_STRIKE, "Strikethrough", kBool, &F::strikethrough,
                      &F::setStrikethrough)
            .property(DISPID_FONT_WEIGHT, "Weight", kShort, &F::weight, &F::setWeight)
            .property(DISPID_FONT_CHARSET, "Charset", kShort, &F::charset, &F::setCharset)
            .build();
    return info;
}

void FontObject::changed() {
    // Runs after the new value is stored, so the listener reads the updated description. Setting
    // the value a font already has notifies too.
    if (listener_) listener_();
}

void FontObject::setName(const std::string& name) {
    if (name.empty()) throw AutomationError(CTL_E_INVALIDPROPERTYVALUE, "A font needs a name");
    description_.name = name;
    changed();
}

void FontObject::setSize(double points) {
    // NaN makes both comparisons false, so only the isfinite test stops it. A size of 1638 is
    // accepted, 1638.5 is not.
    if (!std::isfinite(points) || points <= 0.0 || points > kMaxSizePoints)
        throw AutomationError(CTL_E_INVALIDPROPERTYVALUE, "Invalid font size");
    description_.sizePoints = points;
    changed();
}

void FontObject::setBold(bool bold) {
    // Bold has no field of its own: setting it overwrites Weight, so true turns 900 into 700 and
    // false turns 300 into 400.
    description_.weight = bold ? 700 : 400;
    changed();
}

void FontObject::setItalic(bool v) {
    description_.italic = v;
    changed();
}

void FontObject::setUnderline(bool v) {
    description_.underline = v;
    changed();
}

void FontObject::setStrikethrough(bool v) {
    description_.strikethrough = v;
    changed();
}

void FontObject::setWeight(std::int16_t weight) {
    if (weight < 0 || weight > 1000)
        throw AutomationError(CTL_E_INVALIDPROPERTYVALUE, "Invalid font weight");
    description_.weight = weight;
    changed();
}

void FontObject::setCharset(std::int16_t charset) {
    description_.charset = charset;
    changed();
}

FontHolder::FontHolder(const gfx::FontDescription& initial) : font_(makeRef<FontObject>(initial)) {}

void FontHolder::initialize(const gfx::FontDescription& description) {
    font_->setDescription(description);
}

void FontHolder::initialize(const gfx::FontDescription& defaultDescription, Dispatch* font) {
    if (!font) {
        initialize(defaultDescription);
        return;
    }
    if (auto* object = dynamic_cast<FontObject*>(font)) {
        // Given the holder's own object, there is nothing to copy.
        if (object != font_.get()) initialize(object->description());
        return;
    }
    // Another implementation of the font members: read them by name.
    auto read = [&](const char* name, VarType vt) -> Variant {
        Variant args[1];
        InvokeResult r = font->invoke(name, InvokeKind::PropertyGet, std::span<Variant>(args, 0));
        std::optional<Variant> v = r.ok() ? changeType(r.value, vt) : std::nullopt;
        // A member that cannot be read and one that cannot be converted end in the same error; the
        // object's own code is dropped.
        if (!v) throw AutomationError(DISP_E_TYPEMISMATCH, "The object is not a font");
        return *v;
    };
    // The values gather in a local first, so a throw partway leaves the holder's font as it was.
    // Bold is not read because Weight covers it.
    gfx::FontDescription d;
    d.name = read("Name", VT_BSTR).bstr();
    d.sizePoints = read("Size", VT_R8).r8();
    d.weight = read("Weight", VT_I2).i2();
    d.charset = read("Charset", VT_I2).i2();
    d.italic = read("Italic", VT_BOOL).boolean();
    d.underline = read("Underline", VT_BOOL).boolean();
    d.strikethrough = read("Strikethrough", VT_BOOL).boolean();
    // Repeats the limits of the setters, since initialize goes around them.
    if (d.name.empty() || !std::isfinite(d.sizePoints) || d.sizePoints <= 0.0 ||
        d.sizePoints > FontObject::kMaxSizePoints || d.weight < 0 || d.weight > 1000)
        throw AutomationError(CTL_E_INVALIDPROPERTYVALUE, "Invalid font");
    initialize(d);
}

} // namespace korvex::automation
