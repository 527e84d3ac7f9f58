#pragma once
// The automation font object and the font holder a control or label keeps.
//
// A FontHolder owns one FontObject for its whole life; description() reads that object's
// description, so a change made through the font object (by a script holding it) is what the
// holder draws with. initialize() copies another font into it (the platform clones the font it
// is given) and keeps the object's identity.

#include "core/automation/dispatch.h"
#include "core/automation/ref.h"
#include "core/gfx/font_description.h"

#include <functional>
#include <string>

namespace korvex::automation {

inline constexpr DispId DISPID_FONT_NAME = 0;
inline constexpr DispId DISPID_FONT_SIZE = 2;
inline constexpr DispId DISPID_FONT_BOLD = 3;
inline constexpr DispId DISPID_FONT_ITALIC = 4;
inline constexpr DispId DISPID_FONT_UNDER = 5;
inline constexpr DispId DISPID_FONT_STRIKE = 6;
inline constexpr DispId DISPID_FONT_WEIGHT = 7;
inline constexpr DispId DISPID_FONT_CHARSET = 8;

// Members (IFontDisp): Name (BSTR, 0), Size (double points, 2), Bold (3), Italic (4),
// Underline (5), Strikethrough (6), Weight (short, 7), Charset (short, 8). Bold reads true for a
// weight of 700 or more and writes 700 or 400. An empty Name, a Size that is not a positive
// finite number of at most kMaxSizePoints, or a Weight outside 0..1000 is refused with
// CTL_E_INVALIDPROPERTYVALUE.
class FontObject : public Dispatch {
public:
    static constexpr double kMaxSizePoints = 1638.0;

    explicit FontObject(gfx::FontDescription description = {});

    const InterfaceInfo& interfaceInfo() const override;
    static const InterfaceInfo& fontInterface();

    const gfx::FontDescription& description() const { return description_; }
    // Replaces the whole description without notifying.
    void setDescription(const gfx::FontDescription& d) { description_ = d; }

    // Called after each accepted change made through the object's members.
    void setChangeListener(std::function<void()> listener) { listener_ = std::move(listener); }

    // Members (throw AutomationError on a refused value).
    const std::string& name() const { return description_.name; }
    void setName(const std::string& name);
    double size() const { return description_.sizePoints; }
    void setSize(double points);
    bool bold() const { return description_.bold(); }
    void setBold(bool bold);
    bool italic() const { return description_.italic; }
    void setItalic(bool v);
    bool underline() const { return description_.underline; }
    void setUnderline(bool v);
    bool strikethrough() const { return description_.strikethrough; }
    void setStrikethrough(bool v);
    std::int16_t weight() const { return description_.weight; }
    void setWeight(std::int16_t weight);
    std::int16_t charset() const { return description_.charset; }
    void setCharset(std::int16_t charset);

private:
    void changed();

    gfx::FontDescription description_;
    std::function<void()> listener_;
};

class FontHolder {
public:
    explicit FontHolder(const gfx::FontDescription& initial = {});
    // A holder's font object is its own: copying would share it.
    FontHolder(const FontHolder&) = delete;
    FontHolder& operator=(const FontHolder&) = delete;

    // The holder takes a copy of the description.
    void initialize(const gfx::FontDescription& description);
    // Copies the font of `font` (a FontObject, or any object with the font members, read by
    // name); a null object restores `defaultDescription`. Throws AutomationError
    // (DISP_E_TYPEMISMATCH) for an object that is not a font.
    void initialize(const gfx::FontDescription& defaultDescription, Dispatch* font);

    const gfx::FontDescription& description() const { return font_->description(); }
    Ref<FontObject> dispatch() const { return font_; }
    // What a property browser shows for the font: its face name.
    std::string displayString() const { return font_->description().name; }

    // Called when the font changes through the font object's members.
    void setChangeListener(std::function<void()> listener) {
        font_->setChangeListener(std::move(listener));
    }

private:
    Ref<FontObject> font_;
};

} // namespace korvex::automation
