#pragma once
// What the I/O tests share: free loopback ports, child processes (the broker, the outside
// clients, the instrument, korvex run) that are always stopped, waiting with a bound, and a
// recorder of a block's events.

#include "core/automation/events.h"
#include "core/control/block_control.h"
#include "io/io_block.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace korvex::testing {

// A TCP port on 127.0.0.1 that nothing listens on right now.
int freePort();
// Polls `done` every 2 ms until it answers true or `timeout` passes.
bool waitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(5));
// True when something accepts TCP connections on 127.0.0.1:port.
bool accepting(int port);
// A fresh folder under the build tree's temp area.
std::string scratchFolder(const std::string& name);

class ChildProcess {
public:
    ChildProcess() = default;
    // Starts argv[0] (a path) with its output to `logFile` (empty: discarded).
    ChildProcess(std::vector<std::string> argv, std::string logFile = {});
    ~ChildProcess() { stop(); }
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;

    bool running();
    // SIGTERM, then SIGKILL after two seconds; harmless when not running.
    void stop();
    // Waits up to `timeout` for the exit; the exit status, or -1 when it did not end.
    int wait(std::chrono::milliseconds timeout);
    int pid() const { return pid_; }

private:
    int pid_ = -1;
    int status_ = -1;
};

// Runs a program to its end (bounded); its exit status and what it wrote.
struct CommandResult {
    int status = -1;
    std::string output;
};
CommandResult runCommand(std::vector<std::string> argv,
                         std::chrono::milliseconds timeout = std::chrono::seconds(10));

// A mosquitto broker on a free loopback port.
class MosquittoBroker {
public:
    explicit MosquittoBroker(std::string extraConfig = "allow_anonymous true\n");
    ~MosquittoBroker() { stop(); }
    int port() const { return port_; }
    void start();
    void stop() { process_.stop(); }
    const std::string& folder() const { return folder_; }

private:
    std::string extraConfig_;
    std::string folder_;
    int port_;
    ChildProcess process_;
};

struct FiredEvent {
    automation::DispId id;
    std::vector<automation::Variant> args;
    std::string detail; // ErrorOut: the block's own words for the run report
};

class EventRecorder {
public:
    explicit EventRecorder(control::ControlBase& block);
    int count(automation::DispId id, int group = -1) const;
    std::vector<std::int32_t> errorCodes() const;
    // The block's own words of every failed run, in order.
    std::vector<std::string> failureDetails() const;
    void clear() { events.clear(); }
    std::vector<FiredEvent> events;
};

// Wired, as a runner arms a source block; run() is one iteration's trigger.
void wire(control::BlockControl& block);
void run(control::BlockControl& block);
// Runs the block until `done`, as a runner's iterations would.
bool runUntil(control::BlockControl& block, const std::function<bool()>& done,
              std::chrono::milliseconds timeout = std::chrono::seconds(5));

// The doubles of an array output.
std::vector<double> doublesOf(const automation::Variant& v);

// Runs a reading block until its next DataReady; its ValueOut then.
template <class Block> automation::Variant nextOutput(Block& block, EventRecorder& events) {
    const int before = events.count(io::IoEvents::kDataReady, io::kDataGroup);
    const bool arrived = runUntil(
        block, [&] { return events.count(io::IoEvents::kDataReady, io::kDataGroup) > before; });
    EXPECT_TRUE(arrived) << block.stateText();
    return block.valueOut();
}

} // namespace korvex::testing
