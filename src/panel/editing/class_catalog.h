#pragma once
// What an editor needs to know of each creatable class before it places one: the name new
// controls get ("Knob" -> Knob1), the default size, whether it is a block drawn only at design
// time, and its ports for the diagram: the input properties (the block's input slots, as the
// loader resolves them), the output properties a wire reads and the events that drive wires.
// Learnt once per class from a fresh control and kept.

#include "core/gfx/geometry.h"

#include <string>
#include <string_view>
#include <vector>

namespace korvex::registry {
struct ClassInfo;
}

namespace korvex::panel::editing {

struct EventPort {
    std::string name;
    std::vector<std::string> arguments; // the event's parameters, nGroup left out
};

struct ClassEntry {
    const registry::ClassInfo* info = nullptr;
    std::string progId;
    std::string baseName; // "Knob", "FIRFilter": new controls are named baseName1, baseName2 ...
    gfx::Size defaultSize;
    bool block = false;               // takes part in wires
    bool visibleAtRunTime = true;     // false: a signal block shown only while editing
    std::vector<std::string> inputs;  // input properties, ControlIn first
    std::vector<std::string> outputs; // readable properties a wire carries
    std::vector<EventPort> events;    // output events
    std::string dataEvent;            // the event a wire from an output is driven by

    bool hasInput(std::string_view name) const;
};

class ClassCatalog {
public:
    static const ClassCatalog& instance();

    // Every creatable class, in the module's order.
    const std::vector<ClassEntry>& classes() const { return classes_; }
    // ProgIDs compare without regard to case; null for an unknown one.
    const ClassEntry* find(std::string_view progId) const;

private:
    ClassCatalog();
    std::vector<ClassEntry> classes_;
};

} // namespace korvex::panel::editing
