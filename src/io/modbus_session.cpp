/*
 * Runs a Modbus TCP connection on a worker thread and exchanges data with the block through two
 * bounded queues. run() loops: it connects when there is no connection, then calls poll() when a
 * poll is due or send() for a queued write, and closes the socket when a request left it unusable,
 * which requestFailed() decides. The libmodbus context is made, used and freed on the worker; the
 * destructor reaches a blocked request only through socket_, which socketMutex_ guards.
 */
#include "io/modbus_session.h"

#include "io/tcp_connect.h"

#include <modbus.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korvex::io {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kSlice = 100ms;

// libmodbus reports exception code n as MODBUS_ENOBASE + n. The server did answer, so the
// connection is still in step.
bool isException(int error) {
    return error >= MODBUS_ENOBASE + 1 && error <= MODBUS_ENOBASE + 11;
}

// Answers that the library could not use: the exchange is out of step, so the worker starts
// over on a fresh connection.
bool isProtocolFault(int error) {
    return error == ETIMEDOUT || (error > MODBUS_ENOBASE + 11 && error <= MODBUS_ENOBASE + 20);
}

std::string errorText(int error, std::int32_t timeoutMs) {
    if (isException(error))
        return "Modbus exception " + std::to_string(error - MODBUS_ENOBASE) + " (" +
               modbusExceptionName(error - MODBUS_ENOBASE) + ")";
    if (error == ETIMEDOUT) return "no answer within " + std::to_string(timeoutMs) + " ms";
    return modbus_strerror(error);
}

} // namespace

ModbusSession::ModbusSession(Role role, ModbusSettings settings)
    : role_(role), settings_(std::move(settings)), readings_(settings_.queueSize),
      writes_(settings_.queueSize) {
    // Set before the worker starts, so that it cannot overwrite a state the worker has already
    // set.
    link().set(LinkState::Connecting);
    worker_.start([this] { run(); });
}

ModbusSession::~ModbusSession() {
    // The stop request comes before the shutdown, or the worker would take the broken socket for a
    // lost link and reconnect. The shutdown only wakes a blocked request; closing the descriptor
    // is left to the worker.
    worker_.requestStop();
    {
        std::lock_guard lock(socketMutex_);
        if (socket_ >= 0) ::shutdown(socket_, SHUT_RDWR);
    }
    worker_.stop();
}

std::uint64_t ModbusSession::dropped() const {
    return role_ == Role::Poller ? readings_.dropped() : writes_.dropped();
}

void ModbusSession::write(ModbusWrite request) {
    writes_.push(std::move(request));
    worker_.wake();
}

bool ModbusSession::connectSocket(modbus_t* ctx) {
    TcpConnection c = connectTcp(
        settings_.host, settings_.port, std::chrono::milliseconds(settings_.timeoutMs),
        [this] { return worker_.stopRequested(); }, std::chrono::milliseconds(kSlice));
    if (c.fd < 0) {
        if (!worker_.stopRequested()) link().set(LinkState::Reconnecting, c.reason);
        return false;
    }
    const int fd = c.fd;
    // The library waits with select(); it wants a blocking socket.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    {
        std::lock_guard lock(socketMutex_);
        // Tested under the lock that the destructor takes after its stop request: either the stop
        // is seen here, or socket_ is already set and the destructor shuts it down.
        if (worker_.stopRequested()) {
            ::close(fd);
            return false;
        }
        socket_ = fd;
    }
    modbus_set_socket(ctx, fd);
    if (link().snapshot().state != LinkState::Connected) link().set(LinkState::Connected);
    return true;
}

void ModbusSession::closeSocket(modbus_t* ctx) {
    {
        // socket_ is cleared before the close, so the destructor cannot shut down a descriptor
        // number that has since been given to something else.
        std::lock_guard lock(socketMutex_);
        socket_ = -1;
    }
    modbus_close(ctx);
}

// A stop is silent. An exception becomes an issue and the connection is kept. A protocol fault
// becomes an issue and the connection is dropped, but the state stays Connected, which run() reads
// as a retry without a pause. Other errors, such as a reset connection, set Reconnecting with the
// reason instead.
bool ModbusSession::requestFailed(const std::string& what, int error) {
    if (worker_.stopRequested()) return false;
    if (isException(error) || isProtocolFault(error)) {
        noteIssue(what + ": " + errorText(error, settings_.timeoutMs));
        return isException(error);
    }
    link().set(LinkState::Reconnecting, errorText(error, settings_.timeoutMs));
    return false;
}

bool ModbusSession::poll(modbus_t* ctx) {
    const ModbusLayout& layout = settings_.layout;
    const bool bits = isBitTable(layout.table);
    // With a limit of 125 registers and two per value the step is 124, so 100 floats (200
    // registers) are read as 124 and 76. No value is put together from two requests.
    const int limit = bits ? MODBUS_MAX_READ_BITS : MODBUS_MAX_READ_REGISTERS;
    // A chunk holds whole values.
    const int step = bits ? limit : limit - limit % layout.width();
    const std::int32_t units = layout.units();
    std::vector<std::uint16_t> registers(bits ? 0 : static_cast<std::size_t>(units));
    std::vector<std::uint8_t> bitValues(bits ? static_cast<std::size_t>(units) : 0);
    for (std::int32_t done = 0; done < units;) {
        const int n = std::min(step, units - done);
        const int address = layout.address + done;
        int got = -1;
        switch (layout.table) {
        case ModbusTable::HoldingRegisters:
            got = modbus_read_registers(ctx, address, n, registers.data() + done);
            break;
        case ModbusTable::InputRegisters:
            got = modbus_read_input_registers(ctx, address, n, registers.data() + done);
            break;
        case ModbusTable::Coils:
            got = modbus_read_bits(ctx, address, n, bitValues.data() + done);
            break;
        case ModbusTable::DiscreteInputs:
            got = modbus_read_input_bits(ctx, address, n, bitValues.data() + done);
            break;
        }
        if (got != n) {
            const int error = got < 0 ? errno : EMBBADDATA;
            const bool usable = requestFailed(
                "reading " + modbusRangeText(layout.table, layout.address, units), error);
            return usable;
        }
        done += n;
    }
    // Reached only after the last chunk, so a failed poll queues no partial reading.
    readings_.push({bits ? decodeBits(bitValues, layout) : decodeRegisters(registers, layout)});
    completed_.fetch_add(1, std::memory_order_relaxed);
    return true;
}

bool ModbusSession::send(modbus_t* ctx, const ModbusWrite& request) {
    const ModbusLayout& layout = settings_.layout;
    const bool bits = isBitTable(layout.table);
    const auto units =
        static_cast<std::int32_t>(bits ? request.bits.size() : request.registers.size());
    const int limit = bits ? MODBUS_MAX_WRITE_BITS : MODBUS_MAX_WRITE_REGISTERS;
    const int step = bits ? limit : limit - limit % layout.width();
    for (std::int32_t done = 0; done < units;) {
        const int n = std::min(step, units - done);
        const int address = layout.address + done;
        int rc;
        if (bits)
            rc = units == 1 ? modbus_write_bit(ctx, address, request.bits[0])
                            : modbus_write_bits(ctx, address, n, request.bits.data() + done);
        else
            rc = units == 1
                     ? modbus_write_register(ctx, address, request.registers[0])
                     : modbus_write_registers(ctx, address, n, request.registers.data() + done);
        // Chunks already confirmed stay written when a later one fails, and the request is not
        // queued again.
        if (rc < 0) {
            const int error = errno;
            return requestFailed("writing " + modbusRangeText(layout.table, layout.address, units),
                                 error);
        }
        done += n;
    }
    completed_.fetch_add(1, std::memory_order_relaxed);
    return true;
}

void ModbusSession::run() {
    const std::string port = std::to_string(settings_.port);
    modbus_t* ctx = modbus_new_tcp_pi(settings_.host.c_str(), port.c_str());
    if (!ctx) {
        link().set(LinkState::Refused,
                   std::string("the Modbus client could not be made: ") + modbus_strerror(errno));
        while (worker_.waitFor(kSlice)) {
        }
        return;
    }
    modbus_set_slave(ctx, settings_.unitId);
    // Split into seconds and microseconds: 1500 ms becomes 1 s and 500000 us.
    modbus_set_response_timeout(ctx, static_cast<std::uint32_t>(settings_.timeoutMs / 1000),
                                static_cast<std::uint32_t>(settings_.timeoutMs % 1000) * 1000);
    Backoff backoff(250ms, 8000ms);
    bool connected = false;
    const auto interval = std::chrono::milliseconds(settings_.intervalMs);
    auto next = Clock::now();
    while (!worker_.stopRequested()) {
        if (!connected) {
            connected = connectSocket(ctx);
            if (!connected) {
                worker_.waitFor(backoff.next());
                continue;
            }
        }
        bool usable = true;
        if (role_ == Role::Poller) {
            const auto now = Clock::now();
            if (now < next) {
                // The cast truncates, so 0.4 ms left would become a wait of 0; the extra 1 ms
                // keeps the loop from spinning.
                worker_.waitFor(std::chrono::duration_cast<std::chrono::milliseconds>(next - now) +
                                1ms);
                continue;
            }
            // Polls keep to a fixed grid, and missed ones are not made up. With an interval of 100
            // and a poll due at 1000, a start at 1030 sets the next to 1100, while a start at 1350
            // sets it to 1450.
            next += interval;
            if (next < now) next = now + interval;
            usable = poll(ctx);
        } else {
            if (std::optional<ModbusWrite> request = writes_.tryPop())
                usable = send(ctx, *request);
            else
                worker_.waitFor(kSlice);
        }
        if (usable) {
            // A poller gets here only after an answered request, so a server that accepts
            // connections and then drops them still meets growing pauses.
            backoff.reset();
            continue;
        }
        closeSocket(ctx);
        connected = false;
        // A broken exchange is retried at once, a lost link after a pause.
        if (link().snapshot().state != LinkState::Connected) worker_.waitFor(backoff.next());
    }
    closeSocket(ctx);
    modbus_free(ctx);
}

} // namespace korvex::io
