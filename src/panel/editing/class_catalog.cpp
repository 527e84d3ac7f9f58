/*
 * Builds a read-only table with one entry for each insertable class, by creating a control of the
 * class and questioning it. The constructor walks the registry's class table once; for each class
 * it derives a base name and a size, and learnPorts fills in the inputs, outputs and events if the
 * control is a block. The probe control is dropped afterwards, so an entry holds copied names and
 * a pointer to the registry's class info. Callers reach the table through instance() and look
 * classes up with find().
 */
#include "panel/editing/class_catalog.h"

#include "blocks/general_block.h"
#include "core/automation/interface_info.h"
#include "core/control/block_control.h"
#include "core/control/control_base.h"
#include "core/host/site.h"
#include "core/registry/class_table.h"

#include <algorithm>
#include <cctype>

namespace korvex::panel::editing {

using namespace automation;

namespace {

constexpr std::uint32_t kMiscInvisibleAtRuntime = 0x400;
// A control whose class leaves its size to the platform gets this.
constexpr gfx::Size kPlatformDefaultSize{100, 50};

// Keeps letters, digits and underscores of the class's display name, so "FIR Filter" becomes
// "FIRFilter". A result that is empty or starts with anything but a letter, as "3D Knob" would, is
// replaced by the registered class name, and an empty class name by "Control". That last step also
// guarantees that name[0] exists when it is capitalised.
std::string baseNameOf(const registry::ClassInfo& info, const control::ControlBase& control) {
    std::string name = control.controlClass().name;
    name.erase(std::remove_if(name.begin(), name.end(),
                              [](unsigned char c) { return !std::isalnum(c) && c != '_'; }),
               name.end());
    if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) name = info.className;
    if (name.empty()) name = "Control";
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

// The size test must come first: with a text shorter than the ending the subtraction would wrap
// round and substr would throw.
bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Outputs of a control without a port table: its visible read-only properties, those named as
// outputs (ValueOut, Output) and a switch's or lamp's Value.
bool looksLikeOutput(const MemberInfo& m) {
    if (!m.readable() || !m.params.empty() || m.hidden || m.dispid < 0) return false;
    if (m.type.varType() == VT_DISPATCH) return false; // a sub-object
    return !m.writable() || endsWith(m.name, "Out") || endsWith(m.name, "Output") ||
           m.name == "Value";
}

// A control that isn't a block leaves with empty port lists and no data event.
void learnPorts(ClassEntry& entry, control::ControlBase& control) {
    auto* block = dynamic_cast<control::BlockControl*>(&control);
    entry.block = block != nullptr;
    if (block == nullptr) return;
    const InterfaceInfo& members = control.interfaceInfo();
    const DispId controlIn = block->block().layout().controlIn;
    // Added ahead of the loop so that it is the first input; the loop then skips its dispid, or it
    // would be listed twice.
    if (const MemberInfo* m = members.find(controlIn)) entry.inputs.push_back(m->name);
    for (const MemberInfo& m : members.members())
        if (m.writable() && m.params.empty() && m.dispid != controlIn &&
            block->block().slotOf(m.dispid) != 0)
            entry.inputs.push_back(m.name);
    // A port table settles the outputs where there is one, though a port without a matching
    // property is left out; other blocks are judged by looksLikeOutput.
    if (const auto* general = dynamic_cast<const blocks::GeneralBlockControl*>(block)) {
        for (const blocks::BlockPort& port : general->ports())
            if (port.kind == blocks::PortKind::Output)
                if (const MemberInfo* m = members.find(port.dispid))
                    entry.outputs.push_back(m->name);
    } else {
        for (const MemberInfo& m : members.members())
            if (looksLikeOutput(m)) entry.outputs.push_back(m.name);
    }
    for (const EventInfo& e : control.eventInfo().events()) {
        if (e.dispid < 0) continue; // the stock mouse and key events
        EventPort port{e.name, {}};
        for (const ParamInfo& p : e.params)
            if (!equalsIgnoreCase(p.name, "nGroup")) port.arguments.push_back(p.name);
        entry.events.push_back(std::move(port));
    }
    for (const EventPort& e : entry.events)
        if (equalsIgnoreCase(e.name, "DataReady")) entry.dataEvent = e.name;
    // Without a DataReady event the first one listed drives the wires; a block with no events
    // keeps an empty name.
    if (entry.dataEvent.empty() && !entry.events.empty()) entry.dataEvent = entry.events[0].name;
}

} // namespace

bool ClassEntry::hasInput(std::string_view name) const {
    return std::any_of(inputs.begin(), inputs.end(),
                       [&](const std::string& input) { return equalsIgnoreCase(input, name); });
}

// The first call creates a control of every insertable class, so it costs far more than later
// ones. The table doesn't change after that, which keeps the pointers find() returns valid.
const ClassCatalog& ClassCatalog::instance() {
    static const ClassCatalog catalog;
    return catalog;
}

ClassCatalog::ClassCatalog() {
    for (const registry::ClassInfo* info : registry::ClassTable::instance().classes()) {
        if (!info->insertable || !info->create) continue;
        Ref<control::ControlBase> control = info->create();
        control->setSite(std::make_shared<host::Site>());
        control->resetState();
        ClassEntry entry;
        entry.info = info;
        entry.progId = info->progId;
        entry.baseName = baseNameOf(*info, *control);
        const control::ControlClass& c = control->controlClass();
        entry.defaultSize = {c.defaultWidthTwips / control::kTwipsPerPixel,
                             c.defaultHeightTwips / control::kTwipsPerPixel};
        // Whole-number division turns a size below one pixel into 0. One unusable dimension
        // replaces both.
        if (entry.defaultSize.cx <= 0 || entry.defaultSize.cy <= 0)
            entry.defaultSize = kPlatformDefaultSize;
        entry.visibleAtRunTime = (info->miscStatus & kMiscInvisibleAtRuntime) == 0;
        learnPorts(entry, *control);
        control->setSite(nullptr);
        classes_.push_back(std::move(entry));
    }
}

// An unknown ProgID gives a null info, which equals no entry's, since each entry was made from a
// real class.
const ClassEntry* ClassCatalog::find(std::string_view progId) const {
    const registry::ClassInfo* info = registry::ClassTable::instance().find(progId);
    for (const ClassEntry& entry : classes_)
        if (entry.info == info) return &entry;
    return nullptr;
}

} // namespace korvex::panel::editing
