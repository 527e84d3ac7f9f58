/*
 * Talks to one instrument over TCP on a worker thread of its own. run() connects, asks for the
 * identity and then sends the query at each trigger or interval. query() goes through ask(), which
 * sends a command and collects one framed answer, and pushes the decoded samples to readings_ for
 * the block's runs to take. The steps report through Exchange, with the reason for Broken and
 * Refused in failure_. When it is in doubt which question an answer belongs to, the connection is
 * dropped, since a fresh one starts in step.
 */
#include "io/scpi_session.h"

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

using namespace std::chrono_literals;

// The longest single wait on the socket, so a stop request is noticed soon even when nothing
// arrives.
constexpr auto kSlice = 100ms;
// Error-queue entries read back after one failed query.
constexpr int kMaxErrorEntries = 8;

// 250 ms left gives 100, 30 ms gives 30 and a passed deadline gives 0; without the lower bound a
// negative timeout would make poll() wait without end.
int sliceMs(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::clamp(left, 0ms, std::chrono::milliseconds(kSlice)).count());
}

} // namespace

// readings_ takes its size from settings_ because the parameter has been moved from, so settings_
// must be declared before it. The worker starts in the body, when all members exist.
ScpiSession::ScpiSession(ScpiSettings settings)
    : settings_(std::move(settings)), readings_(settings_.queueSize) {
    link().set(LinkState::Connecting);
    worker_.start([this] { run(); });
}

// The order matters. The stop request comes first, so connectSocket() can see it under the mutex;
// shutdown() then wakes a worker that waits in poll(). The mutex keeps the worker from closing the
// descriptor between the test and the shutdown.
ScpiSession::~ScpiSession() {
    worker_.requestStop();
    {
        std::lock_guard lock(socketMutex_);
        if (socket_ >= 0) ::shutdown(socket_, SHUT_RDWR);
    }
    worker_.stop();
    closeSocket();
}

// Triggers that come before the worker has taken the first one merge into a single query, and only
// the first wakes the worker.
void ScpiSession::trigger() {
    if (!triggered_.exchange(true)) worker_.wake();
}

std::string ScpiSession::identity() const {
    std::lock_guard lock(identityMutex_);
    return identity_;
}

bool ScpiSession::connectSocket() {
    TcpConnection c = connectTcp(
        settings_.host, settings_.port, std::chrono::milliseconds(settings_.timeoutMs),
        [this] { return worker_.stopRequested(); }, std::chrono::milliseconds(kSlice));
    if (c.fd < 0) {
        if (!worker_.stopRequested()) link().set(LinkState::Reconnecting, c.reason);
        return false;
    }
    const int fd = c.fd;
    std::lock_guard lock(socketMutex_);
    // Checked again under the mutex: if the stop came while connecting, the destructor may already
    // have found no socket to shut down, so this one must not be put to use.
    if (worker_.stopRequested()) {
        ::close(fd);
        return false;
    }
    socket_ = fd;
    return true;
}

// Can be called with no socket open. The received bytes go too, so nothing from the old connection
// is framed on the next.
void ScpiSession::closeSocket() {
    std::lock_guard lock(socketMutex_);
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
    received_.clear();
}

// Returns Answer once the whole line is out, which here means only that it was sent. send() may
// take just part of the line, so sent marks where to go on.
ScpiSession::Exchange ScpiSession::send(const std::string& command) {
    const std::string line = command + "\n";
    const auto deadline = Clock::now() + std::chrono::milliseconds(settings_.timeoutMs);
    std::size_t sent = 0;
    while (sent < line.size()) {
        if (worker_.stopRequested()) return Exchange::Stopped;
        // Without MSG_NOSIGNAL, writing to a connection the instrument has closed would raise
        // SIGPIPE, which by default ends the process.
        const ssize_t n = ::send(socket_, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            failure_ = std::strerror(errno);
            return Exchange::Broken;
        }
        if (Clock::now() >= deadline) return Exchange::Timeout;
        pollfd p{socket_, POLLOUT, 0};
        ::poll(&p, 1, sliceMs(deadline));
    }
    return Exchange::Answer;
}

// The deadline covers the whole answer, not each piece of it. Framing comes before the stop and
// deadline checks, so an answer that is already complete is still taken when time is up.
ScpiSession::Exchange ScpiSession::receive(std::string& answer, Clock::time_point deadline) {
    const auto limit = static_cast<std::size_t>(settings_.maxAnswerSize);
    bool reframe = true;
    while (true) {
        const ScpiFrame frame = reframe ? frameScpiAnswer(received_, limit) : ScpiFrame{};
        if (frame.status == ScpiFrame::Status::Complete) {
            answer.assign(received_, frame.begin, frame.size - frame.begin);
            received_.erase(0, frame.size);
            return Exchange::Answer;
        }
        if (frame.status == ScpiFrame::Status::Refused) {
            failure_ = frame.problem;
            received_.clear();
            return Exchange::Refused;
        }
        if (worker_.stopRequested()) return Exchange::Stopped;
        if (Clock::now() >= deadline) return Exchange::Timeout;
        pollfd p{socket_, POLLIN, 0};
        if (::poll(&p, 1, sliceMs(deadline)) <= 0) continue;
        // Never more than the framer may still need, so the bytes held stay bounded.
        const std::size_t room =
            std::min(chunk_.size(), limit + 2 - std::min(received_.size(), limit));
        const ssize_t n = ::recv(socket_, chunk_.data(), room, 0);
        if (n > 0) {
            received_.append(chunk_.data(), static_cast<std::size_t>(n));
            // A long line is framed again only when its end may have come, not for every
            // piece of it.
            const std::size_t first = received_.find_first_not_of("\r\n");
            // A block is framed after every piece, since its end follows from the length in its
            // header and not from a '\n'. Past the limit a line is framed so that it can be
            // refused.
            reframe = (first != std::string::npos && received_[first] == '#') ||
                      received_.size() > limit ||
                      std::memchr(chunk_.data(), '\n', static_cast<std::size_t>(n)) != nullptr;
        }
        if (n == 0) {
            failure_ = "the instrument closed the connection";
            return Exchange::Broken;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            failure_ = std::strerror(errno);
            return Exchange::Broken;
        }
    }
}

// Sending and receiving each get the full timeout, so one call can take about twice timeoutMs.
ScpiSession::Exchange ScpiSession::ask(const std::string& command, std::string& answer) {
    // Bytes left over from an earlier answer belong to no question.
    received_.clear();
    const Exchange sent = send(command);
    if (sent != Exchange::Answer) return sent;
    return receive(answer, Clock::now() + std::chrono::milliseconds(settings_.timeoutMs));
}

// The destructor's shutdown() looks like a broken link to the worker; the test keeps it from being
// reported as one.
void ScpiSession::lost(const std::string& reason) {
    if (!worker_.stopRequested()) link().set(LinkState::Reconnecting, reason);
}

bool ScpiSession::identify() {
    std::string answer;
    switch (ask("*IDN?", answer)) {
    case Exchange::Answer:
        break;
    case Exchange::Timeout:
        lost("*IDN?: no answer within " + std::to_string(settings_.timeoutMs) + " ms");
        return false;
    case Exchange::Refused:
    case Exchange::Broken:
        lost("*IDN?: " + failure_);
        return false;
    case Exchange::Stopped:
        return false;
    }
    {
        std::lock_guard lock(identityMutex_);
        identity_ = scpiExcerpt(scpiAnswerText(answer), 256);
    }
    // After a mere failed exchange the link is still marked Connected, so a quick reconnect sets
    // no new state.
    if (link().snapshot().state != LinkState::Connected) link().set(LinkState::Connected);
    return true;
}

// words can hold entries even when the result is not Answer, and query() reports them. The loop
// limit ends the reading for an instrument that never gives code 0.
ScpiSession::Exchange ScpiSession::readErrors(std::string& words) {
    for (int i = 0; i < kMaxErrorEntries; ++i) {
        std::string answer;
        const Exchange e = ask("SYST:ERR?", answer);
        if (e != Exchange::Answer) return e;
        const ScpiError entry = parseScpiError(answer);
        // Not an entry: the late answer of the query, so the exchange is out of step.
        if (!entry.valid) return Exchange::Refused;
        if (entry.code == 0) break;
        if (!words.empty()) words += "; ";
        words += entry.text;
    }
    return Exchange::Answer;
}

// Returns whether the connection can stay in use, not whether a reading came of it.
bool ScpiSession::query() {
    const std::string& q = settings_.query;
    std::string answer;
    switch (ask(q, answer)) {
    case Exchange::Answer:
        break;
    case Exchange::Timeout: {
        std::string words;
        const Exchange e = readErrors(words);
        if (e == Exchange::Stopped) return false;
        if (e == Exchange::Broken) {
            lost(failure_);
            return false;
        }
        if (!words.empty()) {
            noteIssue(q + ": " + words);
            // With the errors read properly the exchange is in step and the connection stays. If
            // reading them was cut short, the words are still reported but the connection goes.
            return e == Exchange::Answer;
        }
        // No error explains the silence, so the answer may still be coming; a new connection keeps
        // it from being taken for the next one.
        noteIssue(q + ": no answer within " + std::to_string(settings_.timeoutMs) + " ms");
        return false;
    }
    // The rest of a refused answer may still be on its way, so the connection is given up.
    case Exchange::Refused:
        noteIssue(q + ": " + failure_);
        return false;
    case Exchange::Broken:
        lost(failure_);
        return false;
    case Exchange::Stopped:
        return false;
    }
    ScpiValue value = parseScpiAnswer(answer, settings_.format);
    if (!value.problem.empty()) {
        noteIssue(q + ": " + value.problem);
        // The answer was framed whole, so the exchange is in step even though its content gave no
        // numbers.
        return true;
    }
    readings_.push({std::move(value.samples)});
    completed_.fetch_add(1, std::memory_order_relaxed);
    return true;
}

void ScpiSession::run() {
    Backoff backoff(250ms, 8000ms);
    bool connected = false;
    const auto interval = std::chrono::milliseconds(settings_.intervalMs);
    auto next = Clock::now();
    while (!worker_.stopRequested()) {
        if (!connected) {
            connected = connectSocket() && identify();
            if (!connected) {
                closeSocket();
                worker_.waitFor(backoff.next());
                continue;
            }
        }
        if (settings_.intervalMs == 0) {
            // Cleared before the query goes out, so a trigger that comes during it leads to
            // another one. One that comes while disconnected stays set until the link is up.
            if (!triggered_.exchange(false)) {
                worker_.waitFor(kSlice);
                continue;
            }
        } else {
            const auto now = Clock::now();
            if (now < next) {
                // duration_cast rounds down, so 0.4 ms left would become a wait of 0; the extra
                // millisecond avoids a busy loop.
                worker_.waitFor(std::chrono::duration_cast<std::chrono::milliseconds>(next - now) +
                                1ms);
                continue;
            }
            next += interval;
            // Keeps to the grid after a small delay but skips missed turns instead of catching up:
            // with an interval of 100 and next at 1000, a now of 1030 gives 1100, while 1350 gives
            // 1450.
            if (next < now) next = now + interval;
        }
        if (query()) {
            // Reset by a good query and not by connecting, so an instrument that accepts
            // connections and then drops them does not start the pauses over each time.
            backoff.reset();
            continue;
        }
        closeSocket();
        connected = false;
        // A broken exchange is retried at once, a lost link after a pause.
        if (link().snapshot().state != LinkState::Connected) worker_.waitFor(backoff.next());
    }
    closeSocket();
}

} // namespace korvex::io
