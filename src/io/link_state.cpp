/*
 * Carries the link state from the worker thread to the block under a mutex, and turns a state with
 * its reason into one line of text.
 */
#include "io/link_state.h"

namespace korvex::io {

std::string_view linkStateName(LinkState state) {
    switch (state) {
    case LinkState::Idle:
        return "idle";
    case LinkState::Connecting:
        return "connecting";
    case LinkState::Connected:
        return "connected";
    case LinkState::Reconnecting:
        return "reconnecting";
    case LinkState::Refused:
        return "refused";
    }
    return "idle";
}

void LinkMonitor::set(LinkState state, std::string reason) {
    std::lock_guard lock(mutex_);
    // Setting the same state and reason again is no change: a second "Connection refused" while
    // reconnecting leaves the count alone, but a new reason in the same state raises it.
    if (status_.state == state && status_.reason == reason) return;
    status_.state = state;
    status_.reason = std::move(reason);
    ++status_.changes;
}

LinkStatus LinkMonitor::snapshot() const {
    std::lock_guard lock(mutex_);
    return status_;
}

std::string linkStatusText(const LinkStatus& status) {
    std::string text(linkStateName(status.state));
    if (!status.reason.empty()) text += ": " + status.reason;
    return text;
}

} // namespace korvex::io
