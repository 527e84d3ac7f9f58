#include "core/control/property_path.h"

#include <string>
#include <vector>

namespace korvex::control {

using namespace automation;

namespace {

// One step of a path: a member name with optional index arguments, "Pointer(1)". The
// arguments are passed as texts and converted by the member's own parameter types.
struct PathStep {
    std::string_view name;
    std::vector<Variant> args;
};

PathStep parseStep(std::string_view step) {
    PathStep parsed{step, {}};
    const std::size_t open = step.find('(');
    if (open == std::string_view::npos || step.back() != ')') return parsed;
    parsed.name = step.substr(0, open);
    std::string_view inside = step.substr(open + 1, step.size() - open - 2);
    while (!inside.empty()) {
        const std::size_t comma = inside.find(',');
        parsed.args.emplace_back(std::string(inside.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        inside.remove_prefix(comma + 1);
    }
    return parsed;
}

// The next dot outside parentheses, from `from`.
std::size_t nextDot(std::string_view path, std::size_t from) {
    int depth = 0;
    for (std::size_t i = from; i < path.size(); ++i) {
        if (path[i] == '(') ++depth;
        if (path[i] == ')') --depth;
        if (path[i] == '.' && depth == 0) return i;
    }
    return std::string_view::npos;
}

// Walks every step but the last; on success `target` is the object holding the last member
// (the root itself, which is only borrowed, or an object `hold` keeps alive).
InvokeResult resolveParent(Dispatch& root, std::string_view path, Dispatch*& target,
                           Ref<Dispatch>& hold, std::string_view& last) {
    Dispatch* current = &root;
    std::size_t start = 0;
    for (std::size_t dot = nextDot(path, 0); dot != std::string_view::npos;
         dot = nextDot(path, start)) {
        PathStep parsed = parseStep(path.substr(start, dot - start));
        const std::string_view name = parsed.name;
        InvokeResult step = current->invoke(MemberRef(name), InvokeKind::PropertyGet, parsed.args);
        if (!step.ok()) return step;
        if (step.value.deref().vt() != VT_DISPATCH || !step.value.deref().dispatch())
            return InvokeResult::failure(DISP_E_TYPEMISMATCH,
                                         std::string(name) + " is not an object");
        hold = step.value.deref().dispatch();
        current = hold.get();
        start = dot + 1;
    }
    last = path.substr(start);
    if (last.empty()) return InvokeResult::failure(DISP_E_UNKNOWNNAME, "empty member name");
    target = current;
    return {};
}

} // namespace

InvokeResult putPropertyPath(Dispatch& root, std::string_view path, Variant value) {
    Dispatch* target = nullptr;
    Ref<Dispatch> hold;
    std::string_view last;
    InvokeResult parent = resolveParent(root, path, target, hold, last);
    if (!parent.ok()) return parent;
    PathStep member = parseStep(last);
    member.args.push_back(std::move(value));
    return target->invoke(MemberRef(member.name), InvokeKind::PropertyPut, member.args);
}

InvokeResult getPropertyPath(Dispatch& root, std::string_view path) {
    Dispatch* target = nullptr;
    Ref<Dispatch> hold;
    std::string_view last;
    InvokeResult parent = resolveParent(root, path, target, hold, last);
    if (!parent.ok()) return parent;
    PathStep member = parseStep(last);
    return target->invoke(MemberRef(member.name), InvokeKind::PropertyGet, member.args);
}

} // namespace korvex::control
