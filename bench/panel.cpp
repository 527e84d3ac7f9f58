// Panel runner speed: the spectrum-analyser example panel (generator, FIR filter, FFT and Graph
// on 1024-sample blocks) iterations per second headless, and the runner's own cost per
// delivered event on a chain of 100 trivial blocks: the chain through the runner's schedule,
// against the same 100 block runs handed on by a host's own sinks (and by plain calls).
#include "panel/panel.h"
#include "analysis/fft_ctrl.h"
#include "analysis/fir_filter_ctrl.h"
#include "analysis/signal_generator_ctrl.h"
#include "charts/graph.h"
#include "core/automation/member_table.h"
#include "core/automation/typelib.h"
#include "core/control/block_control.h"
#include "core/control/event_rows.h"
#include "core/control/member_rows.h"
#include "core/registry/class_table.h"
#include "gauges/knob.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

using namespace korvex;
using automation::Variant;

// The classes of the example panel come from object files nothing else here names: their type
// registration pulls them in (and with them their entries in the class table).
void linkPanelClasses() {
    automation::TypeLibrary scratch;
    analysis::CFFTCtrl::registerTypes(scratch);
    analysis::CFIRFilterCtrl::registerTypes(scratch);
    analysis::CSignalGeneratorCtrl::registerTypes(scratch);
    charts::CGraphCtrl::registerTypes(scratch);
    gauges::CKnobCtrl::registerTypes(scratch);
}

const std::filesystem::path kExamples =
    std::filesystem::path(__FILE__).parent_path().parent_path() / "examples" / "panels";

// A block that passes Value on to ValueOut: the least a block run can do.
class PassBlock : public control::BlockControl {
public:
    static const control::ControlClass& passClass() {
        static const control::ControlClass info{.name = "Pass", .stock = 0};
        return info;
    }
    static control::BlockLayout layout() {
        control::BlockLayout l;
        l.controlIn = 1;
        l.inputs = {2};
        l.runBlockEvent = 3;
        l.controlOutEvent = 2;
        l.validateGroupEvent = 6;
        l.invalidateGroupEvent = 4;
        l.errorOutEvent = 5;
        return l;
    }
    PassBlock() : BlockControl(passClass(), layout()) {}

    const automation::InterfaceInfo& interfaceInfo() const override {
        static const automation::InterfaceInfo info =
            automation::MemberTable<PassBlock>("_DPass", "")
                .member(control::rows::controlIn(1))
                .property(2, "Value", automation::types::kVariant, &PassBlock::value,
                          &PassBlock::setValue)
                .getter(3, "ValueOut", automation::types::kVariant, &PassBlock::valueOut)
                .member(control::rows::invalidProperty(4))
                .member(control::rows::propertyValid(5))
                .member(control::rows::orvaneInfo(6))
                .build();
        return info;
    }
    const automation::EventInterfaceInfo& eventInfo() const override {
        static const automation::EventInterfaceInfo info =
            automation::EventTable("_DPassEvents", "")
                .event(1, "DataReady", {{"nGroup", automation::types::kLong}})
                .event(2, "ControlOut")
                .event(3, "RunBlock")
                .event(control::events::invalidateGroup(4))
                .event(control::events::errorOut(5))
                .event(control::events::validateGroup(6))
                .build();
        return info;
    }
    Variant value() const { return value_; }
    void setValue(const Variant& v) {
        value_ = v;
        inputWritten(2);
    }
    Variant valueOut() const { return out_; }

protected:
    void doBlockWork() override { out_ = value_; }
    void fireBlockOutputs() override { fire(1, std::int32_t{0}); }
    void drawContent(gfx::Surface&, const gfx::Rect&, const gfx::Rect&) override {}

private:
    Variant value_;
    Variant out_;
};

const bool kPassRegistered = registry::ClassTable::instance().add({
    .progId = "Bench.PassCtrl",
    .className = "PassBlock",
    .order = 100,
    .create =
        [] { return automation::Ref<control::ControlBase>(automation::makeRef<PassBlock>()); },
    .registerTypes = [](automation::TypeLibrary&) {},
});

constexpr int kChain = 100;

std::string chainDocument() {
    std::string controls, wires;
    for (int i = 0; i < kChain; ++i) {
        const std::string name = "P" + std::to_string(i);
        controls += (i ? "," : "") + std::string(R"({"name": ")") + name +
                    R"(", "progId": "Bench.PassCtrl", "rect": [0, 0, 1, 1]})";
        if (i > 0)
            wires += (i > 1 ? "," : "") + std::string(R"({"from": "P)") + std::to_string(i - 1) +
                     R"(.DataReady", "value": "ValueOut", "to": ")" + name + R"(.Value"})";
    }
    return R"({"format": "korvex-panel", "version": 1, "controls": [)" + controls +
           R"(], "wires": [)" + wires + R"(], "sources": [{"block": "P0"}]})";
}

void BM_SpectrumAnalyserIteration(benchmark::State& state) {
    linkPanelClasses();
    auto panel = panel::Panel::load(kExamples / "frequency_analyser.json");
    panel->runner().arm();
    for (auto _ : state)
        panel->runner().iterate();
    state.SetItemsProcessed(state.iterations());
    state.counters["iterations/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SpectrumAnalyserIteration)->Unit(benchmark::kMicrosecond);

// The tutorial's filter lab: a 1024-sample square wave through a 63-tap FIR, a bypass Select, an
// FFT and a Graph, a knob and a switch as sources. Goal: 50 000 iterations a second.
void BM_FilterLabIteration(benchmark::State& state) {
    linkPanelClasses();
    auto panel = panel::Panel::load(kExamples / "tutorial" / "filter_lab.json");
    panel->runner().arm();
    for (auto _ : state) panel->runner().iterate();
    if (!panel->runner().report().ok()) state.SkipWithError("the filter lab reported a failure");
    state.counters["iterations/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FilterLabIteration)->Unit(benchmark::kMicrosecond);

void BM_ChainThroughRunner(benchmark::State& state) {
    auto panel = panel::Panel::fromJson(chainDocument());
    panel->runner().arm();
    const std::uint64_t before = panel->runner().report().deliveries;
    for (auto _ : state)
        panel->runner().iterate();
    const double deliveries = static_cast<double>(panel->runner().report().deliveries - before);
    state.counters["deliveries"] = deliveries;
    state.counters["per_delivery"] =
        benchmark::Counter(deliveries, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ChainThroughRunner)->Unit(benchmark::kMicrosecond);

// The same 100 block runs, each value handed on by hand: what the chain costs without a runner.
void BM_ChainByHand(benchmark::State& state) {
    std::vector<automation::Ref<PassBlock>> blocks;
    for (int i = 0; i < kChain; ++i) {
        blocks.push_back(automation::makeRef<PassBlock>());
        blocks.back()->setOrvaneInfo(Variant(std::int32_t{6}), Variant(true));
    }
    blocks[0]->setInvalidProperty(1);
    for (auto _ : state) {
        blocks[0]->setControlIn(Variant(true));
        for (int i = 1; i < kChain; ++i) {
            Variant v[1] = {blocks[i - 1]->valueOut()};
            (void)blocks[i]->invoke(2, automation::InvokeKind::PropertyPut, v);
        }
    }
    state.counters["per_handoff"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * (kChain - 1),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ChainByHand)->Unit(benchmark::kMicrosecond);

// The same chain handed on by a host's own event sinks, one per block, without a schedule: each
// DataReady writes ValueOut into the next block, whose run starts from that write. The peer of
// the runner's scheduling cost (both deliver through one sink per block).
void BM_ChainBySinks(benchmark::State& state) {
    std::vector<automation::Ref<PassBlock>> blocks;
    for (int i = 0; i < kChain; ++i) {
        blocks.push_back(automation::makeRef<PassBlock>());
        blocks.back()->setOrvaneInfo(Variant(std::int32_t{6}), Variant(true));
    }
    blocks[0]->setInvalidProperty(1);
    for (int i = 0; i + 1 < kChain; ++i) {
        PassBlock* from = blocks[static_cast<std::size_t>(i)].get();
        PassBlock* to = blocks[static_cast<std::size_t>(i) + 1].get();
        from->events().connect(automation::makeRef<automation::CallbackSink>(
            [from, to](automation::DispId event, std::span<Variant>) {
                if (event != 1) return;
                Variant v[1] = {from->valueOut()};
                (void)to->invoke(2, automation::InvokeKind::PropertyPut, v);
            }));
    }
    for (auto _ : state)
        blocks[0]->setControlIn(Variant(true));
    state.counters["per_handoff"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * (kChain - 1),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ChainBySinks)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
