#include "core/control/property_path.h"

#include <string>

namespace korvex::control {

using namespace automation;

namespace {

// Walks every step but the last; on success `target` is the object holding the last member
// (the root itself, which is only borrowed, or an object `hold` keeps alive).
InvokeResult resolveParent(Dispatch& root, std::string_view path, Dispatch*& target,
                           Ref<Dispatch>& hold, std::string_view& last) {
    Dispatch* current = &root;
    std::size_t start = 0;
    for (std::size_t dot = path.find('.'); dot != std::string_view::npos;
         dot = path.find('.', start)) {
        const std::string_view name = path.substr(start, dot - start);
        InvokeResult step = current->invoke(MemberRef(name), InvokeKind::PropertyGet, {});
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
    Variant args[1] = {std::move(value)};
    return target->invoke(MemberRef(last), InvokeKind::PropertyPut, args);
}

InvokeResult getPropertyPath(Dispatch& root, std::string_view path) {
    Dispatch* target = nullptr;
    Ref<Dispatch> hold;
    std::string_view last;
    InvokeResult parent = resolveParent(root, path, target, hold, last);
    if (!parent.ok()) return parent;
    return target->invoke(MemberRef(last), InvokeKind::PropertyGet, {});
}

} // namespace korvex::control
