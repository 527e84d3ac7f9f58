#pragma once
// What a panel run did: its iterations and time, each block's runs and errors, the blocks that
// never ran and what they waited for, and every failure with the block, the input and the
// control's own words.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvex::panel {

// A status code as reports print it: "0x80028CA0".
std::string codeText(std::int32_t code);

struct BlockReport {
    std::string name;
    int runs = 0;   // RunBlock events
    int errors = 0; // ErrorOut with a non-zero code, and failed deliveries into the block
    std::int32_t lastCode = 0;
    std::string lastText;
    bool fed = false;    // a wire or a source feeds one of its inputs
    std::string waiting; // a block that never ran: the inputs still waiting ("ValueIn, Type")
};

struct RunFailure {
    int iteration = 0;
    std::string control;
    std::string input; // the input whose value was refused; empty when not known
    std::int32_t code = 0;
    std::string text; // the system's text, then the control's own words when it gave them
};

struct RunReport {
    int iterations = 0;
    std::uint64_t deliveries = 0; // values and valid/invalid marks delivered along wires
    bool stopped = false;         // ended by stop(), onIteration or stopOnError
    std::string stopReason;
    bool sourcesEnded = false; // every replay and callable source has ended
    double seconds = 0.0;      // wall time
    double time = 0.0;         // the time stamp of the last iteration (see Runner::iterationTime)
    std::vector<BlockReport> blocks; // the blocks that take part, in document order
    std::vector<RunFailure> failures;

    bool ok() const { return failures.empty(); }
    const BlockReport* block(std::string_view name) const;
    // Blocks fed by a wire or a source that never ran.
    std::vector<const BlockReport*> idleBlocks() const;
    // A few lines for people: iterations, time, deliveries, each block's runs and errors, the
    // blocks that never ran, the failures.
    std::string text() const;
};

} // namespace korvex::panel
