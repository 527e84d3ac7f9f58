// libFuzzer target: every array and variant input of every control. The input describes a
// VARIANT (a scalar, or a SafeArray of any element type, dimension count and bounds, with its
// elements) and which control and member receive it, in design or user mode, wired or not.
// Every write is either taken or refused with an automation error; the control then paints,
// runs what the write started, and still saves and loads.
#include "fuzz_support.h"

#include "core/automation/dispatch.h"

namespace {

using namespace korvex;
using namespace korvex::automation;
using fuzzing::Input;

const VarType kElementTypes[] = {VT_I1, VT_UI1, VT_I2,   VT_UI2,  VT_I4,   VT_UI4, VT_INT,
                                 VT_UINT, VT_R4, VT_R8,   VT_BOOL, VT_BSTR, VT_VARIANT,
                                 VT_ERROR};

Variant scalar(Input& in) {
    switch (in.byte() % 9) {
    case 0: return Variant();
    case 1: return Variant(in.read<float>());
    case 2: return Variant(in.read<double>());
    case 3: return Variant(in.read<std::int16_t>());
    case 4: return Variant(in.read<std::int32_t>());
    case 5: return Variant(in.flag());
    case 6: return Variant(in.text(24));
    case 7: return Variant(in.read<std::uint8_t>());
    default: return Variant::null();
    }
}

SafeArray array(Input& in, int depth) {
    const VarType element = kElementTypes[in.byte() % std::size(kElementTypes)];
    const std::size_t dims = 1 + in.byte() % 3;
    std::vector<SafeArrayBound> bounds;
    std::size_t total = 1;
    for (std::size_t d = 0; d < dims; ++d) {
        SafeArrayBound b;
        b.lbound = in.read<std::int8_t>();
        b.count = in.byte() % (dims == 1 ? 64 : 9);
        total *= b.count;
        bounds.push_back(b);
    }
    SafeArray a(element, bounds);
    std::vector<std::int32_t> index(dims);
    for (std::size_t i = 0; i < total && !in.empty(); ++i) {
        // Row-major: the right-most index fastest.
        std::size_t rest = i;
        for (std::size_t d = dims; d-- > 0;) {
            index[d] = bounds[d].lbound + static_cast<std::int32_t>(rest % bounds[d].count);
            rest /= bounds[d].count;
        }
        const Variant value = element == VT_VARIANT && depth < 1 && in.byte() % 8 == 0
                                  ? Variant(array(in, depth + 1))
                                  : scalar(in);
        (void)a.putElement(index, value); // values that do not convert stay zero
    }
    return a;
}

Variant hostValue(Input& in) {
    return in.byte() % 4 == 0 ? scalar(in) : Variant(array(in, 0));
}

bool takesVariant(const TypeDesc& t) {
    return t.base == BaseType::Variant || t.base == BaseType::SafeArray;
}

// The members of the control that take a VARIANT or an array: property puts and methods.
std::vector<const MemberInfo*> variantInputs(const Dispatch& object) {
    std::vector<const MemberInfo*> inputs;
    for (const MemberInfo& m : object.interfaceInfo().members()) {
        if (m.name == "OrvaneInfo" || m.name == "ShowPropertyPages" || m.name == "AboutBox")
            continue;
        bool any = m.writable() && takesVariant(m.type);
        for (const ParamInfo& p : m.params)
            any = any || takesVariant(p.type);
        if (any && (m.writable() || m.isMethod())) inputs.push_back(&m);
    }
    return inputs;
}

Variant argumentFor(Input& in, const TypeDesc& type) {
    if (takesVariant(type)) return hostValue(in);
    switch (type.base) {
    case BaseType::Short: return Variant(static_cast<std::int16_t>(in.between(-2, 40)));
    case BaseType::Long: return Variant(in.between(-2, 4096));
    case BaseType::Float: return Variant(in.read<float>());
    case BaseType::Bool: return Variant(in.flag());
    default: return scalar(in);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    const auto& classes = fuzzing::controlClasses();
    const registry::ClassInfo& info = *classes[in.byte() % classes.size()];
    const std::uint8_t mode = in.byte();
    fuzzing::HostedControl hosted(info, (mode & 1) != 0);
    control::ControlBase& c = *hosted.control;
    if (mode & 2) {
        // Wired with every input valid: each input write runs the block.
        std::vector<Variant> args{Variant(6), Variant(true)};
        (void)c.invoke(MemberRef("OrvaneInfo"), InvokeKind::PropertyPut, args);
    }
    const std::vector<const MemberInfo*> inputs = variantInputs(c);
    if (inputs.empty()) return 0;
    for (int write = 0; write < 4 && !in.empty(); ++write) {
        const MemberInfo& m = *inputs[in.byte() % inputs.size()];
        std::vector<Variant> holders;
        for (const ParamInfo& p : m.params)
            holders.push_back(argumentFor(in, p.type));
        if (m.writable()) holders.push_back(argumentFor(in, m.type));
        std::vector<Variant> args;
        for (std::size_t i = 0; i < holders.size(); ++i)
            args.push_back(i < m.params.size() && m.params[i].type.byRef ? Variant::byRef(holders[i])
                                                                         : holders[i]);
        (void)c.invoke(m.dispid, m.writable() ? InvokeKind::PropertyPut : InvokeKind::Method, args);
    }
    fuzzing::checkLoadedControl(c, info);
    return 0;
}
