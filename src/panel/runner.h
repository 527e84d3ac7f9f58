#pragma once
// The dataflow host of a panel: the host side of the block protocol, and its scheduler.
//
// Arming puts every block that takes part in wired mode, marks each fed input invalid
// (InvalidProperty) so it waits for its data, wires the ControlIn of every block the runner
// schedules, and connects one sink to each block. From then on an output event of a block turns
// into deliveries along its wires: a data wire writes the value it carries (a property of the
// source read when the event fires, or an argument of the event) to the input property of its
// target; a trigger wire asks for a run of its target; ValidateGroup(g) and InvalidateGroup(g)
// mark the inputs fed by group g valid or invalid (PropertyValid). Deliveries go first in,
// first out, in wire order.
//
// An iteration: its time stamp goes to the blocks that take one (IterationTime); the trigger
// wires that close a loop (delivered one iteration late), then the replay and callable sources
// write their next block; then every scheduled block runs at most once, in dependency order,
// through one ControlIn write: a source block every iteration, any other block when an input
// was written (or its hand-wired ControlIn triggered) since its last run and every input it
// waits for is valid. A block fed by nothing that is not a source (a knob a person turns) is
// not scheduled: it runs when it is written or turned, and what it writes is used by the
// blocks it feeds in the next iteration, once.
//
// Stopping ends the delivery of every event of this panel's controls at once (the module's
// event gate asks the runner) and drops the queued deliveries; other panels go on. ErrorOut
// events and failed deliveries go into the run report with the block, the input and the
// control's own words; a failure never stops the other blocks unless
// RunOptions::stopOnError asks for it.
//
// A runner belongs to the thread that runs it; stop() may come from any thread.

#include "core/automation/variant.h"
#include "panel/panel_document.h"
#include "panel/run_report.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace korvex::panel {

class Panel;

struct RunOptions {
    int iterations = 1;       // ignored when continuous
    bool continuous = false;  // until stop() or onIteration says stop
    double rate = 0.0;        // iterations per second; 0: as fast as possible
    bool stopOnError = false; // the first failure ends the run
    // Also end once every replay and callable source has ended (a panel without such sources
    // runs its iterations).
    bool untilSourcesEnd = false;
    // Called after each iteration with its number (from 1); false ends the run.
    std::function<bool(int iteration)> onIteration = {};

    // What a document's "run" member asks for: its iterations, rate, stopOnError and until.
    static RunOptions fromSettings(const RunSettings& settings);
};

class Runner {
public:
    // Makes `produce` a source: each iteration its value is written to `target` ("FIR1.ValueIn");
    // an empty optional ends the source. Throws PanelError for a target that is no input, an
    // input already fed, or while a run is under way.
    using ArraySource = std::function<std::optional<automation::Variant>()>;

    explicit Runner(Panel& panel);
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // Wired mode, invalid inputs, ControlIn wiring and the sinks; done by the first run.
    // Idempotent.
    void arm();
    bool armed() const { return armed_; }
    // Back to unwired controls without sinks.
    void disarm();

    RunReport run(const RunOptions& options);
    RunReport runOnce() { return run(RunOptions{}); }

    // One iteration for hosts that keep their own clock; accumulates into report().
    void iterate();
    const RunReport& report() const;
    void clearReport();
    // The time stamp of the current (or last) iteration, seconds from the first: sample
    // accurate when a source has a sample rate (the samples given before it over the rate),
    // else the steady clock since the first iteration.
    double iterationTime() const;
    // Whether every replay and callable source has ended (false when there is none).
    bool sourcesEnded() const;

    // Ends the run: event delivery stops at once, the queued deliveries are dropped and the
    // run returns after the current step. May be called from an event handler or another thread.
    void stop(std::string reason = "stopped");
    bool stopRequested() const { return stopRequested_.load(); }

    void addSource(std::string name, ArraySource produce, std::string_view target);

    // Called with each value a data wire delivers (index into Panel::wires(), after its
    // transform) and each block a replay or callable source writes (the source's index into
    // Panel::sources(), or -1 - n for the n-th callable). For checks and monitors; empty: none.
    using DeliveryObserver =
        std::function<void(std::size_t wire, const automation::Variant& value)>;
    using SourceObserver = std::function<void(int source, const automation::Variant& value)>;
    void observeDeliveries(DeliveryObserver wires, SourceObserver sources = {});

private:
    struct Impl;
    friend struct Impl;
    std::unique_ptr<Impl> impl_;
    Panel& panel_;
    bool armed_ = false;
    std::atomic<bool> stopRequested_{false};
};

} // namespace korvex::panel
