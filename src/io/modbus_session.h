#pragma once
// A Modbus TCP client on its own worker thread (libmodbus). The worker makes the connection
// itself (a non-blocking connect cut short by a stop) and hands the socket to the library; after
// the server goes away it tries again after 0.25 s, doubling to 8 s.
//
// A poller's worker reads its layout every Interval ms (as many requests as the protocol's
// limits need) and queues the values. A writer's worker sends what the block queued. Each
// failed request (a Modbus exception with its name, no answer within Timeout) is one issue for
// the block's next run; a request that finds the connection broken makes the worker reconnect.

#include "io/io_session.h"
#include "io/modbus_values.h"
#include "io/worker_thread.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

typedef struct _modbus modbus_t;

namespace korvex::io {

struct ModbusSettings {
    std::string host = "127.0.0.1";
    std::int32_t port = 502;
    std::int32_t unitId = 1;
    std::int32_t timeoutMs = 1000;
    std::int32_t intervalMs = 100; // poller only
    ModbusLayout layout;
    std::size_t queueSize = 1024;
};

struct ModbusReading {
    Samples samples;
};

// One write: registers or bits from `layout.address`.
struct ModbusWrite {
    std::vector<std::uint16_t> registers;
    std::vector<std::uint8_t> bits;
};

class ModbusSession final : public IoSession {
public:
    enum class Role { Poller, Writer };

    ModbusSession(Role role, ModbusSettings settings);
    // Cuts a request in progress short (the socket is shut down) and joins the worker.
    ~ModbusSession() override;

    // Poller: the readings, oldest first.
    BoundedQueue<ModbusReading>& readings() { return readings_; }
    // Writer: queues one write and wakes the worker.
    void write(ModbusWrite request);

    std::uint64_t dropped() const override;
    // Poller: polls that gave values; writer: writes the server confirmed.
    std::uint64_t completed() const { return completed_.load(); }

private:
    void run();
    // Connects within the timeout, or answers false (the link set); cut short by a stop.
    bool connectSocket(modbus_t* ctx);
    void closeSocket(modbus_t* ctx);
    // One request's failure: true when the connection is still usable.
    bool requestFailed(const std::string& what, int error);
    bool poll(modbus_t* ctx);
    bool send(modbus_t* ctx, const ModbusWrite& request);

    Role role_;
    ModbusSettings settings_;
    BoundedQueue<ModbusReading> readings_;
    BoundedQueue<ModbusWrite> writes_;
    std::atomic<std::uint64_t> completed_{0};
    std::mutex socketMutex_;
    int socket_ = -1;
    WorkerThread worker_;
};

} // namespace korvex::io
