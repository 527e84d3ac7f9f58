#pragma once
// One thread per I/O block. The body polls stopRequested() between short waits (at most a
// tenth of a second), so stop() joins well within a second; waitFor() is a pause that stop()
// and wake() cut short.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace korvex::io {

class WorkerThread {
public:
    WorkerThread() = default;
    ~WorkerThread() { stop(); }
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    void start(std::function<void()> body);
    // Asks the body to end and joins it. Harmless when not started or already stopped.
    void stop();
    // Asks the body to end without waiting (stop() joins later).
    void requestStop();
    bool running() const { return thread_.joinable(); }
    bool stopRequested() const { return stop_.load(std::memory_order_acquire); }
    // Sleeps up to `duration`; false when stopping.
    bool waitFor(std::chrono::milliseconds duration);
    void wake();

private:
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable wakeup_;
    bool woken_ = false;
};

// Pauses between attempts to reach a peer: from `first`, doubling up to `longest`; reset() after
// a success.
class Backoff {
public:
    Backoff(std::chrono::milliseconds first, std::chrono::milliseconds longest)
        : first_(first), longest_(longest), next_(first) {}
    std::chrono::milliseconds next() {
        const auto now = next_;
        next_ = std::min(next_ * 2, longest_);
        return now;
    }
    void reset() { next_ = first_; }

private:
    std::chrono::milliseconds first_, longest_, next_;
};

} // namespace korvex::io
