#pragma once
// What a fresh control of each class stores: the state a saved panel is compared with (only
// what differs is written) and a loaded one starts from (what a document leaves out keeps its
// reset value), so a short document and the full one load the same.

#include <nlohmann/json.hpp>

#include <map>
#include <string>

namespace korvex::registry {
struct ClassInfo;
}

namespace korvex::panel {

class ResetProperties {
public:
    using Json = nlohmann::ordered_json;

    // The stored properties of a new control of the class, reset, with no container: one JSON
    // object in the order the control stores them. Made once per class and kept.
    const Json& of(const registry::ClassInfo& info);

    // The members of `stored` whose value differs from the reset one (or that the reset state
    // has not), in the order of `stored`.
    Json difference(const registry::ClassInfo& info, const Json& stored);
    // The members of `stored` whose value differs from `base`'s (or that `base` has not).
    static Json differenceOf(const Json& base, const Json& stored);
    // The reset properties with the members of `stored` written over them.
    Json completed(const registry::ClassInfo& info, const Json& stored);

private:
    std::map<std::string, Json> byClass_;
};

} // namespace korvex::panel
