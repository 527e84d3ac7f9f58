/*
 * Resolves a host name with getaddrinfo and walks the resulting addresses until one non-blocking
 * socket connects. connectTcp starts each connect and hands one that is still in progress to
 * finishConnect, which waits in short polls so that a stop is noticed between them. The first
 * success ends the walk; after failures the result carries the reason of the latest one.
 */
#include "io/tcp_connect.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korvex::io {

namespace {

using Clock = std::chrono::steady_clock;

// Waits for a non-blocking connect to finish; 0 when it did, else the error.
int finishConnect(int fd, Clock::time_point until, const std::function<bool()>& stopRequested,
                  std::chrono::milliseconds slice) {
    int error = EINPROGRESS;
    while (error == EINPROGRESS && !stopRequested()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        if (left <= std::chrono::milliseconds(0)) return ETIMEDOUT;
        pollfd p{fd, POLLOUT, 0};
        // A poll that runs out or is interrupted leaves error at EINPROGRESS, so the loop goes
        // round: with 250 ms left and a slice of 100 the waits are 100, 100 and 50 ms.
        if (::poll(&p, 1, static_cast<int>(std::min(left, slice).count())) > 0) {
            socklen_t size = sizeof error;
            // A failed connect makes the socket writable too, so only SO_ERROR tells success (0)
            // from failure.
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
        }
    }
    return stopRequested() ? EINTR : error;
}

} // namespace

TcpConnection connectTcp(const std::string& host, int port, std::chrono::milliseconds timeout,
                         const std::function<bool()>& stopRequested,
                         std::chrono::milliseconds slice) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (const int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0)
        return {-1, host + ": " + ::gai_strerror(rc)};
    TcpConnection result{-1, "Connection refused"};
    for (addrinfo* a = found; a && result.fd < 0 && !stopRequested(); a = a->ai_next) {
        const int fd =
            ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            result.reason = std::strerror(errno);
            continue;
        }
        int error = 0;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            error = errno;
            // The deadline is taken afresh for each address, so two silent addresses can take
            // twice the timeout.
            if (error == EINPROGRESS)
                error = finishConnect(fd, Clock::now() + timeout, stopRequested, slice);
        }
        if (error != 0 || stopRequested()) {
            result.reason = std::strerror(error ? error : EINTR);
            ::close(fd);
            continue;
        }
        result.fd = fd;
    }
    ::freeaddrinfo(found);
    if (result.fd >= 0) {
        const int one = 1;
        ::setsockopt(result.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // Drops the initial text or the reason an earlier address left behind.
        result.reason.clear();
    }
    return result;
}

} // namespace korvex::io
