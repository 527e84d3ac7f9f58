/*
 * Drives a panel of wired block controls one iteration at a time and keeps a report of what
 * happened. A plan turns wires and sources into per-control nodes, a dependency order and a choice
 * of clock. Arming connects a sink to every block that takes part and makes its fed inputs
 * invalid, so the blocks wait for data. Within an iteration the time is stamped, sources are
 * written, and due blocks are run in order by writing their ControlIn. The events they raise are
 * captured as deliveries in one shared queue, which is drained after each write, so upstream
 * results arrive before downstream blocks are considered.
 */
#include "panel/runner.h"

#include "core/automation/convert.h"
#include "core/automation/events.h"
#include "core/automation/safearray.h"
#include "core/control/block_control.h"
#include "core/control/system_messages.h"
#include "panel/panel.h"
#include "panel/run_gate.h"
#include "panel/sample_file.h"
#include "panel/wire_values.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <queue>
#include <thread>

namespace korvex::panel {

using namespace automation;

namespace {

// Marks an index as absent. As the largest size_t it also fails every "index < size" test, so a
// node without a report entry needs no separate check.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// A readable or writable member of a control by name, 0 when it has none.
DispId memberNamed(const control::ControlBase& c, std::string_view name, bool write) {
    const MemberInfo* m = c.interfaceInfo().find(name);
    // A member that takes parameters counts as absent, because the callers read or write it with a
    // plain property call.
    if (m == nullptr || !m->params.empty() || (write ? !m->writable() : !m->readable())) return 0;
    return m->dispid;
}

} // namespace

// Holds the whole state of a runner. Nodes are indexed like panel.controls(), and wires are
// referred to by their index in panel.wires(), so both stay valid only until the next plan().
struct Runner::Impl {
    enum class Kind { Write, Validate, Invalidate };
    // One queued effect of an event. Write carries a value already captured from the sender;
    // Validate and Invalidate leave value and rate empty and only switch the validity of the
    // wire's input.
    struct Delivery {
        Kind kind;
        std::size_t wire;
        Variant value;
        CarriedRate rate;
    };
    // Groups the wires that start at one event of a control, so that onEvent finds them all under
    // a single dispid.
    struct EventRoute {
        DispId event;
        std::vector<std::size_t> wires;
    };
    // A control as the scheduler sees it.
    struct Node {
        std::vector<EventRoute> events;
        std::vector<std::size_t> outgoing; // data wires, for the group events
        DispId runBlock = 0, validateGroup = 0, invalidateGroup = 0, errorOut = 0, controlIn = 0;
        DispId ownSampleRate = 0; // a block that keeps its own rate (a generator)
        DispId iterationTime = 0; // a block that takes the iteration's time stamp
        std::size_t reportIndex = kNone;
        bool involved = false;
        // Also keeps a block from being taken as a source by default, since plan() picks unfed
        // blocks when no source block is listed.
        bool fed = false;           // an input is fed by a wire or a source
        bool source = false;        // triggered every iteration
        bool handTriggered = false; // its ControlIn is fed by a trigger wire
        bool scheduled = false;     // the runner drives it through its ControlIn
        // Stays set when a block is passed over because other inputs are not ready, so the run is
        // made up in a later iteration.
        bool due = false;           // an input was written since its last run
        bool triggered = false;     // a trigger wire asked for a run
        Variant triggerValue;
        CarriedRate rate;           // of the last value written into it
        // Read by advanceClock() to learn how many samples the clock block gave in the iteration,
        // then set back to 0.
        std::size_t lastLength = 0; // of the last value read from it along a wire
        // Remembered from the write until the block's next error event, because that event carries
        // a code and text but not the input.
        std::string refusedInput;   // the input whose write the control refused
        ConnectionPoint::Cookie cookie = 0;
    };
    // Collects the single rows that several wires feed into one matrix input. data and fresh run
    // parallel to rows, and the input is written once every row is fresh.
    struct Bundle {
        std::size_t control;
        DispId input;
        std::vector<int> rows; // sorted row numbers
        std::vector<std::vector<float>> data;
        std::vector<bool> fresh;
        CarriedRate rate;
    };
    // A source that is a function: each call yields the next value, and an empty optional ends it
    // for good.
    struct CallableSource {
        std::string name;
        ArraySource produce;
        std::size_t control;
        DispId input;
        bool ended = false;
    };
    struct Replay {
        SampleReplay samples;
        bool ended = false;
    };

    Runner& runner;
    Panel& panel;
    std::vector<Node> nodes;
    std::vector<std::size_t> order; // every block that takes part, in dependency order
    std::vector<Replay> replays;    // one per replay source, in source order
    std::vector<CallableSource> callables;
    // Keyed by target control and input dispid, so all row wires of one input meet in the same
    // bundle.
    std::map<std::pair<std::size_t, DispId>, Bundle> bundles;
    std::vector<Delivery> queue;
    // Index of the next delivery. The queue is read by moving this forward and cleared in one go
    // when drained, which keeps deliveries first in, first out.
    std::size_t head = 0;
    // While set, onEvent() only queues. Code that writes to a control sets it first and calls
    // drain() afterwards, so deliveries never nest inside a control's own event.
    bool draining = false;
    std::vector<std::size_t> deferred; // feedback trigger wires for the next iteration
    int iteration = 0;
    bool stopOnError = false;
    bool running = false; // inside an iteration
    control::ErrorLog errorLog;
    RunReport report;
    // Keyed by the wire's documentIndex. A missing entry reads as 0.0, which no positive finite
    // rate can produce, so the first spacing is always written.
    std::map<std::size_t, double> spacingSet; // by wire: the XSpacing last written
    DeliveryObserver wireObserver;
    SourceObserver sourceObserver;
    // The connection points of the controls connected last, kept so that a stop can be announced
    // to them and withdrawn again.
    std::vector<const ConnectionPoint*> points;
    bool stoppingMarked = false;

    // The clock: a source with a sample rate makes the time stamps sample accurate.
    std::size_t clockBlock = kNone;  // a source block with its own rate
    std::size_t clockReplay = kNone; // or a replay with a sample rate
    // Grows after the stamp is taken, and run() does not reset it, so time goes on over successive
    // runs.
    double sampleClock = 0.0;        // seconds of samples given before this iteration
    bool wallClockStarted = false;
    std::chrono::steady_clock::time_point wallClockStart;
    double time = 0.0;

    Impl(Runner& r, Panel& p) : runner(r), panel(p) {}

    // Dereferences the block pointer, so it may be called only for a control that has one;
    // involved nodes meet this after plan().
    control::BlockControl& blockOf(std::size_t control) { return *panel.controls()[control].block; }
    const std::string& nameOf(std::size_t control) const { return panel.controls()[control].name; }
    std::string memberName(std::size_t control, DispId dispid) const {
        const MemberInfo* m = panel.controls()[control].control->interfaceInfo().find(dispid);
        return m == nullptr ? std::to_string(dispid) : m->name;
    }

    // --- plan ---

    void plan() {
        // Rebuilds nodes, replays and bundles from the panel. Replays start again from fresh
        // SampleReplay objects, while callables keep their ended flag. Cookies live in the nodes,
        // so sinks must be disconnected before this is called on a connected runner.
        const auto controls = panel.controls();
        const auto wires = panel.wires();
        nodes.assign(controls.size(), Node{});
        replays.clear();
        bundles.clear();
        deferred.clear();
        // Comes before the default sources are chosen, so a block fed by a callable is not
        // mistaken for one that feeds itself.
        for (const CallableSource& c : callables)
            nodes[c.control].involved = nodes[c.control].fed = true;
        for (std::size_t i = 0; i < wires.size(); ++i) {
            const ResolvedWire& w = wires[i];
            nodes[w.from].involved = nodes[w.to].involved = nodes[w.to].fed = true;
            if (w.trigger) nodes[w.to].handTriggered = true;
            auto& events = nodes[w.from].events;
            auto it = std::find_if(events.begin(), events.end(),
                                   [&](const EventRoute& e) { return e.event == w.event; });
            if (it == events.end()) it = events.insert(events.end(), EventRoute{w.event, {}});
            it->wires.push_back(i);
            if (!w.trigger) nodes[w.from].outgoing.push_back(i);
            // A row of 0 or more means the wire fills one row of a matrix input; a negative row
            // means it writes the input whole.
            if (w.row >= 0) {
                Bundle& b = bundles[{w.to, w.input}];
                b.control = w.to;
                b.input = w.input;
                b.rows.push_back(w.row);
            }
        }
        // Sorting lets deliverRow() find a row by binary search and fixes the order of the rows in
        // the matrix, whatever the order of the wires.
        for (auto& [key, b] : bundles) {
            std::sort(b.rows.begin(), b.rows.end());
            b.data.assign(b.rows.size(), {});
            b.fresh.assign(b.rows.size(), false);
        }
        bool anyBlockSource = false;
        for (const ResolvedSource& s : panel.sources()) {
            nodes[s.control].involved = true;
            if (s.kind == SourceEntry::Kind::Block) {
                nodes[s.control].source = true;
                anyBlockSource = true;
            } else {
                nodes[s.control].fed = true;
                replays.push_back({SampleReplay(s.samples, s.blockSize, s.loop), false});
            }
        }
        // Without listed source blocks, every block that feeds wires and is fed by none.
        if (!anyBlockSource)
            for (std::size_t i = 0; i < controls.size(); ++i)
                nodes[i].source =
                    !nodes[i].events.empty() && !nodes[i].fed && controls[i].block != nullptr;
        // Counts involved nodes in index order, the same walk resetReport() makes, so reportIndex
        // points at the block's own entry in report.blocks. Both loops must skip the same nodes.
        std::size_t reportIndex = 0;
        for (std::size_t i = 0; i < controls.size(); ++i) {
            Node& n = nodes[i];
            // A control without a block may be the end of a wire but has no protocol to drive, so
            // it is taken out of the plan here.
            if (!n.involved || controls[i].block == nullptr) {
                n.involved = false;
                continue;
            }
            const control::BlockLayout& layout = controls[i].block->block().layout();
            n.runBlock = layout.runBlockEvent;
            n.validateGroup = layout.validateGroupEvent;
            n.invalidateGroup = layout.invalidateGroupEvent;
            n.errorOut = layout.errorOutEvent;
            n.controlIn = layout.controlIn;
            // Involved blocks that are neither source nor fed are listened to but never driven.
            n.scheduled = n.source || n.fed;
            n.ownSampleRate = memberNamed(*controls[i].control, "SampleRate", false);
            n.iterationTime = memberNamed(*controls[i].control, "IterationTime", true);
            n.reportIndex = reportIndex++;
        }
        planOrder();
        planClock();
    }

    // Kahn's order over the wires that are not loop breaks, ties in document order.
    void planOrder() {
        const auto wires = panel.wires();
        const std::size_t count = nodes.size();
        // Two wires between the same pair of controls put the target in next twice and raise its
        // indegree by two, so the counts still come out at 0.
        std::vector<std::vector<std::size_t>> next(count);
        std::vector<int> indegree(count, 0);
        for (const ResolvedWire& w : wires)
            if (!w.feedback) {
                next[w.from].push_back(w.to);
                ++indegree[w.to];
            }
        std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>> ready;
        for (std::size_t i = 0; i < count; ++i)
            if (indegree[i] == 0) ready.push(i);
        order.clear();
        while (!ready.empty()) {
            const std::size_t pick = ready.top();
            ready.pop();
            // Controls that take no part still pass through the queue but are left out of the
            // order. Nodes on a loop with no feedback wire never reach indegree 0 and would be
            // missing from it.
            if (nodes[pick].involved) order.push_back(pick);
            for (std::size_t to : next[pick])
                if (--indegree[to] == 0) ready.push(to);
        }
    }

    void planClock() {
        // The first listed source with a rate wins, whether file or block. If none has one, the
        // first source block in dependency order with a SampleRate member is used, and with both
        // indices at kNone stampTime() falls back to the wall clock.
        clockBlock = clockReplay = kNone;
        std::size_t replay = 0;
        for (const ResolvedSource& s : panel.sources()) {
            if (s.kind == SourceEntry::Kind::File) {
                if (s.sampleRate > 0.0) {
                    clockReplay = replay;
                    return;
                }
                // Counts file sources alone, so that clockReplay is an index into replays and not
                // into panel.sources().
                ++replay;
            } else if (nodes[s.control].ownSampleRate != 0) {
                clockBlock = s.control;
                return;
            }
        }
        for (std::size_t i : order)
            if (nodes[i].source && nodes[i].ownSampleRate != 0) {
                clockBlock = i;
                return;
            }
    }

    void replan() {
        // The report is reset along with the plan because a new plan can shift every reportIndex.
        plan();
        resetReport();
    }

    void resetReport() {
        report = RunReport{};
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].involved) {
                BlockReport b;
                b.name = nameOf(i);
                b.fed = nodes[i].fed;
                report.blocks.push_back(std::move(b));
            }
    }

    // --- report ---

    void failure(std::size_t control, std::string input, std::int32_t code, std::string text) {
        // Counts the error against the block and appends it to the failure list. With stopOnError
        // set it also requests the stop, so callers must expect stopRequested_ to be set on
        // return.
        const Node& n = nodes[control];
        if (n.reportIndex < report.blocks.size()) {
            BlockReport& b = report.blocks[n.reportIndex];
            ++b.errors;
            b.lastCode = code;
            b.lastText = text;
        }
        report.failures.push_back(
            {iteration, nameOf(control), std::move(input), code, std::move(text)});
        if (stopOnError) runner.stop("stopped on the error of " + nameOf(control));
    }

    // What each block that never ran still waits for.
    void noteWaiting() {
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const Node& n = nodes[i];
            if (!n.involved || n.reportIndex >= report.blocks.size()) continue;
            BlockReport& b = report.blocks[n.reportIndex];
            b.waiting.clear();
            // A block that has run at least once is not listed, even if some input is invalid at
            // the moment.
            if (b.runs != 0) continue;
            const control::BlockProtocol& protocol = blockOf(i).block();
            for (DispId input : protocol.layout().inputs)
                if (!protocol.propertyValid(input))
                    b.waiting += (b.waiting.empty() ? "" : ", ") + memberName(i, input);
            // All data inputs are valid, so what holds the block back is the trigger wire that has
            // not fired yet.
            if (b.waiting.empty() && n.handTriggered && !n.triggered) b.waiting = "ControlIn";
        }
    }

    // --- events and deliveries ---

    void onEvent(std::size_t control, DispId event, std::span<Variant> args) {
        // After a stop is requested nothing more is counted or queued, which lets a control finish
        // its current call without starting further work.
        if (runner.stopRequested_) return;
        Node& n = nodes[control];
        if (event == n.runBlock && n.reportIndex < report.blocks.size())
            ++report.blocks[n.reportIndex].runs;
        if (event == n.errorOut && args.size() >= 3) {
            // The error event carries the code in its second argument and the text in its third;
            // code 0 means no error and makes no report entry.
            const std::int32_t code = toLong(args[1]).value_or(0);
            if (code != 0) {
                std::string text = toText(args[2]).value_or("");
                const std::string& detail = blockOf(control).refusalDetail();
                if (!detail.empty()) text += " " + detail;
                failure(control, std::move(n.refusedInput), code, std::move(text));
            }
            // Cleared for code 0 as well, so that an input refused earlier is not blamed for a
            // later error. It also gives the string a known state after the move above.
            n.refusedInput.clear();
        }
        // Group changes are queued ahead of any values this same event sends, and go only along
        // data wires whose group matches the event's first argument.
        if ((event == n.validateGroup || event == n.invalidateGroup) && !args.empty()) {
            const std::int32_t group = toLong(args[0]).value_or(0);
            const Kind kind = event == n.validateGroup ? Kind::Validate : Kind::Invalidate;
            for (std::size_t w : n.outgoing)
                if (panel.wires()[w].group == group) queue.push_back({kind, w, Variant(), {}});
        }
        for (const EventRoute& route : n.events) {
            if (route.event != event) continue;
            for (std::size_t wi : route.wires) {
                const ResolvedWire& w = panel.wires()[wi];
                // A wire can listen to one group of an event shared by several. With a negative
                // groupArgument, or one past the end of the arguments, no filtering takes place.
                if (w.groupArgument >= 0 &&
                    static_cast<std::size_t>(w.groupArgument) < args.size() &&
                    toLong(args[static_cast<std::size_t>(w.groupArgument)]).value_or(0) != w.group)
                    continue;
                // A trigger that closes a loop is held for the next iteration; delivered now, it
                // could set the loop running again within this one.
                if (w.trigger && w.feedback) {
                    deferred.push_back(wi);
                    continue;
                }
                CarriedRate rate;
                // The value is read while the event is being raised, since the sender's property
                // may have changed by the time the delivery is applied.
                Variant value = capture(w, args, rate);
                queue.push_back({Kind::Write, wi, std::move(value), rate});
            }
        }
        // Events raised while a delivery is being applied find draining set and just join the
        // queue; the outer loop reaches them in turn.
        if (!draining) drain();
    }

    // The rate of a value of `length` read from `control`.
    CarriedRate rateOf(std::size_t control, std::size_t length) {
        // A block with its own SampleRate is asked for it on each call, and a failed or
        // non-positive answer becomes 0, meaning unknown. Other blocks pass on the rate of the
        // last value written into them, worked out for the given length.
        Node& n = nodes[control];
        if (n.ownSampleRate != 0) {
            const InvokeResult r = panel.controls()[control].control->invoke(
                n.ownSampleRate, InvokeKind::PropertyGet, {});
            const double rate = r.ok() ? toDouble(r.value).value_or(0.0) : 0.0;
            return {rate > 0.0 ? rate : 0.0, length};
        }
        return {n.rate.forLength(length), length};
    }

    Variant capture(const ResolvedWire& w, std::span<Variant> args, CarriedRate& rate) {
        // A trigger wire that names neither an argument nor a property carries a plain true.
        if (w.trigger && w.argument < 0 && w.valueProperty == 0) return Variant(true);
        Variant raw;
        if (w.argument >= 0) {
            // With too few event arguments an empty value is returned, and the caller still queues
            // it as a write.
            if (static_cast<std::size_t>(w.argument) >= args.size()) return Variant();
            raw = args[static_cast<std::size_t>(w.argument)].deref();
        } else {
            InvokeResult value = panel.controls()[w.from].control->invoke(
                w.valueProperty, InvokeKind::PropertyGet, {});
            if (!value.ok()) {
                failure(w.from, memberName(w.from, w.valueProperty), value.hr, value.description);
                return Variant();
            }
            raw = std::move(value.value);
        }
        // Trigger values skip the length, rate and transform steps, so they do not count towards
        // the clock.
        if (w.trigger) return raw;
        const std::size_t length = valueLength(raw);
        nodes[w.from].lastLength = length;
        rate = rateOf(w.from, length);
        // For Bins without a scale, a rate of 48000 and a length of 1024 give 48000 / 1024 =
        // 46.875 per step; with no known rate or an empty value the scale stays 1.
        double scale = w.scale.value_or(1.0);
        // Bins without a hand-set scale: the sample rate over the spectrum's length, in hertz.
        if (w.transform == WireTransform::Bins && !w.scale && rate.rate > 0.0 && length > 0)
            scale = rate.rate / static_cast<double>(length);
        return transformed(raw, w.transform, scale);
    }

    // Writes an input; a refusal goes into the report with the input's name and the control's
    // words. Returns whether the write was taken by the dispatch interface.
    bool write(std::size_t control, DispId input, Variant value) {
        Variant args[1] = {std::move(value)};
        control::BlockControl& block = blockOf(control);
        // Taken before the write so that a status going from 0 to nonzero can be put down to this
        // input. The first such input is kept until the block's next error event.
        const std::int32_t statusBefore = block.statusCode();
        const InvokeResult r =
            panel.controls()[control].control->invoke(input, InvokeKind::PropertyPut, args);
        if (!r.ok()) {
            std::string text = r.description.empty()
                                   ? std::string(control::systemMessageTextOrUnknown(r.hr))
                                   : r.description;
            // The input's name is put before the text in the error log, while the report stores
            // name and text in separate fields.
            const std::string name = memberName(control, input);
            errorLog.write(nameOf(control), r.hr, name + ": " + text);
            failure(control, name, r.hr, std::move(text));
            return false;
        }
        // Wired, a refused value only sets the status; the next run reports it.
        if (statusBefore == 0 && block.statusCode() != 0 && nodes[control].refusedInput.empty())
            nodes[control].refusedInput = memberName(control, input);
        return true;
    }

    void writeData(std::size_t control, DispId input, Variant value, CarriedRate rate) {
        write(control, input, std::move(value));
        Node& n = nodes[control];
        // Set whether or not the write was taken, so the block is considered for a run either way.
        // A value without a rate leaves the last known rate in place.
        n.due = true;
        if (rate.rate > 0.0) n.rate = rate;
    }

    void deliverRow(const ResolvedWire& w, const Variant& value, CarriedRate rate) {
        Bundle& b = bundles.at({w.to, w.input});
        // Turns the wire's row number into a position in the sorted rows: with rows 0, 2 and 5,
        // row 2 gives k = 1. Row numbers need to be distinct, since equal ones would share the
        // first position.
        const std::size_t k = static_cast<std::size_t>(
            std::lower_bound(b.rows.begin(), b.rows.end(), w.row) - b.rows.begin());
        b.data[k] = floatsOf(value);
        b.fresh[k] = true;
        if (rate.rate > 0.0) b.rate = rate;
        // Nothing is written until every row has arrived. A row that comes twice before then
        // replaces its earlier data.
        if (!std::all_of(b.fresh.begin(), b.fresh.end(), [](bool f) { return f; })) return;
        // The matrix takes the length of the shortest row, so rows of 512 and 500 values are both
        // cut to 500.
        std::size_t points = b.data[0].size();
        for (const auto& row : b.data)
            points = std::min(points, row.size());
        // Laid out row after row, to match the row count and point count handed to ofFloats2D.
        std::vector<float> matrix;
        matrix.reserve(points * b.data.size());
        for (const auto& row : b.data)
            matrix.insert(matrix.end(), row.begin(),
                          row.begin() + static_cast<std::ptrdiff_t>(points));
        // Starts the next round: each row must arrive anew before the input is written again.
        std::fill(b.fresh.begin(), b.fresh.end(), false);
        writeData(b.control, b.input,
                  Variant(SafeArray::ofFloats2D(static_cast<std::uint32_t>(b.data.size()),
                                                static_cast<std::uint32_t>(points), matrix)),
                  b.rate);
    }

    // The target's XSpacing: the seconds between the values the wire carries.
    void followRate(const ResolvedWire& w, const CarriedRate& rate) {
        // Written in this form the test also turns away NaN. A rate of 1000 gives a spacing of
        // 0.001 seconds.
        if (!(rate.rate > 0.0)) return;
        const double spacing = 1.0 / rate.rate;
        double& last = spacingSet[w.documentIndex];
        if (last == spacing) return;
        // Stored before the write is tried, so a target that refuses the spacing is reported once
        // and not again for every value at the same rate.
        last = spacing;
        Variant args[1] = {Variant(static_cast<float>(spacing))};
        const InvokeResult r =
            panel.controls()[w.to].control->invoke(w.xSpacing, InvokeKind::PropertyPut, args);
        if (!r.ok()) failure(w.to, "XSpacing", r.hr, r.description);
    }

    void apply(Delivery& d) {
        const ResolvedWire& w = panel.wires()[d.wire];
        switch (d.kind) {
        case Kind::Write:
            if (w.trigger) {
                Node& target = nodes[w.to];
                // Only notes the trigger; the run itself happens in runScheduled(). A second
                // trigger before then replaces the value of the first.
                target.triggered = true;
                target.triggerValue = std::move(d.value);
            } else {
                // The spacing is set before the value goes in, so the target already has it when
                // new data arrives.
                if (w.xSpacing != 0) followRate(w, d.rate);
                // The observer is called before the value is moved into the target, and sees
                // single rows before they are joined into a matrix.
                if (wireObserver) wireObserver(d.wire, d.value);
                if (w.row >= 0)
                    deliverRow(w, d.value, d.rate);
                else
                    writeData(w.to, w.input, std::move(d.value), d.rate);
            }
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
            // Moved out of the queue first, because applying it can raise events that append to
            // the queue and reallocate it.
            Delivery d = std::move(queue[head++]);
            ++report.deliveries;
            try {
                apply(d);
            } catch (const std::exception& e) {
                // invoke never throws; a block's direct member that does is contained here.
                failure(panel.wires()[d.wire].to,
                        memberName(panel.wires()[d.wire].to, panel.wires()[d.wire].input), E_FAIL,
                        e.what());
            }
        }
        // After a stop, deliveries that were not yet applied are dropped here rather than kept for
        // a later run.
        queue.clear();
        head = 0;
        draining = false;
    }

    // --- arming ---

    void connect() {
        points.clear();
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (!nodes[i].involved) continue;
            // Each sink captures this object and the node's index, so the connections must be cut
            // before the object goes away or the nodes are rebuilt.
            auto sink = makeRef<CallbackSink>(
                [this, i](DispId event, std::span<Variant> args) { onEvent(i, event, args); });
            nodes[i].cookie = panel.controls()[i].control->events().connect(sink);
            points.push_back(&panel.controls()[i].control->events());
        }
    }

    void disconnect() {
        // A cookie of 0 means not connected, which makes a repeated call harmless.
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].cookie != 0) {
                panel.controls()[i].control->events().disconnect(nodes[i].cookie);
                nodes[i].cookie = 0;
            }
    }

    void arm() {
        // The sinks go in before any input is invalidated, so that invalidations the blocks pass
        // on through their events reach the wires.
        connect();
        draining = true; // the invalidations of arming are delivered together at the end
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].involved)
                blockOf(i).setOrvaneInfo(Variant(std::int32_t{6}), Variant(true));
        // Fed inputs start out invalid, so no block can run on a value left over from before the
        // runner was armed.
        for (const ResolvedWire& w : panel.wires())
            blockOf(w.to).setInvalidProperty(w.input);
        for (const ResolvedSource& s : panel.sources())
            if (s.kind == SourceEntry::Kind::File) blockOf(s.control).setInvalidProperty(s.input);
        for (const CallableSource& s : callables)
            blockOf(s.control).setInvalidProperty(s.input);
        // Every scheduled block waits for the runner's ControlIn, so it runs once an iteration.
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].scheduled) blockOf(i).setInvalidProperty(nodes[i].controlIn);
        drain();
        // A loop closed by a trigger wire starts with its trigger given once.
        deferred.clear();
        for (std::size_t i = 0; i < panel.wires().size(); ++i)
            if (panel.wires()[i].feedback) deferred.push_back(i);
    }

    void disarm() {
        disconnect();
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].involved) {
                control::BlockControl& b = blockOf(i);
                b.setOrvaneInfo(Variant(std::int32_t{5}), Variant(false));
                b.setOrvaneInfo(Variant(std::int32_t{6}), Variant(false));
            }
    }

    // --- an iteration ---

    // Every input the block waits for (all but ControlIn) is valid.
    bool inputsReady(std::size_t control) {
        const control::BlockProtocol& protocol = blockOf(control).block();
        // Slots count from 1, and the loop begins at 2 to pass over ControlIn, which the runner
        // itself fulfils.
        for (int slot = 2; slot <= protocol.slotCount(); ++slot)
            if (!protocol.slotValid(slot)) return false;
        return true;
    }

    void stampTime() {
        if (clockBlock != kNone || clockReplay != kNone) {
            // The time is that of the first sample of this iteration: blocks of 480 samples at
            // 48000 per second give 0, 0.01, 0.02 and so on.
            time = sampleClock;
        } else {
            const auto now = std::chrono::steady_clock::now();
            // The wall clock starts at the first iteration, which is therefore stamped 0.
            if (!wallClockStarted) {
                wallClockStarted = true;
                wallClockStart = now;
            }
            time = std::chrono::duration<double>(now - wallClockStart).count();
        }
        report.time = time;
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].involved && nodes[i].iterationTime != 0) {
                Variant args[1] = {Variant(time)};
                (void)panel.controls()[i].control->invoke(nodes[i].iterationTime,
                                                          InvokeKind::PropertyPut, args);
            }
    }

    void writeSources() {
        std::size_t replay = 0;
        const auto sources = panel.sources();
        for (std::size_t si = 0; si < sources.size(); ++si) {
            const ResolvedSource& s = sources[si];
            if (s.kind != SourceEntry::Kind::File) continue;
            Replay& r = replays[replay];
            // The index moves on before the skip below, so a stopped or ended replay does not put
            // later ones out of step.
            const bool clock = replay++ == clockReplay;
            if (runner.stopRequested_ || r.ended) continue;
            std::vector<float> block = r.samples.next();
            if (block.empty()) {
                r.ended = true;
                continue;
            }
            if (clock) sampleClock += static_cast<double>(block.size()) / s.sampleRate;
            // Checked right after the last block is taken, so a run that ends with its sources
            // needs no extra iteration to find them empty.
            r.ended = r.samples.exhausted();
            Variant value(SafeArray::ofFloats(block));
            if (sourceObserver) sourceObserver(static_cast<int>(si), value);
            // Events raised by the write are held until writeData() has marked the block as due
            // and stored its rate.
            draining = true;
            writeData(s.control, s.input, std::move(value), {s.sampleRate, block.size()});
            drain();
        }
        // By index: a source callable may add a source (refused) or stop the run.
        for (std::size_t i = 0; i < callables.size(); ++i) {
            if (runner.stopRequested_ || callables[i].ended) continue;
            std::optional<Variant> value;
            try {
                value = callables[i].produce();
            } catch (const std::exception& e) {
                failure(callables[i].control, memberName(callables[i].control, callables[i].input),
                        E_FAIL, callables[i].name + ": " + e.what());
                // A source that throws is reported but not ended, so it is asked again in the next
                // iteration.
                continue;
            }
            if (!value) {
                callables[i].ended = true;
                continue;
            }
            // Callables are numbered downwards from -1, which keeps them apart from file sources,
            // whose numbers are their index from 0.
            if (sourceObserver) sourceObserver(-1 - static_cast<int>(i), *value);
            draining = true;
            writeData(callables[i].control, callables[i].input, std::move(*value), {});
            drain();
        }
    }

    void runScheduled() {
        for (std::size_t b : order) {
            if (runner.stopRequested_) return;
            Node& n = nodes[b];
            if (!n.scheduled) continue;
            // New data alone does not run a block whose ControlIn is fed by a trigger wire; it has
            // to wait for the trigger.
            const bool wanted = n.source || n.triggered || (n.due && !n.handTriggered);
            // Passing over a block leaves due and triggered as they are, so neither the data nor
            // the trigger is lost.
            if (!wanted || !inputsReady(b)) continue;
            Variant trigger = n.triggered ? std::move(n.triggerValue) : Variant(true);
            // Cleared before the write, because running the block can bring it new deliveries that
            // must count towards its next run.
            n.due = n.triggered = false;
            n.triggerValue = Variant();
            draining = true;
            write(b, n.controlIn, std::move(trigger));
            // Delivers this block's results at once, so blocks later in the order can run on them
            // in the same pass.
            drain();
        }
    }

    void advanceClock() {
        if (clockBlock == kNone) return;
        // With 1024 values read from the clock block at a rate of 8000, the clock moves on by
        // 0.128 seconds. A replay clock is advanced in writeSources() instead.
        const CarriedRate rate = rateOf(clockBlock, nodes[clockBlock].lastLength);
        if (rate.rate > 0.0)
            sampleClock += static_cast<double>(nodes[clockBlock].lastLength) / rate.rate;
        // Without this, an iteration in which the block gave nothing would count the old samples
        // again.
        nodes[clockBlock].lastLength = 0;
    }

    void iterate() {
        running = true;
        // Clears running on every way out, including an exception, which would otherwise block
        // later calls to run() and addSource().
        struct Done {
            bool& running;
            ~Done() { running = false; }
        } done{running};
        ++iteration;
        stampTime();
        std::vector<std::size_t> late;
        // The list is swapped out before delivery, so triggers deferred during this iteration land
        // in the next one.
        late.swap(deferred);
        for (std::size_t wi : late)
            queue.push_back({Kind::Write, wi, Variant(true), {}});
        drain();
        writeSources();
        runScheduled();
        advanceClock();
        // An iteration cut short by a stop is not counted as done.
        if (!runner.stopRequested_) ++report.iterations;
        report.sourcesEnded = sourcesEnded();
        noteWaiting();
    }

    bool sourcesEnded() const {
        // With neither replays nor callables the answer is false, so a panel driven by source
        // blocks alone never counts as ended.
        bool any = false;
        for (const Replay& r : replays) {
            any = true;
            if (!r.ended) return false;
        }
        for (const CallableSource& c : callables) {
            any = true;
            if (!c.ended) return false;
        }
        return any;
    }

    // --- stopping ---

    void markStopping() {
        // The flag keeps beginStopping() and endStopping() in pairs, however often a stop is
        // requested or cleared.
        if (stoppingMarked) return;
        stoppingMarked = true;
        beginStopping(points);
    }
    void unmarkStopping() {
        if (!stoppingMarked) return;
        stoppingMarked = false;
        endStopping(points);
    }
};

RunOptions RunOptions::fromSettings(const RunSettings& settings) {
    // The fields not set here, among them continuous and onIteration, keep their defaults.
    RunOptions options;
    options.iterations = settings.iterations;
    options.rate = settings.rate;
    options.stopOnError = settings.stopOnError;
    options.untilSourcesEnd = settings.until == RunSettings::Until::SourcesEnd;
    return options;
}

// Plans at once, so the report lists the blocks before anything has run. The panel is held by
// reference and must outlive the runner.
Runner::Runner(Panel& panel) : impl_(std::make_unique<Impl>(*this, panel)), panel_(panel) {
    installRunGate();
    impl_->plan();
    impl_->resetReport();
}

// Withdraws a pending stop and cuts the sinks, which point into the Impl that is about to be
// destroyed.
Runner::~Runner() {
    impl_->unmarkStopping();
    impl_->disconnect();
}

// Does nothing when already armed, so iterate() and run() can call it each time.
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

const RunReport& Runner::report() const {
    return impl_->report;
}

void Runner::clearReport() {
    impl_->resetReport();
}

double Runner::iterationTime() const {
    return impl_->time;
}

bool Runner::sourcesEnded() const {
    return impl_->sourcesEnded();
}

void Runner::stop(std::string reason) {
    // The first stop wins: a later call returns here and leaves the recorded reason unchanged. The
    // loops in Impl look at this flag and wind down by themselves.
    if (stopRequested_.exchange(true)) return;
    impl_->markStopping();
    impl_->report.stopped = true;
    impl_->report.stopReason = std::move(reason);
}

// Makes a single step. Unlike run() it neither resets the report nor clears an earlier stop
// request, so results add up over calls.
void Runner::iterate() {
    arm();
    impl_->iterate();
}

RunReport Runner::run(const RunOptions& options) {
    // Catches a call to run() from inside an iteration, for instance from a source function or an
    // observer.
    if (impl_->running) throw PanelError("", "the panel is already running");
    if (stopRequested_.exchange(false)) impl_->unmarkStopping();
    // Arming comes before the report is reset, so the deliveries it makes are not counted in the
    // run.
    arm();
    impl_->resetReport();
    impl_->stopOnError = options.stopOnError;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 1; options.continuous || i <= options.iterations; ++i) {
        if (options.untilSourcesEnd && sourcesEnded()) break;
        // Each start time is worked out from the beginning of the run, so delays do not add up: at
        // a rate of 20 the third iteration is due at 2 / 20 = 0.1 seconds. One that is already
        // late begins at once.
        if (options.rate > 0.0 && i > 1)
            std::this_thread::sleep_until(
                start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>((i - 1) / options.rate)));
        impl_->iterate();
        if (stopRequested_) break;
        // The callback ends the run by returning false, which is recorded in the report as a stop.
        if (options.onIteration && !options.onIteration(i)) {
            stop("stopped after iteration " + std::to_string(i));
            break;
        }
    }
    impl_->report.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    RunReport result = impl_->report;
    if (stopRequested_.exchange(false)) {
        // The run is over: later events (a knob turned in a live host) flow again.
        impl_->unmarkStopping();
    }
    return result;
}

void Runner::observeDeliveries(DeliveryObserver wires, SourceObserver sources) {
    impl_->wireObserver = std::move(wires);
    impl_->sourceObserver = std::move(sources);
}

// Checks the target completely before changing anything, so a refused source leaves the plan and
// the report as they were.
void Runner::addSource(std::string name, ArraySource produce, std::string_view target) {
    if (impl_->running)
        throw PanelError("", "a source cannot be added while the panel runs; add it before "
                             "run() or between iterations");
    const std::optional<Endpoint> e = parseEndpoint(target);
    const std::optional<std::size_t> index = e ? panel_.indexOf(e->control) : std::nullopt;
    if (!index || panel_.controls()[*index].block == nullptr)
        throw PanelError("", "\"" + std::string(target) + "\" is not an input of a block");
    const PanelControl& pc = panel_.controls()[*index];
    const MemberInfo* m = pc.control->interfaceInfo().find(e->member);
    // The target must have a slot in the block's protocol. ControlIn has one too but is left out,
    // as the runner writes it itself.
    if (m == nullptr || !m->writable() || pc.block->block().slotOf(m->dispid) == 0 ||
        m->dispid == pc.block->block().layout().controlIn)
        throw PanelError("", "\"" + std::string(target) + "\" is not an input of " + pc.progId);
    // An input may have a single feeder, so wires, file sources and earlier callables are each
    // compared with the new target.
    const auto fed = [&](std::size_t control, DispId input) {
        return control == *index && input == m->dispid;
    };
    for (const ResolvedWire& w : panel_.wires())
        if (fed(w.to, w.input))
            throw PanelError("", "\"" + std::string(target) + "\" is already fed by a wire");
    for (const ResolvedSource& s : panel_.sources())
        if (s.kind == SourceEntry::Kind::File && fed(s.control, s.input))
            throw PanelError("", "\"" + std::string(target) + "\" is already fed by a source");
    for (const Impl::CallableSource& s : impl_->callables)
        if (fed(s.control, s.input))
            throw PanelError("", "\"" + std::string(target) + "\" is already fed by source \"" +
                                     s.name + "\"");
    impl_->callables.push_back({std::move(name), std::move(produce), *index, m->dispid});
    // Replans with the new source; an armed panel is armed again so the input waits for it.
    // The report of a run so far is kept.
    const bool wasArmed = armed_;
    RunReport kept = std::move(impl_->report);
    // Must come before the replan, which replaces the nodes and with them the cookies needed to
    // disconnect.
    impl_->disconnect();
    impl_->replan();
    // Cleared so that the arm() below does its full work instead of returning early.
    armed_ = false;
    if (wasArmed) arm();
    RunReport& report = impl_->report;
    for (BlockReport& b : report.blocks)
        if (const BlockReport* old = kept.block(b.name)) {
            const bool fed = b.fed;
            b = *old;
            b.fed = fed;
        }
    report.iterations = kept.iterations;
    // Added rather than assigned, since arming again may already have made deliveries of its own.
    report.deliveries += kept.deliveries;
    report.time = kept.time;
    report.failures = std::move(kept.failures);
}

} // namespace korvex::panel
