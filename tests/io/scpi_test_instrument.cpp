/*
 * Runs a small TCP server on the loopback interface from one background thread. serve() collects
 * the bytes of each client, cuts them into lines and passes each line to answer(), which counts it
 * and picks the reply. The test thread changes the replies and reads the counts at the same time,
 * so both sides take mutex_. start() and stop() may alternate, and port_ stays the same across
 * them.
 */
#include "scpi_test_instrument.h"

#include "io_support.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace korvex::testing {

ScpiTestInstrument::ScpiTestInstrument() : port_(freePort()) {
    start();
}

ScpiTestInstrument::~ScpiTestInstrument() {
    stop();
}

void ScpiTestInstrument::start() {
    // A joinable thread means the server is running, so a second start() does nothing. After
    // stop() the thread is no longer joinable and the port is bound afresh.
    if (thread_.joinable()) return;
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Connections closed by an earlier stop() can linger in TIME_WAIT, and without this option
    // bind() could then refuse the same port.
    const int one = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(port_));
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener_, 8) != 0)
        throw std::runtime_error(std::string("instrument cannot listen: ") + std::strerror(errno));
    // Must be reset before the thread starts, or serve() would return at once after a restart.
    stop_ = false;
    thread_ = std::thread([this] { serve(); });
}

void ScpiTestInstrument::stop() {
    if (!thread_.joinable()) return;
    // serve() looks at stop_ once per pass and poll() waits at most 20 ms. The listener is closed
    // only after the join, so the loop never polls a closed descriptor.
    stop_ = true;
    thread_.join();
    ::close(listener_);
    listener_ = -1;
}

void ScpiTestInstrument::setVoltage(double volts) {
    std::lock_guard lock(mutex_);
    volts_ = volts;
}

void ScpiTestInstrument::setWaveform(std::vector<float> samples) {
    std::lock_guard lock(mutex_);
    waveform_ = std::move(samples);
}

void ScpiTestInstrument::setAnswer(const std::string& query, std::string bytes) {
    std::lock_guard lock(mutex_);
    if (bytes.empty())
        answers_.erase(query);
    else
        answers_[query] = std::move(bytes);
}

int ScpiTestInstrument::received(const std::string& command) {
    std::lock_guard lock(mutex_);
    const auto it = received_.find(command);
    return it == received_.end() ? 0 : it->second;
}

std::string ScpiTestInstrument::answer(const std::string& command) {
    std::lock_guard lock(mutex_);
    // Counted before any reply is chosen, so unknown, silent and overridden commands count too.
    ++received_[command];
    // Comes before the built-in queries, so even "*IDN?" can be overridden. The bytes go out as
    // given, with no newline added.
    if (const auto it = answers_.find(command); it != answers_.end()) return it->second;
    if (command == "*IDN?") return std::string(kIdentity) + "\n";
    if (command == "MEAS:VOLT:DC?") {
        char text[32];
        std::snprintf(text, sizeof text, "%+.5E\n", volts_);
        return text;
    }
    if (command == ":WAV:DATA?") {
        // The header is "#", the number of digits in the length, then the length in bytes. The
        // three default samples take 12 bytes, so the block starts with "#212".
        const std::string length = std::to_string(waveform_.size() * sizeof(float));
        std::string block = "#" + std::to_string(length.size()) + length;
        for (float f : waveform_) {
            std::uint32_t bits;
            std::memcpy(&bits, &f, sizeof bits);
            // Shifting sends the lowest byte first whatever the host's byte order: -1.0f is
            // 0xBF800000 and goes out as 00 00 80 BF.
            for (int i = 0; i < 4; ++i)
                block += static_cast<char>(bits >> (8 * i) & 0xff);
        }
        return block + "\n";
    }
    if (command == "SYST:ERR?") {
        if (errors_.empty()) return "+0,\"No error\"\n";
        std::string entry = errors_.front() + "\n";
        errors_.erase(errors_.begin());
        return entry;
    }
    if (command == "MEAS:SILENT?") return {};
    errors_.push_back("-113,\"Undefined header\"");
    return {};
}

void ScpiTestInstrument::serve() {
    struct Client {
        int fd;
        std::string pending;
    };
    std::vector<Client> clients;
    while (!stop_) {
        // fds[0] is the listener and fds[i] belongs to clients[i - 1]. The loop below relies on
        // this pairing.
        std::vector<pollfd> fds{{listener_, POLLIN, 0}};
        for (const Client& c : clients)
            fds.push_back({c.fd, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), 20) <= 0) continue;
        if (fds[0].revents & POLLIN) {
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                // Appended behind the clients already polled, so the pairing holds. The new client
                // is first read in the next pass.
                clients.push_back({fd, {}});
                ++connections_;
            }
        }
        for (std::size_t i = 1; i < fds.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Client& c = clients[i - 1];
            char chunk[4096];
            const ssize_t n = ::recv(c.fd, chunk, sizeof chunk, 0);
            if (n <= 0) {
                ::close(c.fd);
                // Only marked here, because erasing now would shift the clients that follow away
                // from their fds entries.
                c.fd = -1;
                continue;
            }
            c.pending.append(chunk, static_cast<std::size_t>(n));
            // One chunk may hold several commands or part of one. An unfinished line stays in
            // pending until its newline arrives.
            for (std::size_t end; (end = c.pending.find('\n')) != std::string::npos;) {
                std::string command = c.pending.substr(0, end);
                c.pending.erase(0, end + 1);
                if (!command.empty() && command.back() == '\r') command.pop_back();
                const std::string reply = answer(command);
                if (!reply.empty()) ::send(c.fd, reply.data(), reply.size(), MSG_NOSIGNAL);
            }
        }
        std::erase_if(clients, [](const Client& c) { return c.fd < 0; });
    }
    for (const Client& c : clients)
        ::close(c.fd);
}

} // namespace korvex::testing
