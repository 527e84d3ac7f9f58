#pragma once
// CModbusPollerCtrl: a source block that reads Count values from a Modbus TCP server's table
// (holding or input registers, coils, discrete inputs) every Interval ms. Its worker polls and
// queues each reading, scaled; each run takes what Delivery says (by default the newest reading)
// into ValueOut (a number when Count is 1, else an array) and fires DataReady(0); a run with
// nothing new fires ValidateGroup(0). A request the server answers with an exception, or not at
// all within Timeout, is reported in the next run. The link's state is output group 1.

#include "io/io_delivery.h"
#include "io/modbus_block.h"

namespace korvex::automation {
class TypeLibrary;
}

namespace korvex::io {

class CModbusPollerCtrl : public ModbusBlockControl {
public:
    static constexpr automation::DispId kDispCount = 11;
    static constexpr automation::DispId kDispInterval = 12;
    static constexpr automation::DispId kDispDelivery = 13;
    static constexpr automation::DispId kDispQueueSize = 14;
    static constexpr automation::DispId kDispControlIn = 15;
    static constexpr automation::DispId kDispValueOut = 20;

    static constexpr const char* kProgId = "KORVEX.ModbusPollerCtrl";
    static const control::ControlClass& pollerClass();

    CModbusPollerCtrl();

    const automation::InterfaceInfo& interfaceInfo() const override;
    const automation::EventInterfaceInfo& eventInfo() const override;
    static const automation::InterfaceInfo& pollerInterface();
    static const automation::EventInterfaceInfo& pollerEvents();
    static void registerTypes(automation::TypeLibrary& library);

    std::int32_t count() const { return settings_.layout.count; }
    void setCount(std::int32_t count);
    std::int32_t interval() const { return settings_.intervalMs; }
    void setInterval(std::int32_t ms);
    std::int16_t delivery() const { return static_cast<std::int16_t>(delivery_); }
    void setDelivery(std::int16_t delivery);

    // --- outputs ---
    automation::Variant valueOut() const { return output_; }
    // Polls that gave values since the session started.
    std::int32_t polls() const;
    // Readings a "Latest" run passed over.
    std::int32_t skipped() const;

protected:
    std::unique_ptr<IoSession> makeSession() override;
    void runWork() override;
    void fireDataOutputs() override;
    void exchangeProperties(persist::PropertyExchange& px) override;

private:
    ModbusSession* modbus() const;

    Delivery delivery_ = Delivery::Latest;
    automation::Variant output_;
    std::uint64_t skipped_ = 0;
    bool produced_ = false;
};

} // namespace korvex::io
