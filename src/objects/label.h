#pragma once
// CLabel: a text with the font and colour to draw it in, owned by a control (the Led's on and
// off labels, the ToggleSwitch's labels). It draws nothing itself; after each write it tells
// its owner (command 256), which repaints.

#include "core/automation/dispatch.h"
#include "core/automation/font.h"
#include "core/gfx/color.h"
#include "core/gfx/font_description.h"
#include "core/persist/property_exchange.h"

#include <string>

namespace korvex::automation {
class TypeLibrary;
}

namespace korvex::objects {

class ObjectOwner;

class CLabel : public automation::Dispatch {
public:
    // The default font: Arial 8 pt, weight 400, character set 0.
    static gfx::FontDescription defaultFont() { return gfx::FontDescription{}; }

    explicit CLabel(ObjectOwner* owner = nullptr);

    const automation::InterfaceInfo& interfaceInfo() const override;
    static const automation::InterfaceInfo& labelInterface();
    // ILabel, _DualLabel and the class.
    static void registerTypes(automation::TypeLibrary& library);

    // --- members (dual interface) ---
    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    automation::Ref<automation::Dispatch> font() const;
    // Null restores the default font.
    void setFont(automation::Dispatch* font);
    gfx::OleColor color() const { return color_; }
    void setColor(gfx::OleColor color);

    const gfx::FontDescription& fontDescription() const { return font_.description(); }

    // "%sText", "%sColor", "%sFont" after the owner's prefix.
    void exchange(persist::PropertyExchange& px, const std::string& prefix);

    ObjectOwner* owner() const { return owner_; }
    // The owner calls setOwner(nullptr) when it goes away while a script still holds the label.
    void setOwner(ObjectOwner* owner) { owner_ = owner; }

private:
    void notifyOwner();

    std::string text_;
    automation::FontHolder font_;
    gfx::OleColor color_ = 0;
    ObjectOwner* owner_;
};

} // namespace korvex::objects
