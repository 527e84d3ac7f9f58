#pragma once
// What a general block's reference lists for each of its inputs and outputs: the member (an
// input slot, an output property or an event) and what it does in a run. Names, types and slot
// numbers come from the dispatch table and the block layout; only the words are kept here.

#include "core/automation/interface_info.h"

#include <string_view>

namespace korvex::blocks {

enum class PortKind {
    Input,  // an input property (a slot of the block protocol)
    Output, // a readable property a host reads when DataReady(0) fires
    Event,  // an event of a run
};

struct BlockPort {
    PortKind kind;
    automation::DispId dispid;
    std::string_view what; // what it carries and what triggers it
};

} // namespace korvex::blocks
