/*
 * Builds two indexes over a member list and answers lookups by DISPID or by name from them. The
 * constructor fills both maps with positions in the vector, so they hold no pointers that copying
 * the object could leave stale. Name keys are lower-cased when stored and again when looked up,
 * and both sides must use the same folding.
 */
#include "core/automation/interface_info.h"

#include <stdexcept>

namespace korvex::automation {

namespace {
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

std::string lowerCase(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        c = lower(c);
    return r;
}

InterfaceInfo::InterfaceInfo(std::string name, std::string help, std::vector<MemberInfo> members)
    : name_(std::move(name)), help_(std::move(help)), members_(std::move(members)) {
    for (std::size_t i = 0; i < members_.size(); ++i) {
        const MemberInfo& m = members_[i];
        if (!byId_.emplace(m.dispid, i).second)
            throw std::logic_error(name_ + ": DISPID " + std::to_string(m.dispid) + " repeated");
        if (!byName_.emplace(lowerCase(m.name), i).second)
            throw std::logic_error(name_ + ": member " + m.name + " repeated");
        // A library spelling that differs only in case would give the same key. Emplace leaves an
        // existing key alone, so an alias cannot displace an earlier entry.
        if (!m.libraryName.empty() && !equalsIgnoreCase(m.libraryName, m.name))
            byName_.emplace(lowerCase(m.libraryName), i);
    }
}

const MemberInfo* InterfaceInfo::find(DispId id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : &members_[it->second];
}

// The pointer leads into members_, so it must not outlive this object.
const MemberInfo* InterfaceInfo::find(std::string_view name) const {
    auto it = byName_.find(lowerCase(name));
    return it == byName_.end() ? nullptr : &members_[it->second];
}

const InterfaceInfo& InterfaceInfo::none() {
    static const InterfaceInfo empty("", "", {});
    return empty;
}

} // namespace korvex::automation
