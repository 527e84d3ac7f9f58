// Reading panel documents of about 1 MB in several shapes, loaded (or refused) as a panel,
// against reading the same bytes as plain JSON with the library's DOM parser. Loading is to stay
// under 0.5 s for any shape; the shapes are the ones that once made a reader quadratic: many
// controls, many wires, many empty objects, wide stored-property objects.
#include "analysis/statistics_ctrl.h"
#include "core/automation/typelib.h"
#include "discrete/led.h"
#include "panel/panel.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

using namespace korvex;

void linkPanelClasses() {
    automation::TypeLibrary scratch;
    discrete::CLedCtrl::registerTypes(scratch);
    analysis::CStatisticsCtrl::registerTypes(scratch);
}

constexpr std::size_t kTarget = 1 << 20; // bytes

std::string document(const std::string& members) {
    return R"({"format": "korvex-panel", "version": 1, )" + members + "}";
}

// The most controls a panel may have, each with stored properties and settings.
std::string manyControls() {
    std::string controls;
    for (int i = 0; i < 4096; ++i)
        controls += std::string(i ? ",\n" : "") + R"({"name": "Led)" + std::to_string(i) +
                    R"(", "progId": "KORVEX.LedCtrl", "rect": [)" + std::to_string(i % 64 * 8) +
                    ", " + std::to_string(i / 64 * 8) +
                    R"(, 8, 8], "properties": {"Caption": "Lamp )" + std::to_string(i) +
                    R"(", "ColorOn": 255, "ColorOff": 16384, "Style": 1, "BorderStyle": 1},)" +
                    R"( "set": {"Value": 1, "Enabled": true}})";
    return document(R"("size": [512, 512], "controls": [)" + controls + "]");
}

// A chain of blocks, each fed by the one before and triggering the first: every wire resolves,
// the graph checks see them all.
std::string manyWires() {
    std::string controls, wires;
    for (int i = 0; i < 4096; ++i) {
        controls += std::string(i ? "," : "") + R"({"name": "S)" + std::to_string(i) +
                    R"(", "progId": "KVX.StatisticsCtrl.1", "rect": [0, 0, 16, 16]})";
        if (i > 0)
            wires += std::string(i > 1 ? ",\n" : "") + R"({"from": "S)" + std::to_string(i - 1) +
                     R"(.DataReady", "value": "Mean", "to": "S)" + std::to_string(i) +
                     R"(.Value"},)" + "\n" + R"({"from": "S)" + std::to_string(i) +
                     R"(.ControlOut", "to": "S)" + std::to_string(i - 1) + R"(.ControlIn"})";
    }
    std::string doc = document(R"("controls": [)" + controls + R"(], "wires": [)" + wires + "]");
    // Padded to the size of the other shapes with a title.
    if (doc.size() < kTarget)
        doc = document(R"("title": ")" + std::string(kTarget - doc.size(), 'w') +
                       R"(", "controls": [)" + controls + R"(], "wires": [)" + wires + "]");
    return doc;
}

// Empty objects in a member that takes none: refused, after reading them all.
std::string manyEmptyObjects() {
    std::string objects;
    while (objects.size() < kTarget)
        objects += objects.empty() ? "{}" : ",{}";
    return document(R"("title": [)" + objects + "]");
}

// A control whose stored properties hold a great many names it does not store.
std::string wideProperties() {
    std::string names;
    for (int i = 0; names.size() < kTarget; ++i)
        names += std::string(i ? "," : "") + "\"P" + std::to_string(i) + "\": " + std::to_string(i);
    return document(
        R"("controls": [{"name": "L", "progId": "KORVEX.LedCtrl", "rect": [0, 0, 9, 9],)"
        R"( "properties": {)" +
        names + "}}]");
}

void loadPanel(benchmark::State& state, const std::string& text) {
    linkPanelClasses();
    for (auto _ : state) {
        try {
            auto panel = panel::Panel::fromJson(text);
            benchmark::DoNotOptimize(panel.get());
        } catch (const panel::PanelError& e) {
            benchmark::DoNotOptimize(e.problems().size());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
}

void parseJson(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        auto doc = nlohmann::ordered_json::parse(text);
        benchmark::DoNotOptimize(doc.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
}

const std::string& shape(int which) {
    static const std::string shapes[] = {manyControls(), manyWires(), manyEmptyObjects(),
                                         wideProperties()};
    return shapes[which];
}

void BM_LoadPanel_ManyControls(benchmark::State& s) {
    loadPanel(s, shape(0));
}
void BM_ParseDom_ManyControls(benchmark::State& s) {
    parseJson(s, shape(0));
}
void BM_LoadPanel_ManyWires(benchmark::State& s) {
    loadPanel(s, shape(1));
}
void BM_ParseDom_ManyWires(benchmark::State& s) {
    parseJson(s, shape(1));
}
void BM_LoadPanel_ManyEmptyObjects(benchmark::State& s) {
    loadPanel(s, shape(2));
}
void BM_ParseDom_ManyEmptyObjects(benchmark::State& s) {
    parseJson(s, shape(2));
}
void BM_LoadPanel_WideProperties(benchmark::State& s) {
    loadPanel(s, shape(3));
}
void BM_ParseDom_WideProperties(benchmark::State& s) {
    parseJson(s, shape(3));
}

BENCHMARK(BM_LoadPanel_ManyControls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseDom_ManyControls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPanel_ManyWires)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseDom_ManyWires)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPanel_ManyEmptyObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseDom_ManyEmptyObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPanel_WideProperties)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseDom_WideProperties)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
