#pragma once
// The dataflow host of a panel: the host side of the block protocol.
//
// Arming puts every block that takes part in wired mode and marks each wired input invalid
// (InvalidProperty), and connects one sink to each block. From then on an output event of a
// block turns into deliveries along its wires: a data wire writes the value it carries (a
// property of the source read when the event fires, or an argument of the event) to the input
// property of its target; a trigger wire writes true to the target's ControlIn;
// ValidateGroup(g) and InvalidateGroup(g) mark the inputs fed by group g valid or invalid
// (PropertyValid). Deliveries go first in, first out, in wire order, so a run is the same every
// time; a wire never writes into a block while that block's event is being delivered.
//
// An iteration: the trigger wires that close a loop (delivered one iteration late), then the
// replay and callable sources write their next block, then the source blocks are triggered
// through ControlIn in dataflow order, each followed by every delivery it causes.
//
// The event gate: while a run is being stopped, event delivery to every sink of every control
// ends (the module's gate asks the runner), and the runner drops its queued deliveries.
// ErrorOut events and failed deliveries are collected into the run report; a failure never
// stops the other blocks unless RunOptions::stopOnError asks for it.

#include "core/automation/variant.h"
#include "core/control/error_log.h"
#include "panel/panel_document.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvex::panel {

class Panel;

struct RunOptions {
    int iterations = 1;       // ignored when continuous
    bool continuous = false;  // until stop() or onIteration says stop
    double rate = 0.0;        // iterations per second; 0: as fast as possible
    bool stopOnError = false; // the first failure ends the run
    // Called after each iteration with its number (from 1); false ends the run.
    std::function<bool(int iteration)> onIteration = {};
};

struct BlockReport {
    std::string name;
    int runs = 0;   // RunBlock events
    int errors = 0; // ErrorOut with a non-zero code, and failed deliveries into the block
    std::int32_t lastCode = 0;
    std::string lastText;
};

struct RunFailure {
    int iteration = 0;
    std::string control;
    std::int32_t code = 0;
    std::string text;
};

struct RunReport {
    int iterations = 0;
    std::uint64_t deliveries = 0; // values and valid/invalid marks delivered along wires
    bool stopped = false;         // ended by stop(), onIteration or stopOnError
    std::string stopReason;
    double seconds = 0.0;
    std::vector<BlockReport> blocks; // the blocks that take part, in document order
    std::vector<RunFailure> failures;

    bool ok() const { return failures.empty(); }
    const BlockReport* block(std::string_view name) const;
    // A few lines for people: iterations, time, deliveries, each block's runs and errors.
    std::string text() const;
};

class Runner {
public:
    // Makes `produce` a source: each iteration its value is written to `target` ("FIR1.ValueIn");
    // an empty optional ends the source. Throws PanelError for a target that is no input.
    using ArraySource = std::function<std::optional<automation::Variant>()>;

    explicit Runner(Panel& panel);
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // Wired mode, invalid inputs and the sinks; done by the first run. Idempotent.
    void arm();
    bool armed() const { return armed_; }
    // Back to unwired controls without sinks.
    void disarm();

    RunReport run(const RunOptions& options);
    RunReport runOnce() { return run(RunOptions{}); }

    // One iteration for hosts that keep their own clock; accumulates into report().
    void iterate();
    const RunReport& report() const { return report_; }
    void clearReport();

    // Ends the run: event delivery stops at once, the queued deliveries are dropped and the
    // run returns after the current step. May be called from an event handler.
    void stop(std::string reason = "stopped");
    bool stopRequested() const { return stopRequested_; }

    void addSource(std::string name, ArraySource produce, std::string_view target);

private:
    struct Impl;
    friend struct Impl;
    std::unique_ptr<Impl> impl_;
    Panel& panel_;
    bool armed_ = false;
    bool stopRequested_ = false;
    RunReport report_;
};

} // namespace korvex::panel
