#pragma once
// The automation objects a host reaches from a control (its sub-objects, their sub-objects,
// indexed ones such as Plot(0..31), font objects) and a snapshot of every value they read
// back, keyed by the path a script would use ("XAxis.LinearScale.MinValue", "Plot(3).Color").

#include "core/automation/dispatch.h"
#include "core/automation/safearray.h"

#include <bit>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace korvex::testing {

using namespace automation;

struct ReachedObject {
    std::string path; // "" for the control itself
    Ref<Dispatch> object;
};

// Exact text of a value: floats by their bits, so that a changed NaN or -0 shows. Built without
// printf: a control's arrays are read back after every write.
inline void appendHex(std::string& out, std::uint64_t bits, int digits) {
    static constexpr char kDigits[] = "0123456789abcdef";
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        out += kDigits[(bits >> shift) & 0xf];
}

inline void appendExactText(std::string& out, const Variant& value) {
    const Variant& v = value.deref();
    switch (v.vt()) {
    case VT_R4:
        out += "R4 ";
        appendHex(out, std::bit_cast<std::uint32_t>(v.r4()), 8);
        return;
    case VT_R8:
        out += "R8 ";
        appendHex(out, std::bit_cast<std::uint64_t>(v.r8()), 16);
        return;
    default:
        break;
    }
    if (v.isArray()) {
        const SafeArray& a = v.array();
        out += "ARRAY " + std::to_string(a.dims()) + ":";
        for (std::size_t i = 0; i < a.elementCount(); ++i) {
            out += ' ';
            appendExactText(out, a.elementAt(i));
        }
        return;
    }
    out += v.debugString();
}

inline std::string exactText(const Variant& value) {
    std::string text;
    appendExactText(text, value);
    return text;
}

// Index getters of sub-objects (Plot, YAxis, Pointer) are probed from 0 up to this bound.
inline constexpr int kIndexProbeLimit = 40;

// Every object reachable from `root` through getters that return an object, each once.
inline std::vector<ReachedObject> reachableObjects(const Ref<Dispatch>& root) {
    std::vector<ReachedObject> found{{"", root}};
    std::set<const Dispatch*> seen{root.get()};
    for (std::size_t next = 0; next < found.size(); ++next) {
        const ReachedObject here = found[next];
        for (const MemberInfo& m : here.object->interfaceInfo().members()) {
            if (!m.readable()) continue;
            const BaseType type = m.type.base;
            if (type != BaseType::Dispatch && type != BaseType::Font) continue;
            const std::string prefix = here.path.empty() ? m.name : here.path + "." + m.name;
            auto visit = [&](const std::string& path, InvokeResult r) {
                if (!r.ok() || r.value.vt() != VT_DISPATCH || !r.value.dispatch()) return false;
                if (seen.insert(r.value.dispatch().get()).second)
                    found.push_back({path, r.value.dispatch()});
                return true;
            };
            if (m.params.empty()) {
                visit(prefix, here.object->invoke(m.dispid, InvokeKind::PropertyGet, {}));
            } else if (m.params.size() == 1) {
                for (int i = 0; i < kIndexProbeLimit; ++i) {
                    std::vector<Variant> args{Variant(static_cast<std::int16_t>(i))};
                    visit(prefix + "(" + std::to_string(i) + ")",
                          here.object->invoke(m.dispid, InvokeKind::PropertyGet, args));
                }
            }
        }
    }
    return found;
}

using Snapshot = std::map<std::string, std::string>;

// Every readable value without an index of every object, except the members named in `skip`
// ("Value" on any interface, "_DStatistics.MaxValue" on one).
inline Snapshot snapshot(const std::vector<ReachedObject>& objects,
                         const std::set<std::string>& skip = {}) {
    Snapshot values;
    for (const ReachedObject& o : objects) {
        for (const MemberInfo& m : o.object->interfaceInfo().members()) {
            if (!m.readable() || !m.params.empty() || skip.count(m.name) ||
                skip.count(o.object->interfaceInfo().name() + "." + m.name))
                continue;
            if (m.type.base == BaseType::Dispatch || m.type.base == BaseType::Font) continue;
            const InvokeResult r = o.object->invoke(m.dispid, InvokeKind::PropertyGet, {});
            const std::string path = o.path.empty() ? m.name : o.path + "." + m.name;
            values[path] = r.ok() ? exactText(r.value) : "error " + std::to_string(r.hr);
        }
    }
    return values;
}

// The entries of `a` and `b` that differ, as "path: a -> b" lines.
inline std::string differences(const Snapshot& a, const Snapshot& b) {
    std::string out;
    for (const auto& [path, value] : a) {
        auto it = b.find(path);
        const std::string other = it == b.end() ? "(missing)" : it->second;
        if (other != value) out += path + ": " + value + " -> " + other + "\n";
    }
    for (const auto& [path, value] : b)
        if (!a.count(path)) out += path + ": (missing) -> " + value + "\n";
    return out;
}

} // namespace korvex::testing
