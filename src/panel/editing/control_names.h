#pragma once
// Names of controls on a panel: unique without regard to case, so a new or pasted control
// gets the first free one of its kind, and a rename carries every wire and source with it.

#include "panel/panel_document.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace korvex::panel::editing {

// The lower-case names in use.
std::set<std::string> namesInUse(const PanelDocument& document);

// `wanted` when free; otherwise its stem (without trailing digits) with the first free number.
// The name found is added to `taken`.
std::string uniqueName(std::string_view wanted, std::set<std::string>& taken);

// Whether an endpoint or a source refers to the control `name`.
bool refersTo(const Endpoint& endpoint, std::string_view name);
bool refersTo(const SourceEntry& source, std::string_view name);

// The same wire or source with references to `from` renamed to `to`.
WireEntry renamed(WireEntry wire, std::string_view from, std::string_view to);
SourceEntry renamed(SourceEntry source, std::string_view from, std::string_view to);

} // namespace korvex::panel::editing
