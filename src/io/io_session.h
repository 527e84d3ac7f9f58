#pragma once
// What an I/O block's worker shares with the block: the link state and the failures the worker
// met (each a line in the next run's error report). A session owns its worker thread; destroying
// it stops and joins the worker (within a second) and leaves the block with no connection.

#include "io/bounded_queue.h"
#include "io/link_state.h"

#include <cstdint>
#include <string>

namespace korvex::io {

class IoSession {
public:
    virtual ~IoSession() = default;
    IoSession(const IoSession&) = delete;
    IoSession& operator=(const IoSession&) = delete;

    LinkMonitor& link() { return link_; }
    const LinkMonitor& link() const { return link_; }
    // A failure of one request or message, reported by the block's next run.
    void noteIssue(std::string text) { issues_.push(std::move(text)); }
    BoundedQueue<std::string>& issues() { return issues_; }
    // Items the data queue dropped to make room (oldest first).
    virtual std::uint64_t dropped() const = 0;

protected:
    IoSession() = default;

private:
    LinkMonitor link_;
    BoundedQueue<std::string> issues_{64};
};

} // namespace korvex::io
