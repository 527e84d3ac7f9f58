#pragma once
// An SCPI instrument's client on its own worker thread: a raw TCP connection (port 5025 by
// default), line-ended commands out, answers framed by scpi_answer. The worker connects (a
// non-blocking connect cut short by a stop), asks "*IDN?" and keeps the answer as the identity,
// then sends the query each time a run asks for it (Interval 0) or every Interval ms, and
// queues the numbers of each answer.
//
// A query with no answer within Timeout is read back with "SYST:ERR?": an entry of the
// instrument's error queue is reported in its own words (MEAS:FOO?: -113,"Undefined header")
// and the connection stays; otherwise the query timed out, and as its answer may still come,
// the worker starts over on a fresh connection. An answer that cannot be framed (a malformed
// block header, a length past MaxAnswerSize) does the same. After the instrument goes away the
// worker tries again after 0.25 s, doubling to 8 s.

#include "io/io_session.h"
#include "io/scpi_answer.h"
#include "io/worker_thread.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace korvex::io {

struct ScpiSettings {
    std::string host = "127.0.0.1";
    std::int32_t port = 5025;
    std::string query = "MEAS:VOLT:DC?";
    std::int32_t intervalMs = 0; // 0: once for each run
    std::int32_t timeoutMs = 2000;
    ScpiFormat format;
    std::int32_t maxAnswerSize = 1 << 20;
    std::size_t queueSize = 1024;
};

struct ScpiReading {
    Samples samples;
};

class ScpiSession final : public IoSession {
public:
    explicit ScpiSession(ScpiSettings settings);
    // Cuts an exchange in progress short (the socket is shut down) and joins the worker.
    ~ScpiSession() override;

    BoundedQueue<ScpiReading>& readings() { return readings_; }
    // Asks for one query (Interval 0); requests made while one is pending count once.
    void trigger();
    // The answer to "*IDN?" of the current connection; empty before it came.
    std::string identity() const;

    std::uint64_t dropped() const override { return readings_.dropped(); }
    // Queries answered with numbers.
    std::uint64_t completed() const { return completed_.load(); }

private:
    enum class Exchange { Answer, Timeout, Refused, Broken, Stopped };
    using Clock = std::chrono::steady_clock;

    void run();
    bool connectSocket();
    void closeSocket();
    Exchange send(const std::string& command);
    // The next answer, waiting until `deadline`.
    Exchange receive(std::string& answer, Clock::time_point deadline);
    // One command and its answer (a fresh Timeout for each).
    Exchange ask(const std::string& command, std::string& answer);
    bool identify();
    // One query; false when the connection is no longer usable.
    bool query();
    // After a query with no answer: the instrument's error-queue entries, in its own words.
    Exchange readErrors(std::string& words);
    void lost(const std::string& reason);

    ScpiSettings settings_;
    BoundedQueue<ScpiReading> readings_;
    std::atomic<std::uint64_t> completed_{0};
    std::atomic<bool> triggered_{false};
    mutable std::mutex identityMutex_;
    std::string identity_;
    std::mutex socketMutex_;
    int socket_ = -1;
    std::string received_; // bytes not yet framed (worker only)
    std::vector<char> chunk_ = std::vector<char>(std::size_t{1} << 16); // one recv (worker only)
    std::string failure_; // why the last exchange was Refused or Broken (worker only)
    WorkerThread worker_;
};

} // namespace korvex::io
