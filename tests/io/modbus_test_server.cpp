/*
 * Serves Modbus requests from one thread that watches the listener and its clients with select(),
 * while the test changes or reads the register tables from its own thread. The mutex guards those
 * tables, and the atomic flags carry stop and silent mode across. start() and stop() may
 * alternate: port and table contents survive, connections do not.
 */
#include "modbus_test_server.h"

#include "io_support.h"

#include <modbus.h>

#include <stdexcept>
#include <string>
#include <sys/select.h>
#include <unistd.h>
#include <vector>

namespace korvex::testing {

// The thread uses the tables, so it is joined before they are freed.
ModbusTestServer::~ModbusTestServer() {
    stop();
    modbus_mapping_free(mapping_);
}

ModbusTestServer::ModbusTestServer() : port_(freePort()) {
    mapping_ = modbus_mapping_new(kSize, kSize, kSize, kSize);
    if (!mapping_) throw std::runtime_error("modbus_mapping_new failed");
    start();
}

void ModbusTestServer::start() {
    // A joinable thread means the server is already running, and a second start does nothing.
    if (thread_.joinable()) return;
    ctx_ = modbus_new_tcp("127.0.0.1", port_);
    listener_ = modbus_tcp_listen(ctx_, 8);
    if (listener_ < 0) throw std::runtime_error("modbus_tcp_listen failed");
    // Cleared before the thread begins, since serve() would otherwise leave its loop at once after
    // a restart.
    stop_ = false;
    thread_ = std::thread([this] { serve(); });
}

void ModbusTestServer::stop() {
    if (thread_.joinable()) {
        stop_ = true;
        // serve() uses ctx_ and closes the sockets itself, so the context is freed after the join.
        thread_.join();
    }
    if (ctx_) {
        modbus_free(ctx_);
        ctx_ = nullptr;
    }
}

void ModbusTestServer::serve() {
    std::vector<int> clients;
    while (!stop_) {
        fd_set set;
        FD_ZERO(&set);
        FD_SET(listener_, &set);
        int top = listener_;
        for (int c : clients) {
            FD_SET(c, &set);
            top = std::max(top, c);
        }
        // The 20 ms limit bounds how long stop() waits for an idle thread. It is set anew in each
        // round because select() may change it.
        timeval wait{0, 20000};
        if (::select(top + 1, &set, nullptr, nullptr, &wait) <= 0) continue;
        if (FD_ISSET(listener_, &set)) {
            // The library may alter the descriptor it is given; the copy keeps listener_ intact.
            int s = listener_;
            const int client = modbus_tcp_accept(ctx_, &s);
            if (client >= 0) clients.push_back(client);
        }
        for (auto it = clients.begin(); it != clients.end();) {
            // A client accepted in this round was not in the set, so it is first read in the next
            // one.
            if (!FD_ISSET(*it, &set)) {
                ++it;
                continue;
            }
            modbus_set_socket(ctx_, *it);
            std::uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
            const int n = modbus_receive(ctx_, query);
            // A negative result covers a closed connection as well as a bad request; erase()
            // returns the next client.
            if (n < 0) {
                ::close(*it);
                it = clients.erase(it);
                continue;
            }
            // In silent mode the request has been read but is dropped, so the sender waits until
            // its own timeout.
            if (n > 0 && !silent_) {
                // The reply may read or write the tables, so it runs under the lock.
                std::lock_guard lock(mutex_);
                modbus_reply(ctx_, query, n, mapping_);
                ++answered_;
            }
            ++it;
        }
    }
    for (int c : clients)
        ::close(c);
    ::close(listener_);
    listener_ = -1;
}

// The address indexes the table directly and must be 0 to kSize - 1; the same holds for the
// accessors below.
void ModbusTestServer::setHolding(int address, std::uint16_t value) {
    std::lock_guard lock(mutex_);
    mapping_->tab_registers[address] = value;
}
void ModbusTestServer::setInput(int address, std::uint16_t value) {
    std::lock_guard lock(mutex_);
    mapping_->tab_input_registers[address] = value;
}
void ModbusTestServer::setCoil(int address, bool on) {
    std::lock_guard lock(mutex_);
    mapping_->tab_bits[address] = on;
}
void ModbusTestServer::setDiscrete(int address, bool on) {
    std::lock_guard lock(mutex_);
    mapping_->tab_input_bits[address] = on;
}
std::uint16_t ModbusTestServer::holding(int address) {
    std::lock_guard lock(mutex_);
    return mapping_->tab_registers[address];
}
bool ModbusTestServer::coil(int address) {
    std::lock_guard lock(mutex_);
    return mapping_->tab_bits[address] != 0;
}

} // namespace korvex::testing
