/*
 * Runs a body on one thread and ends it through a flag that the body polls, with a condition
 * variable to cut its pauses short.
 */
#include "io/worker_thread.h"

namespace korvex::io {

void WorkerThread::start(std::function<void()> body) {
    // Assigning over a joinable std::thread would terminate the program.
    stop();
    stop_.store(false, std::memory_order_release);
    thread_ = std::thread(std::move(body));
}

void WorkerThread::requestStop() {
    {
        std::lock_guard lock(mutex_);
        stop_.store(true, std::memory_order_release);
        woken_ = true;
    }
    wakeup_.notify_all();
}

void WorkerThread::stop() {
    if (!thread_.joinable()) return;
    requestStop();
    thread_.join();
}

bool WorkerThread::waitFor(std::chrono::milliseconds duration) {
    std::unique_lock lock(mutex_);
    wakeup_.wait_for(lock, duration, [&] { return woken_ || stopRequested(); });
    // Uses up the wake: one sent before the wait ends this pause, not the next.
    woken_ = false;
    return !stopRequested();
}

void WorkerThread::wake() {
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
    }
    wakeup_.notify_all();
}

} // namespace korvex::io
