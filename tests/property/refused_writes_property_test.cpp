// Property test over every control: random sequences of accepted and refused writes through the
// dispatch interface (by name, on the control and on every object it hands out). A refused write
// must change nothing; after the sequence the control saves and loads again in both stores and
// gives back an equal control that saves the same bytes.
//
// The generator is seeded, and every failure names its seed and step. To reproduce or to run
// longer: KORVEX_PROPERTY_SEED=<seed> KORVEX_PROPERTY_STEPS=<n> korvex_property_tests.
#include "object_graph.h"

#include "core/control/control_base.h"
#include "core/host/headless_container.h"
#include "core/persist/persist_error.h"
#include "core/persist/property_bag.h"
#include "core/persist/property_stream.h"
#include "core/registry/class_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <random>
#include <stdlib.h>

namespace korvex::testing {
namespace {

// Members whose call needs a person or a host window (dialogs, help), switches the control
// into the dataflow host's wired mode, where refusals become status codes, or reaches out to a
// network peer (an I/O block's Connect, Publish and Write, with whatever host name the writes
// left).
const std::set<std::string> kNotCalled = {
    "AboutBox",        "ShowPropertyPages", "ShowHelp", "QuickHelp", "OrvaneInfo",
    "InvalidProperty", "PropertyValid",     "Connect",  "Publish",   "Write"};

// Values that are not part of the stored form: block and run state, the values of the last data
// (pointer values, held data, measurement results) and what a host derives from them.
const std::set<std::string> kNotStored = {
    "Value", "ValueIn", "ValueOut", "Data", "XData", "YData", "Cursors", "StatusCode",
    "CancelBlock", "ControlIn", "UIActive", "LowAlarmState", "HighAlarmState", "hWnd", "Output",
    "DataOut", "Result", "Mean", "StdDev", "Variance", "InputData", "OutputData", "HistoryMode",
    "EnabledState", "State",
    // The link of an I/O block and what went through it.
    "StateText", "Connected", "Dropped", "Received", "Sent",
    // The results of the Statistics block.
    "_DStatistics.MaxValue", "_DStatistics.MinValue", "_DStatistics.AvgDeviation",
    "_DStatistics.StdDeviation",
    // The data inputs of the general blocks (their settings are stored).
    "_DSelect.ValueA", "_DSelect.ValueB", "_DFormula.A", "_DFormula.B", "_DFormula.C",
    "_DFormula.D", "_DLogger.A", "_DLogger.B", "_DLogger.C", "_DLogger.D", "_DLogger.Rows",
    "_DLogger.IterationTime"};

// A refused Data write still becomes the value Data reads back (the charts keep what a host
// wrote so that it can read it again), and the StripChart's StatusCode reports the failed
// conversion; a run started by Operate clears CancelBlock before its input is found wanting.
// Nothing else of a refused write may show.
const std::set<std::string> kReadBackOfRefusedWrites = {"Data", "XData", "YData", "StatusCode",
                                                        "CancelBlock"};

std::uint64_t envNumber(const char* name, std::uint64_t fallback) {
    const char* text = std::getenv(name);
    return text ? std::strtoull(text, nullptr, 10) : fallback;
}

class WriteGenerator {
public:
    explicit WriteGenerator(std::uint64_t seed) : random_(seed) {}

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    bool chance(int percent) { return below(100) < percent; }

    // Values the object holds now (its limits), so that writes land on and around them.
    void setNearby(std::vector<float> values) { nearby_ = std::move(values); }

    float someFloat() {
        if (!nearby_.empty() && chance(30)) {
            const float v =
                nearby_[static_cast<std::size_t>(below(static_cast<int>(nearby_.size())))];
            static const float shifts[] = {0.0f, 1.0f, -1.0f, 0.5f};
            return (chance(30) ? -v : v) + shifts[below(4)];
        }
        static const float edges[] = {0.0f,
                                      1.0f,
                                      -1.0f,
                                      0.5f,
                                      2.0f,
                                      10.0f,
                                      -10.0f,
                                      100.0f,
                                      1000.0f,
                                      0.001f,
                                      1e-30f,
                                      1e30f,
                                      -1e30f,
                                      3.4e38f,
                                      -0.0f,
                                      std::numeric_limits<float>::quiet_NaN(),
                                      std::numeric_limits<float>::infinity(),
                                      -std::numeric_limits<float>::infinity()};
        if (chance(50)) return edges[below(std::size(edges))];
        return std::uniform_real_distribution<float>(-50.0f, 50.0f)(random_);
    }
    std::int32_t someInteger(std::int32_t wide) {
        static const std::int32_t edges[] = {0, 1, -1, 2, 3, 4, 5, 6, 7, 8, 9, 31, 32, 100, -100};
        if (chance(70)) return edges[below(std::size(edges))];
        return std::uniform_int_distribution<std::int32_t>(-wide, wide)(random_);
    }
    std::string someText() {
        static const char* texts[] = {"",
                                      "V",
                                      "Label",
                                      "@1#one@3#three",
                                      "#@",
                                      "1.5",
                                      "\xc3\xa9t\xc3\xa9",
                                      "x\ny",
                                      ("a very long text that goes on for more than "
                                       "thirty-one characters")};
        return texts[below(std::size(texts))];
    }
    // Custom tick labels are stored as "@index#text": texts holding "@" or "#" do not survive a
    // save and load, by the stored form's definition.
    std::string labelText() {
        static const char* texts[] = {"",    "Lo",       "Hi",
                                      "x y", "\xc3\xa9", "0123456789012345678901234567890123"};
        return texts[below(std::size(texts))];
    }
    SafeArray someArray(VarType element) {
        const auto n = static_cast<std::uint32_t>(below(12));
        if (element == VT_R8 || element == VT_VARIANT || element == VT_EMPTY) {
            std::vector<double> v(n);
            for (double& x : v)
                x = someFloat();
            if (chance(30) && n >= 2)
                return SafeArray::ofDoubles2D(2, n / 2,
                                              std::span<const double>(v.data(), n / 2 * 2));
            return SafeArray::ofDoubles(v);
        }
        if (element == VT_I2 || element == VT_I4) {
            std::vector<std::int32_t> v(n);
            for (std::int32_t& x : v)
                x = someInteger(1000);
            return SafeArray::ofLongs(v);
        }
        std::vector<float> v(n);
        for (float& x : v)
            x = someFloat();
        return SafeArray::ofFloats(v);
    }
    Variant someVariant() {
        switch (below(8)) {
        case 0:
            return Variant();
        case 1:
            return Variant(someFloat());
        case 2:
            return Variant(static_cast<double>(someFloat()));
        case 3:
            return Variant(someText());
        case 4:
            return Variant(static_cast<std::int16_t>(someInteger(100)));
        case 5:
            return Variant(chance(50));
        default:
            return Variant(someArray(chance(50) ? VT_R4 : VT_R8));
        }
    }
    Variant valueOf(const TypeDesc& type, const Ref<Dispatch>& font) {
        switch (type.base) {
        case BaseType::Short:
            return Variant(static_cast<std::int16_t>(someInteger(32767)));
        case BaseType::Long:
        case BaseType::Handle:
            return Variant(someInteger(1 << 20));
        case BaseType::Float:
            return Variant(someFloat());
        case BaseType::Double:
            return Variant(static_cast<double>(someFloat()));
        case BaseType::Bool:
            return Variant(chance(50));
        case BaseType::OleColor:
            return Variant(chance(20) ? 0x8000000Fu
                                      : std::uniform_int_distribution<std::uint32_t>()(random_) &
                                            0x00FFFFFFu);
        case BaseType::Bstr:
            return Variant(someText());
        case BaseType::UnsignedChar:
            return Variant(static_cast<std::uint8_t>(below(256)));
        case BaseType::Font:
        case BaseType::Dispatch:
            return chance(50) ? Variant(font) : Variant(Ref<Dispatch>());
        case BaseType::SafeArray:
            return Variant(someArray(type.element));
        case BaseType::Variant:
        case BaseType::Void:
            return someVariant();
        }
        return Variant();
    }

private:
    std::mt19937_64 random_;
    std::vector<float> nearby_;
};

void sortFloats(std::vector<Variant>& values) {
    std::vector<float> floats;
    for (const Variant& v : values)
        if (v.vt() == VT_R4) floats.push_back(v.r4());
    if (floats.size() < 2) return;
    std::sort(floats.begin(), floats.end(), [](float a, float b) { return a < b; });
    std::size_t next = 0;
    for (Variant& v : values)
        if (v.vt() == VT_R4) v = Variant(floats[next++]);
}

struct Write {
    std::string text; // "Plot(3).Color = ..." for the failure message
    InvokeResult result;
};

// The objects grouped by the member that leads to them ("", "XAxis", "Plot", "Font"), so that
// the one X axis is picked as often as the thirty-two plots together.
std::vector<std::vector<const ReachedObject*>> groupsOf(const std::vector<ReachedObject>& objects) {
    std::map<std::string, std::vector<const ReachedObject*>> byFirst;
    for (const ReachedObject& o : objects)
        byFirst[o.path.substr(0, o.path.find_first_of(".("))].push_back(&o);
    std::vector<std::vector<const ReachedObject*>> groups;
    for (auto& [first, members] : byFirst)
        groups.push_back(std::move(members));
    return groups;
}

// One random write on a random member of a random object.
Write randomWrite(WriteGenerator& gen, const std::vector<std::vector<const ReachedObject*>>& groups,
                  const Ref<Dispatch>& font) {
    for (;;) {
        const auto& group =
            groups[static_cast<std::size_t>(gen.below(static_cast<int>(groups.size())))];
        const ReachedObject& target =
            *group[static_cast<std::size_t>(gen.below(static_cast<int>(group.size())))];
        const auto& members = target.object->interfaceInfo().members();
        std::vector<float> held;
        for (const MemberInfo& m : members) {
            if (!m.readable() || !m.params.empty() || m.type.base != BaseType::Float) continue;
            const InvokeResult r = target.object->invoke(m.dispid, InvokeKind::PropertyGet, {});
            if (r.ok() && r.value.vt() == VT_R4) held.push_back(r.value.r4());
        }
        gen.setNearby(std::move(held));
        const MemberInfo& m =
            members[static_cast<std::size_t>(gen.below(static_cast<int>(members.size())))];
        if (kNotCalled.count(m.name)) continue;
        if (!m.writable() && !m.isMethod()) continue;
        if (m.type.base == BaseType::Handle) continue;
        std::vector<Variant> holders;
        for (const ParamInfo& p : m.params)
            holders.push_back(p.name == "bstrLabel" ? Variant(gen.labelText())
                                                    : gen.valueOf(p.type, font));
        // Range arguments (SetAll) are mostly given in ascending order; half the time so here.
        if (gen.chance(50)) sortFloats(holders);
        if (m.writable()) holders.push_back(gen.valueOf(m.type, font));
        std::vector<Variant> args;
        std::string text = (target.path.empty() ? "" : target.path + ".") + m.name + "(";
        for (std::size_t i = 0; i < holders.size(); ++i) {
            const bool byRef = i < m.params.size() && m.params[i].type.byRef;
            args.push_back(byRef ? Variant::byRef(holders[i]) : holders[i]);
            text += (i ? ", " : "") + holders[i].debugString();
        }
        text += ")";
        const InvokeKind kind = m.writable() ? InvokeKind::PropertyPut : InvokeKind::Method;
        Write w{text, target.object->invoke(m.dispid, kind, args)};
        return w;
    }
}

std::vector<std::uint8_t> streamOf(control::ControlBase& c) {
    persist::PropertyStream out;
    c.save(out);
    return out.bytes();
}
std::string bagOf(control::ControlBase& c) {
    persist::PropertyBag out;
    c.save(out);
    return out.toJson();
}

// "" when equal, else the two texts from a little before their first difference.
std::string firstDifference(const std::string& a, const std::string& b) {
    if (a == b) return "";
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    const std::size_t from = i < 60 ? 0 : i - 60;
    return a.substr(from, 120) + "\n  instead of\n" + b.substr(from, 120);
}

struct Hosted {
    explicit Hosted(const registry::ClassInfo& info) : control(info.create()) {
        site = container.createSite("Control1");
        control->setSite(site);
        control->resetState();
    }
    host::HeadlessContainer container;
    std::shared_ptr<host::Site> site;
    Ref<control::ControlBase> control;
};

// A refused write must leave every value the objects read back, and the stored form, as they
// were.
void expectNothingChanged(const std::vector<ReachedObject>& objects, const Snapshot& before,
                          const std::vector<std::uint8_t>& streamBefore, control::ControlBase& c,
                          const Write& w, const std::string& where) {
    if (w.result.ok()) return;
    const std::string changes = differences(before, snapshot(objects, kReadBackOfRefusedWrites));
    EXPECT_TRUE(changes.empty()) << where << ": refused " << w.text << " (" << w.result.description
                                 << ") changed\n"
                                 << changes;
    EXPECT_TRUE(streamOf(c) == streamBefore)
        << where << ": refused " << w.text << " changed the stored form";
}

// Saves in both stores, loads each into a new control of the class: an equal control that
// saves the same again.
void expectReloadsEqual(const registry::ClassInfo& info, control::ControlBase& c,
                        const std::vector<ReachedObject>& objects) {
    const Snapshot original = snapshot(objects, kNotStored);
    const std::vector<std::uint8_t> bytes = streamOf(c);
    const std::string json = bagOf(c);
    for (const bool positional : {true, false}) {
        SCOPED_TRACE(positional ? "stream" : "bag");
        Hosted loaded(info);
        try {
            if (positional)
                loaded.control->load(persist::PropertyStream::fromBytes(bytes));
            else
                loaded.control->load(persist::PropertyBag::fromJson(json));
        } catch (const std::exception& e) {
            ADD_FAILURE() << "its own stored form is refused: " << e.what();
            continue;
        }
        const std::vector<ReachedObject> reloaded = reachableObjects(Ref<Dispatch>(loaded.control));
        EXPECT_EQ(differences(original, snapshot(reloaded, kNotStored)), "");
        if (positional)
            EXPECT_TRUE(streamOf(*loaded.control) == bytes) << "saves other bytes";
        else
            EXPECT_EQ(firstDifference(bagOf(*loaded.control), json), "");
    }
}

// Boundary arguments of a type.
std::vector<Variant> edgesOf(const TypeDesc& type) {
    const float inf = std::numeric_limits<float>::infinity();
    switch (type.base) {
    case BaseType::Short:
        return {Variant(std::int16_t{-1}), Variant(std::int16_t{0}),  Variant(std::int16_t{1}),
                Variant(std::int16_t{8}),  Variant(std::int16_t{32}), Variant(std::int16_t{32767})};
    case BaseType::Long:
        return {Variant(-1), Variant(0), Variant(1), Variant(3), Variant(8), Variant(1 << 30)};
    case BaseType::Float:
        return {Variant(-1.0f),         Variant(0.0f), Variant(10.0f),
                Variant(std::nanf("")), Variant(inf),  Variant(-inf)};
    case BaseType::Bool:
        return {Variant(false), Variant(true)};
    case BaseType::OleColor:
        return {Variant(0u), Variant(0x8000000Fu), Variant(0xFFFFFFFFu)};
    case BaseType::Bstr:
        return {Variant(""), Variant("Label"), Variant("@1#x")};
    default:
        return {Variant()};
    }
}

// The argument lists a member is tried with: every edge of a single argument; for several
// arguments every combination of their edges, with the float ones in ascending order (as the
// ends and limits of SetAll stand), at most a few hundred.
std::vector<std::vector<Variant>> boundaryCalls(const MemberInfo& m) {
    std::vector<TypeDesc> types;
    std::vector<std::string> names;
    for (const ParamInfo& p : m.params) {
        types.push_back(p.type);
        names.push_back(p.name);
    }
    if (m.writable()) {
        types.push_back(m.type);
        names.push_back(m.name);
    }
    std::vector<std::vector<Variant>> calls{{}};
    for (std::size_t i = 0; i < types.size(); ++i) {
        const TypeDesc& t = types[i];
        std::vector<Variant> edges = edgesOf(t);
        // Custom tick labels holding "@" or "#" do not survive the stored form, by its definition.
        if (names[i] == "bstrLabel") edges = {Variant(""), Variant("Label")};
        if (t.base == BaseType::Float && types.size() > 1)
            edges = {Variant(-1.0f), Variant(0.0f), Variant(10.0f)};
        std::vector<std::vector<Variant>> longer;
        for (const auto& call : calls)
            for (const Variant& e : edges) {
                if (t.base == BaseType::Float && !call.empty() && call.back().vt() == VT_R4 &&
                    call.back().r4() > e.r4())
                    continue; // ascending floats only
                auto next = call;
                next.push_back(e);
                longer.push_back(std::move(next));
            }
        calls = std::move(longer);
        if (calls.size() > 400) calls.resize(400);
    }
    return calls;
}

// Each case runs in a folder of its own: a sequence may give a logger a file name and run it.
class EveryControl : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "korvex-property-XXXXXX");
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
    }
    void TearDown() override {
        if (folder_.empty()) return;
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

private:
    std::filesystem::path folder_, previous_;
};

TEST_P(EveryControl, EveryBoundaryWriteIsAllOrNothing) {
    const registry::ClassInfo* info = registry::ClassTable::instance().find(GetParam());
    ASSERT_NE(info, nullptr);
    Hosted hosted(*info);
    control::ControlBase& c = *hosted.control;
    const std::vector<ReachedObject> objects = reachableObjects(Ref<Dispatch>(hosted.control));
    // One object of each kind (the first plot stands for all 32), each writable member, each
    // boundary argument list.
    std::set<std::string> kinds;
    for (const ReachedObject& target : objects) {
        const std::string kind = target.path.substr(0, target.path.find('(')) + "/" +
                                 target.object->interfaceInfo().name();
        if (!kinds.insert(kind).second) continue;
        for (const MemberInfo& m : target.object->interfaceInfo().members()) {
            if (kNotCalled.count(m.name) || (!m.writable() && !m.isMethod())) continue;
            if (m.type.base == BaseType::Handle) continue;
            for (std::vector<Variant> args : boundaryCalls(m)) {
                // Saving first: a save may itself place a pointer (the Knob's does).
                const std::vector<std::uint8_t> streamBefore = streamOf(c);
                const Snapshot before = snapshot(objects, kReadBackOfRefusedWrites);
                std::string text = (target.path.empty() ? "" : target.path + ".") + m.name + "(";
                for (std::size_t i = 0; i < args.size(); ++i)
                    text += (i ? ", " : "") + args[i].debugString();
                text += ")";
                const InvokeKind kind = m.writable() ? InvokeKind::PropertyPut : InvokeKind::Method;
                const Write w{text, target.object->invoke(m.dispid, kind, args)};
                expectNothingChanged(objects, before, streamBefore, c, w, "boundary write");
            }
        }
    }
    expectReloadsEqual(*info, c, objects);
}

TEST_P(EveryControl, RefusedWritesChangeNothingAndEverySequenceReloads) {
    const registry::ClassInfo* info = registry::ClassTable::instance().find(GetParam());
    ASSERT_NE(info, nullptr);
    const std::uint64_t steps = envNumber("KORVEX_PROPERTY_STEPS", 200);
    const std::uint64_t firstSeed = envNumber("KORVEX_PROPERTY_SEED", 1);
    const std::uint64_t seeds = std::getenv("KORVEX_PROPERTY_SEED") ? 1 : 3;
    for (std::uint64_t seed = firstSeed; seed < firstSeed + seeds; ++seed) {
        SCOPED_TRACE("KORVEX_PROPERTY_SEED=" + std::to_string(seed));
        WriteGenerator gen(seed);
        Hosted hosted(*info);
        control::ControlBase& c = *hosted.control;
        const std::vector<ReachedObject> objects = reachableObjects(Ref<Dispatch>(hosted.control));
        const auto groups = groupsOf(objects);
        const Ref<Dispatch> font = c.font();
        for (std::uint64_t step = 0; step < steps && !HasFailure(); ++step) {
            const std::vector<std::uint8_t> streamBefore = streamOf(c);
            const Snapshot before = snapshot(objects, kReadBackOfRefusedWrites);
            const Write w = randomWrite(gen, groups, font);
            expectNothingChanged(objects, before, streamBefore, c, w,
                                 "step " + std::to_string(step));
        }
        expectReloadsEqual(*info, c, objects);
    }
}

std::vector<std::string> everyControl() {
    std::vector<std::string> ids;
    for (const registry::ClassInfo* info : registry::ClassTable::instance().classes())
        ids.push_back(info->progId);
    return ids;
}

INSTANTIATE_TEST_SUITE_P(Korvex, EveryControl, ::testing::ValuesIn(everyControl()),
                         [](const ::testing::TestParamInfo<std::string>& p) {
                             std::string name;
                             for (char ch : p.param)
                                 if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                             return name;
                         });

} // namespace
} // namespace korvex::testing
