/*
 * Finds free control names and redirects references when a name changes. Names are compared
 * without regard to case throughout, which the sets achieve by holding lower-case forms while the
 * results keep their spelling. The renaming functions work on copies and leave recording the
 * change to the caller.
 */
#include "panel/editing/control_names.h"

#include "core/automation/interface_info.h"

#include <cctype>

namespace korvex::panel::editing {

using automation::equalsIgnoreCase;
using automation::lowerCase;

std::set<std::string> namesInUse(const PanelDocument& document) {
    std::set<std::string> names;
    for (const ControlEntry& c : document.controls)
        names.insert(lowerCase(c.name));
    return names;
}

// `taken` must hold lower-case names, as namesInUse returns them. With knob1 and knob2 taken,
// "Knob2" is cut to "Knob" and numbered from 1, giving Knob3; gaps are filled first.
std::string uniqueName(std::string_view wanted, std::set<std::string>& taken) {
    std::string name(wanted.empty() ? std::string_view("Control") : wanted);
    if (taken.insert(lowerCase(name)).second) return name;
    std::size_t stemLength = name.size();
    // Stops at one character, so a name made of digits still has a stem.
    while (stemLength > 1 && std::isdigit(static_cast<unsigned char>(name[stemLength - 1])))
        --stemLength;
    std::string stem = name.substr(0, stemLength);
    // Leaves room for a number of up to seven digits within the length limit.
    if (stem.size() > DocumentLimits::kMaxNameLength - 7)
        stem.resize(DocumentLimits::kMaxNameLength - 7);
    for (unsigned n = 1;; ++n) {
        std::string candidate = stem + std::to_string(n);
        if (taken.insert(lowerCase(candidate)).second) return candidate;
    }
}

bool refersTo(const Endpoint& endpoint, std::string_view name) {
    return equalsIgnoreCase(endpoint.control, name);
}

bool refersTo(const SourceEntry& source, std::string_view name) {
    return source.kind == SourceEntry::Kind::Block ? equalsIgnoreCase(source.block, name)
                                                   : refersTo(source.to, name);
}

WireEntry renamed(WireEntry wire, std::string_view from, std::string_view to) {
    if (refersTo(wire.from, from)) wire.from.control = to;
    if (refersTo(wire.to, from)) wire.to.control = to;
    return wire;
}

SourceEntry renamed(SourceEntry source, std::string_view from, std::string_view to) {
    if (source.kind == SourceEntry::Kind::Block && equalsIgnoreCase(source.block, from))
        source.block = to;
    if (source.kind == SourceEntry::Kind::File && refersTo(source.to, from)) source.to.control = to;
    return source;
}

} // namespace korvex::panel::editing
