// libFuzzer target: the general blocks (Constant, ScaleOffset, Compare, Select, Formula,
// MovingAverage, Logger) under a sequence of hostile writes: numbers at the edges of their
// types, arrays of every element type and shape, text, and for the Formula expressions of
// every shape. Wired or not, every write is taken or refused with an automation error, runs
// what it starts, and the block still stores and reloads exactly what it holds. The Logger
// writes only into the fuzzer's own scratch file.
#include "fuzz_support.h"

#include "blocks/formula_expression.h"
#include "core/automation/dispatch.h"
#include "core/automation/error.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <unistd.h>

namespace {

using namespace korvex;
using namespace korvex::automation;
using fuzzing::Input;

// One input byte modulo the array size picks the class, so adding or reordering names changes
// which block a stored input reaches. Each name must be in the class table, since a failed lookup
// ends the run as a finding.
const char* const kBlocks[] = {
    "KORVEX.ConstantCtrl", "KORVEX.ScaleOffsetCtrl",   "KORVEX.CompareCtrl", "KORVEX.SelectCtrl",
    "KORVEX.FormulaCtrl",  "KORVEX.MovingAverageCtrl", "KORVEX.LoggerCtrl",
};

// Pieces hostile expressions are made of, besides the fuzzer's own bytes.
const char* const kExpressionPieces[] = {
    "A",     "B", "C",  "D",   "E",  "(",  ")",    "+",     "-",    "*",
    "/",     "^", "?",  ":",   ",",  "=",  "sin(", "sqrt(", "min(", "sum(",
    "1e308", "0", "-1", "_pi", "&&", "||", "!",    " ",     "1.5",  "\"x\"",
};

// Selectors 6 and 7 both reach the default, which takes raw input bytes as the double and so can
// give any bit pattern. Once the input is used up the selector reads 0 and the result is NaN.
double edgeNumber(Input& in) {
    switch (in.byte() % 8) {
    case 0:
        return std::numeric_limits<double>::quiet_NaN();
    case 1:
        return std::numeric_limits<double>::infinity();
    case 2:
        return -std::numeric_limits<double>::max();
    case 3:
        return std::numeric_limits<double>::denorm_min();
    case 4:
        return static_cast<double>(in.read<std::int32_t>());
    case 5:
        return 0.0;
    default:
        return in.read<double>();
    }
}

// An odd first byte gives raw text, an even one joins up to 23 pieces. The bytes 0, 3, 16, 0, 6
// give three pieces, "sin(", "A" and ")", so "sin(A)". Used-up input gives an empty string.
std::string expression(Input& in) {
    if (in.flag()) return in.text(64);
    std::string out;
    const int pieces = in.byte() % 24;
    for (int i = 0; i < pieces; ++i)
        out += kExpressionPieces[in.byte() % std::size(kExpressionPieces)];
    return out;
}

Variant hostileArray(Input& in) {
    const VarType types[] = {VT_I1,   VT_UI1, VT_I2, VT_UI2,  VT_I4,   VT_UI4,     VT_INT,
                             VT_UINT, VT_R4,  VT_R8, VT_BOOL, VT_BSTR, VT_VARIANT, VT_ERROR};
    const VarType element = types[in.byte() % std::size(types)];
    const std::size_t dims = 1 + in.byte() % 2;
    std::vector<SafeArrayBound> bounds;
    std::size_t total = 1;
    for (std::size_t d = 0; d < dims; ++d) {
        // Lower bounds run from -128 to 127 and counts from 0 to 39, so two dimensions hold at
        // most 39 * 39 = 1521 elements.
        SafeArrayBound b{in.read<std::int8_t>(), static_cast<std::uint32_t>(in.byte() % 40)};
        total *= b.count;
        bounds.push_back(b);
    }
    SafeArray a(element, bounds);
    // A zero count in either dimension makes total 0, so the body never runs and the modulo and
    // division below never divide by zero.
    for (std::size_t i = 0; i < total && !in.empty(); ++i) {
        std::vector<std::int32_t> index(dims);
        std::size_t rest = i;
        // Turns the flat number into indices, last dimension fastest. With counts 2 and 3 and
        // lower bounds 0 and -1, element 4 gives index[1] = -1 + 4 % 3 = 0, then rest = 1 and
        // index[0] = 1.
        for (std::size_t d = dims; d-- > 0;) {
            index[d] = bounds[d].lbound + static_cast<std::int32_t>(rest % bounds[d].count);
            rest /= bounds[d].count;
        }
        // The value is chosen without regard to the element type, so putElement also meets
        // mismatches; its result is dropped and the filling goes on.
        const Variant value = in.flag() ? Variant(edgeNumber(in)) : Variant(in.text(8));
        (void)a.putElement(index, value);
    }
    return Variant(std::move(a));
}

// The member matters only for selector 6, where Expression gets formula-like text. Selectors 8 and
// 9 both build an array.
Variant hostileValue(Input& in, const MemberInfo& member) {
    switch (in.byte() % 10) {
    case 0:
        return Variant();
    case 1:
        return Variant::null();
    case 2:
        return Variant(edgeNumber(in));
    case 3:
        return Variant(in.read<std::int32_t>());
    case 4:
        return Variant(in.read<std::int16_t>());
    case 5:
        return Variant(in.flag());
    case 6:
        return member.name == "Expression" ? Variant(expression(in)) : Variant(in.text(40));
    case 7:
        return Variant::error(E_FAIL);
    default:
        return hostileArray(in);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built once per process; the process id keeps fuzzers running side by side out of each
    // other's file.
    static const std::string scratch =
        (std::filesystem::temp_directory_path() / ("korvex-fuzz-log-" + std::to_string(::getpid())))
            .string();
    Input in(data, size);
    const registry::ClassInfo* info =
        registry::ClassTable::instance().find(kBlocks[in.byte() % std::size(kBlocks)]);
    if (info == nullptr) fuzzing::fail("a general block is not in the class table");
    fuzzing::HostedControl hosted(*info, in.flag());
    control::ControlBase& block = *hosted.control;
    // Set before any step can run the block. Path is also left out of the writable list below, so
    // no input can redirect the log.
    if (info->progId == "KORVEX.LoggerCtrl") block.put("Path", Variant(scratch));
    if (in.flag()) { // wired, as a dataflow host arms it
        Variant wired[2] = {Variant(6), Variant(true)};
        (void)block.invoke("OrvaneInfo", InvokeKind::PropertyPut, wired);
    }
    // Properties with parameters are left out because each step passes one argument, the new
    // value. The list must not end up empty, as a step takes a modulo by its size.
    std::vector<const MemberInfo*> writable;
    for (const MemberInfo& m : block.interfaceInfo().members())
        if (m.writable() && m.params.empty() && m.name != "Path") writable.push_back(&m);

    const int steps = 1 + in.byte() % 16;
    for (int step = 0; step < steps && !in.empty(); ++step) {
        const std::uint8_t op = in.byte() % 4;
        if (op == 3) {
            Variant args[1] = {Variant(true)};
            (void)block.invoke("ControlIn", InvokeKind::PropertyPut, args);
            (void)block.invoke("Operate", InvokeKind::Method, {});
            continue;
        }
        const MemberInfo& m = *writable[in.byte() % writable.size()];
        Variant args[1] = {hostileValue(in, m)};
        const InvokeResult r = block.invoke(m.dispid, InvokeKind::PropertyPut, args);
        // A refusal must carry one of these four codes; a block that starts refusing with another
        // one needs it added here, or the run aborts.
        if (!r.ok() && r.hr != CTL_E_INVALIDPROPERTYVALUE && r.hr != DISP_E_TYPEMISMATCH &&
            r.hr != DISP_E_OVERFLOW && r.hr != CTL_E_OUTOFMEMORY)
            fuzzing::fail(info->progId + "." + m.name + ": unexpected error " +
                          std::to_string(r.hr) + " " + r.description);
    }
    (void)block.invoke("ValueOut", InvokeKind::PropertyGet, {});
    fuzzing::checkLoadedControl(block, *info);

    // Expressions on their own: compiled or refused with a place inside the text (or just after).
    blocks::FormulaExpression formula;
    const std::string text = expression(in);
    // Positions count from 1: a text of 3 characters allows 1 to 4, an empty one only 1. For a
    // text over kMaxExpressionLength the bound is that limit plus 1.
    if (const auto error = formula.compile(text)) {
        if (error->position < 1 || static_cast<std::size_t>(error->position) >
                                       std::min(text.size(), blocks::kMaxExpressionLength) + 1)
            fuzzing::fail("expression error at character " + std::to_string(error->position) +
                          " of a text of " + std::to_string(text.size()));
    } else {
        std::array<double, blocks::kFormulaInputs> x{};
        for (double& v : x)
            v = edgeNumber(in);
        (void)formula.evaluate(x);
    }
    // The error_code overload keeps a failed removal from throwing out of the target.
    std::error_code ignored;
    std::filesystem::remove(scratch, ignored);
    return 0;
}
