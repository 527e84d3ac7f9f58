// The X axis rules of the Scope and the StripChart are checked before an X scale write stores
// anything: a write they cannot accept raises and leaves the control as it was, and whatever a
// write leaves behind saves and loads again.
#include "scope_fixture.h"

#include "charts/scope.h"
#include "charts/strip_chart.h"
#include "core/persist/property_bag.h"
#include "core/persist/property_stream.h"

#include <functional>

namespace korvex::testing {
namespace {

using charts::CScopeCtrl;
using charts::CStripChartCtrl;

struct XWrite {
    const char* what;
    std::function<InvokeResult(Dispatch& scale)> write;
};

InvokeResult invokeOn(Dispatch& target, const char* name, InvokeKind kind,
                      std::vector<Variant> args) {
    return target.invoke(MemberRef(name), kind, args);
}

// Writes of the X scale that the Scope's rules cannot accept (X range 0..10, spacing 0.5).
const std::vector<XWrite>& refusedOnTheScope() {
    static const std::vector<XWrite> writes = {
        {"SetAll(-1, 0, 0, 0) leaves no range from 0",
         [](Dispatch& s) {
             return invokeOn(s, "SetAll", InvokeKind::Method,
                             {Variant(-1.0f), Variant(0.0f), Variant(0.0f), Variant(0.0f),
                              Variant(false), Variant(false)});
         }},
        {"SetAll with a range shorter than the spacing",
         [](Dispatch& s) {
             return invokeOn(s, "SetAll", InvokeKind::Method,
                             {Variant(0.0f), Variant(0.2f), Variant(0.0f), Variant(0.2f),
                              Variant(true), Variant(false)});
         }},
        {"MaxValue below the spacing",
         [](Dispatch& s) { return invokeOn(s, "MaxValue", InvokeKind::PropertyPut, {Variant(0.3f)}); }},
        {"SetAll with a range below 0",
         [](Dispatch& s) {
             return invokeOn(s, "SetAll", InvokeKind::Method,
                             {Variant(-5.0f), Variant(-1.0f), Variant(-5.0f), Variant(-1.0f),
                              Variant(false), Variant(false)});
         }},
    };
    return writes;
}

template <class Chart> struct Fixture : SampledChartFixture<Chart> {
    Dispatch& xScale() { return this->chart->xAxis()->scale(); }
    std::vector<std::uint8_t> streamBytes() {
        persist::PropertyStream out;
        this->chart->save(out);
        return out.bytes();
    }
    std::string bagJson() {
        persist::PropertyBag out;
        this->chart->save(out);
        return out.toJson();
    }
    // Saves in both stores, loads each into a new control and checks that it saves the same.
    void expectReloads() {
        const std::vector<std::uint8_t> bytes = streamBytes();
        Ref<Chart> fromStream = makeRef<Chart>();
        ASSERT_NO_THROW(fromStream->load(persist::PropertyStream::fromBytes(bytes)));
        persist::PropertyStream again;
        fromStream->save(again);
        EXPECT_EQ(again.bytes(), bytes);

        const std::string json = bagJson();
        Ref<Chart> fromBag = makeRef<Chart>();
        ASSERT_NO_THROW(fromBag->load(persist::PropertyBag::fromJson(json)));
        persist::PropertyBag bagAgain;
        fromBag->save(bagAgain);
        EXPECT_EQ(bagAgain.toJson(), json);
    }
};

TEST(ScopeXAxisRules, RefusedWritesChangeNothingAndTheControlStillReloads) {
    for (const XWrite& w : refusedOnTheScope()) {
        SCOPED_TRACE(w.what);
        Fixture<CScopeCtrl> f;
        f.useXRange10(0.5f);
        const std::vector<std::uint8_t> before = f.streamBytes();
        const charts::ScopeSweep sweepBefore = f.chart->sweep();
        const InvokeResult r = w.write(f.xScale());
        EXPECT_EQ(r.hr, CTL_E_INVALIDPROPERTYVALUE);
        EXPECT_TRUE(r.helpContext == 104u || r.helpContext == 115u) << r.helpContext;
        EXPECT_EQ(f.streamBytes(), before);
        const objects::CLinearScale& x = f.chart->xAxis()->scale();
        EXPECT_EQ(x.minValue(), 0.0f);
        EXPECT_EQ(x.maxValue(), 10.0f);
        EXPECT_FALSE(x.inverted());
        EXPECT_EQ(f.chart->xSpacing(), 0.5f);
        EXPECT_EQ(f.chart->sweep().length(), sweepBefore.length());
        f.expectReloads();
    }
}

TEST(ScopeXAxisRules, TheIssueExampleReturnsTheErrorAndKeepsTheScale) {
    Fixture<CScopeCtrl> f;
    f.useXRange10(0.5f);
    // Through the dual interface the number comes back; nothing is stored.
    objects::CLinearScale& x = f.chart->xAxis()->scale();
    const auto before = x.state();
    EXPECT_THROW(x.setAll(-1, 0, 0, 0, false, false), AutomationError);
    EXPECT_EQ(x.state(), before);
    // In wired mode nothing is raised: the status says it, the scale stays.
    f.wire();
    EXPECT_EQ(x.setAll(-1, 0, 0, 0, false, false), 104);
    EXPECT_EQ(x.state(), before);
    EXPECT_EQ(f.chart->get("StatusCode").i4(), static_cast<std::int32_t>(TYPE_E_TYPEMISMATCH));
}

TEST(ScopeXAxisRules, AcceptedWritesAreCorrectedBeforeTheyAreStored) {
    Fixture<CScopeCtrl> f;
    f.useXRange10(0.5f);
    objects::CLinearScale& x = f.chart->xAxis()->scale();
    // Inverted, logarithmic, not from 0: stored linear from 0.
    EXPECT_EQ(x.setAll(1, 100, 1, 100, true, true), 0);
    EXPECT_EQ(x.range(), (objects::ScaleRange{0, 100, 0, 100}));
    EXPECT_FALSE(x.inverted());
    EXPECT_FALSE(x.log());
    EXPECT_EQ(f.chart->sweep().length(), 201);
    f.expectReloads();
}

TEST(StripChartXAxisRules, ARangeShorterThanTheSpacingIsRefused) {
    Fixture<CStripChartCtrl> f;
    f.useXRange10(0.5f);
    objects::CLinearScale& x = f.chart->xAxis()->scale();
    const auto before = x.state();
    const std::vector<std::uint8_t> saved = f.streamBytes();
    InvokeResult r = invokeOn(f.xScale(), "MinValue", InvokeKind::PropertyPut, {Variant(9.8f)});
    EXPECT_EQ(r.helpContext, 115u);
    EXPECT_EQ(x.state(), before);
    EXPECT_EQ(f.streamBytes(), saved);
    // Log and Inverted are undone before they are stored; the range stays.
    EXPECT_EQ(x.setAll(1, 10, 1, 10, true, true), 0);
    EXPECT_EQ(x.range(), (objects::ScaleRange{1, 10, 1, 10}));
    EXPECT_FALSE(x.log() || x.inverted());
    f.expectReloads();
}

} // namespace
} // namespace korvex::testing
