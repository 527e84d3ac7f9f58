/*
 * Builds the state that a newly created, reset control stores, as JSON, and uses it to shorten or
 * fill out stored properties. of() makes that state on the first request for a class and keeps it
 * in byClass_; difference() and completed() both start from it. The first drops the stored members
 * that equal it, the second lays the stored members over a copy of it.
 */
#include "panel/reset_properties.h"

#include "core/control/control_base.h"
#include "core/host/site.h"
#include "core/persist/json_reader.h"
#include "core/persist/property_bag.h"
#include "core/persist/stored_value.h"
#include "core/registry/class_table.h"

#include <unordered_map>

namespace korvex::panel {

namespace {

using Json = ResetProperties::Json;

Json asJson(const persist::PropertyBag& bag) {
    return persist::readJson(bag.toJson(),
                             persist::JsonLimits{.maxDepth = persist::StoreLimits::kMaxJsonDepth});
}

} // namespace

const Json& ResetProperties::of(const registry::ClassInfo& info) {
    const auto it = byClass_.find(info.progId);
    if (it != byClass_.end()) return it->second;
    automation::Ref<control::ControlBase> fresh = info.create();
    fresh->setSite(std::make_shared<host::Site>());
    fresh->resetState();
    persist::PropertyBag bag;
    fresh->save(bag);
    fresh->setSite(nullptr);
    // References into a map survive later insertions, so a caller's result stays valid while other
    // classes are added.
    return byClass_.emplace(info.progId, asJson(bag)).first->second;
}

Json ResetProperties::difference(const registry::ClassInfo& info, const Json& stored) {
    return differenceOf(of(info), stored);
}

Json ResetProperties::differenceOf(const Json& reset, const Json& stored) {
    // The reset state by name: a lookup in an ordered object is linear in its length.
    std::unordered_map<std::string_view, const Json*> byName;
    for (const auto& [name, value] : reset.items())
        byName.emplace(name, &value);
    Json out = Json::object();
    Json::object_t::Container& members =
        *out.get_ptr<Json::object_t*>(); // names are unique already: appended
    for (const auto& [name, value] : stored.items()) {
        const auto r = byName.find(name);
        // With reset {A:1, B:2} and stored {A:1, B:3, C:4}, this keeps B:3 and C:4.
        if (r == byName.end() || *r->second != value) members.emplace_back(name, value);
    }
    return out;
}

Json ResetProperties::completed(const registry::ClassInfo& info, const Json& stored) {
    Json out = of(info);
    // Owned names and indexes, not views or pointers: the emplace_back below can reallocate
    // members and move its strings.
    std::unordered_map<std::string, std::size_t> place;
    Json::object_t::Container& members = *out.get_ptr<Json::object_t*>();
    for (std::size_t i = 0; i < members.size(); ++i)
        place.emplace(members[i].first, i);
    for (const auto& [name, value] : stored.items()) {
        if (const auto p = place.find(name); p != place.end())
            members[p->second].second = value;
        else
            members.emplace_back(name, value); // not stored by the class: loading reports it
    }
    return out;
}

} // namespace korvex::panel
