#pragma once
// A TCP connection made by an I/O worker: every address of the host tried in turn, each
// connect bounded by a timeout and given up at once when the worker is asked to stop.

#include <chrono>
#include <functional>
#include <string>

namespace korvex::io {

struct TcpConnection {
    int fd = -1;        // a connected socket (non-blocking, TCP_NODELAY), or -1
    std::string reason; // why not, when fd is -1 ("host: Name or service not known", ...)
};

// `stopRequested` is polled at least every `slice`.
TcpConnection connectTcp(const std::string& host, int port, std::chrono::milliseconds timeout,
                         const std::function<bool()>& stopRequested,
                         std::chrono::milliseconds slice);

} // namespace korvex::io
