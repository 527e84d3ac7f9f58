#pragma once
// CModbusWriterCtrl: a block that writes its input to a Modbus TCP server: a number or an array
// to holding registers (as DataType, WordOrder, Scale and Offset say, from Address on) or to
// coils (non-zero is on). Each run encodes Value and queues it for the worker, which writes it
// once connected (function 6 or 16 for registers, 5 or 15 for coils); Write does the same
// outside a diagram. A value that does not fit, and a write the server refuses or does not
// answer, are reported in the run (or the next one). The link's state is output group 1.

#include "io/modbus_block.h"

#include <optional>

namespace korvex::automation {
class TypeLibrary;
}

namespace korvex::io {

class CModbusWriterCtrl : public ModbusBlockControl {
public:
    static constexpr automation::DispId kDispQueueSize = 11;
    static constexpr automation::DispId kDispControlIn = 12;
    static constexpr automation::DispId kDispValue = 17;

    static constexpr const char* kProgId = "KORVEX.ModbusWriterCtrl";
    static const control::ControlClass& writerClass();

    CModbusWriterCtrl();

    const automation::InterfaceInfo& interfaceInfo() const override;
    const automation::EventInterfaceInfo& eventInfo() const override;
    static const automation::InterfaceInfo& writerInterface();
    static const automation::EventInterfaceInfo& writerEvents();
    static void registerTypes(automation::TypeLibrary& library);

    // --- input ---
    automation::Variant value() const { return value_; }
    // A number or a one-dimensional numeric array; anything else is refused (message 219).
    void setValue(const automation::Variant& value);
    // Queues `value` for writing now, wired or not.
    void write(const automation::Variant& value);

    // Writes the server confirmed since the session started.
    std::int32_t written() const;

protected:
    std::unique_ptr<IoSession> makeSession() override;
    void runWork() override;
    void fireDataOutputs() override {}
    void exchangeProperties(persist::PropertyExchange& px) override;

private:
    // Encodes and queues; false (with the reason) when the values cannot be written.
    bool send(const Samples& samples, std::string& error);

    automation::Variant value_;
    std::optional<Samples> pending_;
};

} // namespace korvex::io
