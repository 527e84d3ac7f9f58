/*
 * Holds a label's text, colour and font, exposes them to scripts and tells the owner about
 * changes. Each setter stores first and then calls notifyOwner, so the owner finds the new value
 * when it reacts. The font is an object scripts can hold and alter by themselves, so it reports
 * back through a listener set up in the constructor.
 */
#include "objects/label.h"

#include "core/automation/member_table.h"
#include "core/automation/typelib.h"
#include "objects/owner.h"

namespace korvex::objects {

using namespace automation;

CLabel::CLabel(ObjectOwner* owner) : font_(defaultFont()), owner_(owner) {
    // A script changing the font object directly changes the label as well.
    font_.setChangeListener([this] { notifyOwner(); });
}

const InterfaceInfo& CLabel::labelInterface() {
    // Built on the first call and shared by all labels. The hidden _Text uses the accessors of
    // Text under DISPID_VALUE, the automation default member, so a script can use the label itself
    // as its text.
    static const InterfaceInfo info =
        MemberTable<CLabel>("ILabel", "This class defines a label. A label object has a string, "
                                      "font and font color")
            .property(1, "Text", types::kBstr, &CLabel::text, &CLabel::setText,
                      "Text string for the label")
            .property(
                2, "Font", types::kFont, &CLabel::font,
                [](CLabel& l, Dispatch* font) { l.setFont(font); }, "Font used to draw the label")
            .property(3, "Color", types::kOleColor, &CLabel::color, &CLabel::setColor,
                      "Color of the font")
            .property(DISPID_VALUE, "_Text", types::kBstr, &CLabel::text, &CLabel::setText)
            .hidden()
            .build();
    return info;
}

const InterfaceInfo& CLabel::interfaceInfo() const {
    return labelInterface();
}

void CLabel::registerTypes(TypeLibrary& library) {
    const InterfaceInfo& info = labelInterface();
    CoclassInfo coclass;
    coclass.name = "Label";
    coclass.help = info.help();
    coclass.defaultInterface = "_DualLabel";
    coclass.dispatchInterface = "ILabel";
    coclass.control = false;
    // Marks the class as one that clients cannot create by themselves.
    coclass.noncreatable = true;
    library.addAutomationClass(info, "_DualLabel", "Dual interface for CLabel", nullptr,
                               std::move(coclass));
}

void CLabel::setText(const std::string& text) {
    text_ = text;
    notifyOwner();
}

Ref<Dispatch> CLabel::font() const {
    return Ref<Dispatch>(font_.dispatch());
}

void CLabel::setFont(Dispatch* font) {
    font_.initialize(defaultFont(), font);
    notifyOwner();
}

void CLabel::setColor(gfx::OleColor color) {
    color_ = color;
    notifyOwner();
}

// Does not call notifyOwner itself, unlike the setters. With the prefix "On" the keys are OnText,
// OnColor and OnFont.
void CLabel::exchange(persist::PropertyExchange& px, const std::string& prefix) {
    px.exchangeString(prefix + "Text", text_, std::string());
    px.exchangeColor(prefix + "Color", color_, 0);
    px.exchangeFont(prefix + "Font", font_, defaultFont());
}

void CLabel::notifyOwner() {
    // A label without an owner still accepts writes; they are just not announced.
    if (owner_ != nullptr) owner_->onCmdMsg(kLabelChanged, 0, this);
}

} // namespace korvex::objects
