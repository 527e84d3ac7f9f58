#include "panel/runner.h"

#include "core/automation/convert.h"
#include "core/automation/events.h"
#include "core/automation/safearray.h"
#include "core/control/block_control.h"
#include "core/control/event_gate.h"
#include "core/control/system_messages.h"
#include "panel/panel.h"
#include "panel/sample_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <thread>

namespace korvex::panel {

using namespace automation;

namespace {

// The module's event gate while panels run: it ends the delivery of every event while a run
// is being stopped.
int& stoppingRuns() {
    static int count = 0;
    return count;
}

class PanelEventGate : public control::EventGate {
public:
    void queryStop(std::int32_t* stop) override {
        if (stoppingRuns() > 0) *stop = 1;
    }
};

void installPanelGate() {
    static const bool installed = [] {
        control::EventGateHolder::installProvider(
            [] { return std::make_shared<PanelEventGate>(); });
        return true;
    }();
    (void)installed;
}

std::vector<float> floatsOf(const Variant& value) {
    const Variant& v = value.deref();
    std::vector<float> out;
    if (!v.isArray()) {
        if (auto f = toFloat(v)) out.push_back(*f);
        return out;
    }
    const SafeArray& a = v.array();
    out.reserve(a.elementCount());
    switch (a.elementType()) {
    case VT_R4:
        out.assign(a.data<float>().begin(), a.data<float>().end());
        break;
    case VT_R8:
        for (double x : a.data<double>()) out.push_back(static_cast<float>(x));
        break;
    default:
        for (std::size_t i = 0; i < a.elementCount(); ++i)
            out.push_back(toFloat(a.elementAt(i)).value_or(0.0f));
    }
    return out;
}

Variant transformed(const Variant& value, WireTransform transform, double scale) {
    if (transform == WireTransform::None) return value;
    const std::vector<float> packed = floatsOf(value);
    const std::size_t n = packed.size();
    std::vector<float> out(n / 2);
    if (transform == WireTransform::Bins) {
        for (std::size_t k = 0; k < out.size(); ++k)
            out[k] = static_cast<float>(static_cast<double>(k) * scale);
    } else if (!out.empty()) {
        // Amplitudes: the DC term over n, every other bin twice its modulus over n.
        out[0] = std::fabs(packed[0]) / static_cast<float>(n);
        for (std::size_t k = 1; k < out.size(); ++k)
            out[k] = 2.0f * std::hypot(packed[2 * k], packed[2 * k + 1]) / static_cast<float>(n);
    }
    return Variant(SafeArray::ofFloats(out));
}

std::string hex(std::int32_t code) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(code));
    return text;
}

} // namespace

const BlockReport* RunReport::block(std::string_view name) const {
    for (const BlockReport& b : blocks)
        if (equalsIgnoreCase(b.name, name)) return &b;
    return nullptr;
}

std::string RunReport::text() const {
    char line[160];
    std::snprintf(line, sizeof line, "%d iteration%s in %.3f s, %llu deliveries%s%s\n", iterations,
                  iterations == 1 ? "" : "s", seconds, static_cast<unsigned long long>(deliveries),
                  stopped ? ", stopped: " : "", stopped ? stopReason.c_str() : "");
    std::string out = line;
    for (const BlockReport& b : blocks) {
        std::snprintf(line, sizeof line, "  %-16s %6d run%s", b.name.c_str(), b.runs,
                      b.runs == 1 ? " " : "s");
        out += line;
        if (b.errors > 0)
            out += ", " + std::to_string(b.errors) + " error" + (b.errors == 1 ? "" : "s") +
                   ", last " + hex(b.lastCode) + " " + b.lastText;
        out += '\n';
    }
    for (std::size_t i = 0; i < failures.size() && i < 20; ++i)
        out += "  iteration " + std::to_string(failures[i].iteration) + ": " + failures[i].control +
               " " + hex(failures[i].code) + " " + failures[i].text + "\n";
    if (failures.size() > 20)
        out += "  ... " + std::to_string(failures.size() - 20) + " more failures\n";
    return out;
}

struct Runner::Impl {
    enum class Kind { Write, Validate, Invalidate };
    struct Delivery {
        Kind kind;
        std::size_t wire;
        Variant value;
    };
    struct EventRoute {
        DispId event;
        std::vector<std::size_t> wires;
    };
    struct Routes {
        std::vector<EventRoute> events;
        std::vector<std::size_t> outgoing; // data wires, for the group events
        DispId runBlock = 0, validateGroup = 0, invalidateGroup = 0, errorOut = 0;
        std::size_t reportIndex = 0;
        bool involved = false;
        ConnectionPoint::Cookie cookie = 0;
    };
    struct Bundle {
        std::size_t control;
        DispId input;
        std::vector<int> rows; // sorted row numbers
        std::vector<std::vector<float>> data;
        std::vector<bool> fresh;
    };
    struct CallableSource {
        std::string name;
        ArraySource produce;
        std::size_t control;
        DispId input;
        bool ended = false;
    };

    Runner& runner;
    Panel& panel;
    std::vector<Routes> routes;
    std::vector<std::size_t> sourceBlocks; // in dataflow order
    std::vector<SampleReplay> replays;     // one per replay source, in source order
    std::vector<CallableSource> callables;
    std::map<std::pair<std::size_t, DispId>, Bundle> bundles;
    std::vector<Delivery> queue;
    std::size_t head = 0;
    bool draining = false;
    std::vector<std::size_t> deferred; // feedback trigger wires for the next iteration
    int iteration = 0;
    bool stopOnError = false;
    control::ErrorLog errorLog;

    Impl(Runner& r, Panel& p) : runner(r), panel(p) {}

    control::BlockControl& blockOf(std::size_t control) { return *panel.controls()[control].block; }

    void replan() {
        routes.clear();
        sourceBlocks.clear();
        replays.clear();
        bundles.clear();
        deferred.clear();
        plan();
    }

    void plan() {
        const auto controls = panel.controls();
        const auto wires = panel.wires();
        routes.assign(controls.size(), Routes{});
        for (const CallableSource& c : callables) routes[c.control].involved = true;
        for (std::size_t i = 0; i < wires.size(); ++i) {
            const ResolvedWire& w = wires[i];
            routes[w.from].involved = routes[w.to].involved = true;
            auto& events = routes[w.from].events;
            auto it = std::find_if(events.begin(), events.end(),
                                   [&](const EventRoute& e) { return e.event == w.event; });
            if (it == events.end()) it = events.insert(events.end(), EventRoute{w.event, {}});
            it->wires.push_back(i);
            if (!w.trigger) routes[w.from].outgoing.push_back(i);
            if (w.row >= 0) {
                Bundle& b = bundles[{w.to, w.input}];
                b.control = w.to;
                b.input = w.input;
                b.rows.push_back(w.row);
            }
        }
        for (auto& [key, b] : bundles) {
            std::sort(b.rows.begin(), b.rows.end());
            b.data.assign(b.rows.size(), {});
            b.fresh.assign(b.rows.size(), false);
        }
        std::vector<bool> listed(controls.size(), false);
        bool anyBlockSource = false;
        for (const ResolvedSource& s : panel.sources()) {
            routes[s.control].involved = true;
            if (s.kind == SourceEntry::Kind::Block) {
                listed[s.control] = true;
                anyBlockSource = true;
            } else {
                replays.emplace_back(s.samples, s.blockSize, s.loop);
            }
        }
        // Without listed source blocks, every block that feeds wires and is fed by none.
        if (!anyBlockSource) {
            std::vector<bool> fed(controls.size(), false), feeds(controls.size(), false);
            for (const ResolvedWire& w : wires) {
                fed[w.to] = true;
                feeds[w.from] = true;
            }
            for (const ResolvedSource& s : panel.sources()) fed[s.control] = true;
            for (std::size_t i = 0; i < controls.size(); ++i)
                listed[i] = feeds[i] && !fed[i] && controls[i].block != nullptr;
        }
        // Dataflow order (Kahn, ties in document order) over the wires that are not loop
        // breaks, so that an upstream source block runs first.
        std::vector<int> indegree(controls.size(), 0);
        for (const ResolvedWire& w : wires)
            if (!w.feedback) ++indegree[w.to];
        std::vector<bool> done(controls.size(), false);
        std::vector<std::size_t> order;
        for (std::size_t round = 0; round < controls.size(); ++round) {
            std::size_t pick = controls.size();
            for (std::size_t i = 0; i < controls.size(); ++i)
                if (!done[i] && indegree[i] == 0) {
                    pick = i;
                    break;
                }
            if (pick == controls.size()) break;
            done[pick] = true;
            order.push_back(pick);
            for (const ResolvedWire& w : wires)
                if (!w.feedback && w.from == pick) --indegree[w.to];
        }
        for (std::size_t i : order)
            if (listed[i]) sourceBlocks.push_back(i);
        std::size_t reportIndex = 0;
        for (std::size_t i = 0; i < controls.size(); ++i) {
            if (!routes[i].involved || controls[i].block == nullptr) continue;
            const control::BlockLayout& layout = controls[i].block->block().layout();
            routes[i].runBlock = layout.runBlockEvent;
            routes[i].validateGroup = layout.validateGroupEvent;
            routes[i].invalidateGroup = layout.invalidateGroupEvent;
            routes[i].errorOut = layout.errorOutEvent;
            routes[i].reportIndex = reportIndex++;
        }
    }

    void resetReport() {
        runner.report_ = RunReport{};
        for (std::size_t i = 0; i < routes.size(); ++i)
            if (routes[i].involved && panel.controls()[i].block != nullptr)
                {
                BlockReport b;
                b.name = panel.controls()[i].name;
                runner.report_.blocks.push_back(std::move(b));
            }
    }

    void failure(std::size_t control, std::int32_t code, std::string text) {
        RunReport& report = runner.report_;
        const Routes& r = routes[control];
        if (r.involved && r.reportIndex < report.blocks.size()) {
            BlockReport& b = report.blocks[r.reportIndex];
            ++b.errors;
            b.lastCode = code;
            b.lastText = text;
        }
        report.failures.push_back({iteration, panel.controls()[control].name, code,
                                   std::move(text)});
        if (stopOnError) runner.stop("stopped on the error of " + panel.controls()[control].name);
    }

    void onEvent(std::size_t control, DispId event, std::span<Variant> args) {
        if (runner.stopRequested_) return;
        const Routes& r = routes[control];
        if (event == r.runBlock && r.reportIndex < runner.report_.blocks.size())
            ++runner.report_.blocks[r.reportIndex].runs;
        if (event == r.errorOut && args.size() >= 3) {
            const std::int32_t code = toLong(args[1]).value_or(0);
            if (code != 0) failure(control, code, toText(args[2]).value_or(""));
        }
        if ((event == r.validateGroup || event == r.invalidateGroup) && !args.empty()) {
            const std::int32_t group = toLong(args[0]).value_or(0);
            const Kind kind = event == r.validateGroup ? Kind::Validate : Kind::Invalidate;
            for (std::size_t w : r.outgoing)
                if (panel.wires()[w].group == group) queue.push_back({kind, w, Variant()});
        }
        for (const EventRoute& route : r.events) {
            if (route.event != event) continue;
            for (std::size_t wi : route.wires) {
                const ResolvedWire& w = panel.wires()[wi];
                if (w.groupArgument >= 0 && static_cast<std::size_t>(w.groupArgument) < args.size() &&
                    toLong(args[static_cast<std::size_t>(w.groupArgument)]).value_or(0) != w.group)
                    continue;
                if (w.trigger && w.feedback) {
                    deferred.push_back(wi);
                    continue;
                }
                queue.push_back({Kind::Write, wi, capture(w, args)});
            }
        }
        if (!draining) drain();
    }

    Variant capture(const ResolvedWire& w, std::span<Variant> args) {
        if (w.trigger && w.argument < 0 && w.valueProperty == 0) return Variant(true);
        if (w.argument >= 0)
            return static_cast<std::size_t>(w.argument) < args.size()
                       ? transformed(args[static_cast<std::size_t>(w.argument)].deref(),
                                     w.transform, w.scale.value_or(1.0))
                       : Variant();
        InvokeResult value =
            panel.controls()[w.from].control->invoke(w.valueProperty, InvokeKind::PropertyGet, {});
        if (!value.ok()) {
            failure(w.from, value.hr, value.description);
            return Variant();
        }
        return transformed(value.value, w.transform, w.scale.value_or(1.0));
    }

    void write(std::size_t control, DispId input, Variant value) {
        Variant args[1] = {std::move(value)};
        const InvokeResult r =
            panel.controls()[control].control->invoke(input, InvokeKind::PropertyPut, args);
        if (!r.ok()) {
            std::string text = r.description.empty()
                                   ? std::string(control::systemMessageTextOrUnknown(r.hr))
                                   : r.description;
            errorLog.write(panel.controls()[control].name, r.hr, text);
            failure(control, r.hr, std::move(text));
        }
    }

    void deliverRow(const ResolvedWire& w, const Variant& value) {
        Bundle& b = bundles.at({w.to, w.input});
        const std::size_t k = static_cast<std::size_t>(
            std::lower_bound(b.rows.begin(), b.rows.end(), w.row) - b.rows.begin());
        b.data[k] = floatsOf(value);
        b.fresh[k] = true;
        if (!std::all_of(b.fresh.begin(), b.fresh.end(), [](bool f) { return f; })) return;
        std::size_t points = b.data[0].size();
        for (const auto& row : b.data) points = std::min(points, row.size());
        std::vector<float> matrix;
        matrix.reserve(points * b.data.size());
        for (const auto& row : b.data) matrix.insert(matrix.end(), row.begin(), row.begin() + static_cast<std::ptrdiff_t>(points));
        std::fill(b.fresh.begin(), b.fresh.end(), false);
        write(b.control, b.input,
              Variant(SafeArray::ofFloats2D(static_cast<std::uint32_t>(b.data.size()),
                                            static_cast<std::uint32_t>(points), matrix)));
    }

    void apply(Delivery& d) {
        const ResolvedWire& w = panel.wires()[d.wire];
        switch (d.kind) {
        case Kind::Write:
            if (w.row >= 0)
                deliverRow(w, d.value);
            else
                write(w.to, w.input, std::move(d.value));
            break;
        case Kind::Validate:
        case Kind::Invalidate:
            blockOf(w.to).setPropertyValid(w.input, d.kind == Kind::Validate);
            break;
        }
    }

    void drain() {
        draining = true;
        while (head < queue.size() && !runner.stopRequested_) {
            Delivery d = std::move(queue[head++]);
            ++runner.report_.deliveries;
            try {
                apply(d);
            } catch (const std::exception& e) {
                // invoke never throws; a block's direct member that does is contained here.
                failure(panel.wires()[d.wire].to, E_FAIL, e.what());
            }
        }
        queue.clear();
        head = 0;
        draining = false;
    }

    void connect() {
        for (std::size_t i = 0; i < routes.size(); ++i) {
            if (!routes[i].involved || panel.controls()[i].block == nullptr) continue;
            auto sink = makeRef<CallbackSink>(
                [this, i](DispId event, std::span<Variant> args) { onEvent(i, event, args); });
            routes[i].cookie = panel.controls()[i].control->events().connect(sink);
        }
    }

    void disconnect() {
        for (std::size_t i = 0; i < routes.size(); ++i)
            if (routes[i].cookie != 0) {
                panel.controls()[i].control->events().disconnect(routes[i].cookie);
                routes[i].cookie = 0;
            }
    }

    void arm() {
        connect();
        draining = true; // the invalidations of arming are delivered together at the end
        for (std::size_t i = 0; i < routes.size(); ++i)
            if (routes[i].involved && panel.controls()[i].block != nullptr)
                blockOf(i).setOrvaneInfo(Variant(std::int32_t{6}), Variant(true));
        for (const ResolvedWire& w : panel.wires()) blockOf(w.to).setInvalidProperty(w.input);
        for (const ResolvedSource& s : panel.sources()) blockOf(s.control).setInvalidProperty(s.input);
        for (const CallableSource& s : callables) blockOf(s.control).setInvalidProperty(s.input);
        for (std::size_t b : sourceBlocks)
            blockOf(b).setInvalidProperty(blockOf(b).block().layout().controlIn);
        drain();
        // A loop closed by a trigger wire starts with its trigger given once.
        deferred.clear();
        for (std::size_t i = 0; i < panel.wires().size(); ++i)
            if (panel.wires()[i].feedback) deferred.push_back(i);
    }

    void disarm() {
        disconnect();
        for (std::size_t i = 0; i < routes.size(); ++i)
            if (routes[i].involved && panel.controls()[i].block != nullptr) {
                control::BlockControl& b = blockOf(i);
                b.setOrvaneInfo(Variant(std::int32_t{5}), Variant(false));
                b.setOrvaneInfo(Variant(std::int32_t{6}), Variant(false));
            }
    }

    void iterate() {
        ++iteration;
        std::vector<std::size_t> late;
        late.swap(deferred);
        for (std::size_t wi : late)
            queue.push_back({Kind::Write, wi, Variant(true)});
        drain();
        std::size_t replay = 0;
        for (const ResolvedSource& s : panel.sources()) {
            if (runner.stopRequested_) return;
            if (s.kind != SourceEntry::Kind::File) continue;
            std::vector<float> block = replays[replay++].next();
            if (block.empty()) continue;
            draining = true;
            write(s.control, s.input, Variant(SafeArray::ofFloats(block)));
            drain();
        }
        for (CallableSource& s : callables) {
            if (runner.stopRequested_ || s.ended) continue;
            std::optional<Variant> value;
            try {
                value = s.produce();
            } catch (const std::exception& e) {
                failure(s.control, E_FAIL, s.name + ": " + e.what());
                continue;
            }
            if (!value) {
                s.ended = true;
                continue;
            }
            draining = true;
            write(s.control, s.input, std::move(*value));
            drain();
        }
        for (std::size_t b : sourceBlocks) {
            if (runner.stopRequested_) return;
            draining = true;
            write(b, blockOf(b).block().layout().controlIn, Variant(true));
            drain();
        }
        if (!runner.stopRequested_) ++runner.report_.iterations;
    }
};

Runner::Runner(Panel& panel) : impl_(std::make_unique<Impl>(*this, panel)), panel_(panel) {
    installPanelGate();
    impl_->plan();
    impl_->resetReport();
}

Runner::~Runner() {
    if (stopRequested_) --stoppingRuns();
    impl_->disconnect();
}

void Runner::arm() {
    if (armed_) return;
    armed_ = true;
    impl_->arm();
}

void Runner::disarm() {
    if (!armed_) return;
    impl_->disarm();
    armed_ = false;
}

void Runner::clearReport() {
    impl_->resetReport();
}

void Runner::stop(std::string reason) {
    if (stopRequested_) return;
    stopRequested_ = true;
    ++stoppingRuns();
    report_.stopped = true;
    report_.stopReason = std::move(reason);
}

void Runner::iterate() {
    arm();
    impl_->iterate();
}

RunReport Runner::run(const RunOptions& options) {
    if (stopRequested_) {
        stopRequested_ = false;
        --stoppingRuns();
    }
    arm();
    impl_->resetReport();
    impl_->stopOnError = options.stopOnError;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 1; options.continuous || i <= options.iterations; ++i) {
        if (options.rate > 0.0 && i > 1)
            std::this_thread::sleep_until(
                start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>((i - 1) / options.rate)));
        impl_->iterate();
        if (stopRequested_) break;
        if (options.onIteration && !options.onIteration(i)) {
            stop("stopped after iteration " + std::to_string(i));
            break;
        }
    }
    report_.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    RunReport result = report_;
    if (stopRequested_) {
        // The run is over: later events (a knob turned in a live host) flow again.
        stopRequested_ = false;
        --stoppingRuns();
    }
    return result;
}

void Runner::addSource(std::string name, ArraySource produce, std::string_view target) {
    const std::optional<Endpoint> e = parseEndpoint(target);
    const std::optional<std::size_t> index = e ? panel_.indexOf(e->control) : std::nullopt;
    if (!index || panel_.controls()[*index].block == nullptr)
        throw PanelError("", "\"" + std::string(target) + "\" is not an input of a block");
    const PanelControl& pc = panel_.controls()[*index];
    const MemberInfo* m = pc.control->interfaceInfo().find(e->member);
    if (m == nullptr || !m->writable() || pc.block->block().slotOf(m->dispid) == 0)
        throw PanelError("", "\"" + std::string(target) + "\" is not an input of " + pc.progId);
    for (const ResolvedWire& w : panel_.wires())
        if (w.to == *index && w.input == m->dispid)
            throw PanelError("", "\"" + std::string(target) + "\" is already fed by a wire");
    impl_->callables.push_back({std::move(name), std::move(produce), *index, m->dispid});
    // Replans with the new source; an armed panel is armed again so the input waits for it.
    const bool wasArmed = armed_;
    impl_->disconnect();
    impl_->replan();
    armed_ = false;
    if (wasArmed) arm();
    impl_->resetReport();
}

} // namespace korvex::panel
