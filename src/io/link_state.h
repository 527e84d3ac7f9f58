#pragma once
// The state of an I/O block's connection as its worker sees it, shared with the block: the
// worker writes it, the block reads a snapshot in its run (never waiting on the network).

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace korvex::io {

enum class LinkState : std::int16_t {
    Idle = 0,         // no worker (before the first run, after Disconnect)
    Connecting = 1,   // the first attempt is under way
    Connected = 2,    // the peer answered
    Reconnecting = 3, // the peer went away or could not be reached; trying again after a pause
    Refused = 4,      // the peer answered and refused (credentials, client id, protocol)
};

// "idle", "connecting", "connected", "reconnecting", "refused".
std::string_view linkStateName(LinkState state);

struct LinkStatus {
    LinkState state = LinkState::Idle;
    std::string reason;        // why the link is not connected (the library's or peer's words)
    std::uint64_t changes = 0; // counts every set(), so a reader sees each change
};

class LinkMonitor {
public:
    void set(LinkState state, std::string reason = {});
    LinkStatus snapshot() const;

private:
    mutable std::mutex mutex_;
    LinkStatus status_;
};

// The state as one line: "connected", "reconnecting: Connection refused".
std::string linkStatusText(const LinkStatus& status);

} // namespace korvex::io
