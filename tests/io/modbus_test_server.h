#pragma once
// A Modbus TCP server made with libmodbus's server side on a free loopback port, served by a
// thread of the test: 1000 coils, discrete inputs, holding and input registers. Addresses past
// them are answered with exception 2 by the library; in silent mode requests get no answer.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

typedef struct _modbus modbus_t;
typedef struct _modbus_mapping_t modbus_mapping_t;

namespace korvex::testing {

class ModbusTestServer {
public:
    static constexpr int kSize = 1000;

    ModbusTestServer();
    ~ModbusTestServer();
    int port() const { return port_; }
    void start();
    // Closes the listening socket and every connection.
    void stop();
    void setSilent(bool silent) { silent_ = silent; }
    // Requests answered so far.
    int answered() const { return answered_.load(); }

    void setHolding(int address, std::uint16_t value);
    void setInput(int address, std::uint16_t value);
    void setCoil(int address, bool on);
    void setDiscrete(int address, bool on);
    std::uint16_t holding(int address);
    bool coil(int address);

private:
    void serve();

    int port_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> silent_{false};
    std::atomic<int> answered_{0};
    std::mutex mutex_;
    modbus_t* ctx_ = nullptr;
    modbus_mapping_t* mapping_ = nullptr;
    int listener_ = -1;
    std::thread thread_;
};

} // namespace korvex::testing
