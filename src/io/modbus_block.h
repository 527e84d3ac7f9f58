#pragma once
// What the Modbus poller and writer share: the server connection and the register layout, their
// rules, their stored form, and the rows of their dispatch tables.

#include "core/automation/member_table.h"
#include "io/io_block.h"
#include "io/modbus_session.h"

namespace korvex::io {

class ModbusBlockControl : public IoBlockControl {
public:
    const std::string& host() const { return settings_.host; }
    void setHost(const std::string& host);
    std::int32_t port() const { return settings_.port; }
    void setPort(std::int32_t port);
    std::int32_t unitId() const { return settings_.unitId; }
    void setUnitId(std::int32_t id);
    std::int16_t table() const { return static_cast<std::int16_t>(settings_.layout.table); }
    void setTable(std::int16_t table);
    std::int32_t address() const { return settings_.layout.address; }
    void setAddress(std::int32_t address);
    std::int16_t dataType() const { return static_cast<std::int16_t>(settings_.layout.type); }
    void setDataType(std::int16_t type);
    std::int16_t wordOrder() const { return static_cast<std::int16_t>(settings_.layout.order); }
    void setWordOrder(std::int16_t order);
    float scale() const { return static_cast<float>(settings_.layout.scale); }
    void setScale(float scale);
    float offset() const { return static_cast<float>(settings_.layout.offset); }
    void setOffset(float offset);
    std::int32_t timeout() const { return settings_.timeoutMs; }
    void setTimeout(std::int32_t ms);

    // The settings a new session gets.
    ModbusSettings sessionSettings() const;

protected:
    // DISPIDs 1 ... 10 are the rows below; each block numbers its own from 11.
    static constexpr automation::DispId kDispHost = 1;
    static constexpr automation::DispId kDispPort = 2;
    static constexpr automation::DispId kDispUnitId = 3;
    static constexpr automation::DispId kDispTable = 4;
    static constexpr automation::DispId kDispAddress = 5;
    static constexpr automation::DispId kDispDataType = 6;
    static constexpr automation::DispId kDispWordOrder = 7;
    static constexpr automation::DispId kDispScale = 8;
    static constexpr automation::DispId kDispOffset = 9;
    static constexpr automation::DispId kDispTimeout = 10;

    ModbusBlockControl(const control::ControlClass& info, control::BlockLayout layout,
                       const gfx::Bitmap& picture, bool writer);

    template <class C> static void addConnectionRows(automation::MemberTable<C>& table);

    // The stored connection and layout: exchanged first, taken only after the block checked
    // its own stored settings too, so a refused store leaves nothing half loaded.
    struct StoredConnection {
        ModbusSettings settings;
        bool valid = false;
    };
    StoredConnection exchangeConnection(persist::PropertyExchange& px);
    void takeConnection(StoredConnection stored);
    // Empty when `layout` suits this block (a writer writes holding registers or coils).
    std::string layoutProblem(const ModbusLayout& layout) const;
    // Stores `layout` when it suits the block, else refuses the write with its reason.
    void setLayout(const ModbusLayout& layout, automation::DispId dispid);

    ModbusSettings settings_;

private:
    bool writer_;
};

template <class C> void ModbusBlockControl::addConnectionRows(automation::MemberTable<C>& table) {
    using namespace automation;
    table
        .property(kDispHost, "Host", types::kBstr, &C::host, &C::setHost,
                  "Host name or address of the Modbus TCP server")
        .property(kDispPort, "Port", types::kLong, &C::port, &C::setPort,
                  "TCP port of the server, 1 to 65535 (502)")
        .property(kDispUnitId, "UnitId", types::kLong, &C::unitId, &C::setUnitId,
                  "Unit identifier of the device behind the server, 0 to 255")
        .property(kDispTable, "Table", types::kShort, &C::table, &C::setTable,
                  "Data table: one of the enumerated types in MODBUS_TABLE")
        .property(kDispAddress, "Address", types::kLong, &C::address, &C::setAddress,
                  "Address of the first register or bit, 0 to 65535")
        .property(kDispDataType, "DataType", types::kShort, &C::dataType, &C::setDataType,
                  "How registers make values: one of the enumerated types in MODBUS_DATA_TYPE")
        .property(kDispWordOrder, "WordOrder", types::kShort, &C::wordOrder, &C::setWordOrder,
                  "Register order of 32-bit values: one of the enumerated types in "
                  "MODBUS_WORD_ORDER")
        .property(kDispScale, "Scale", types::kFloat, &C::scale, &C::setScale,
                  "Value = register value * Scale + Offset (not for bits); not 0")
        .property(kDispOffset, "Offset", types::kFloat, &C::offset, &C::setOffset,
                  "Value = register value * Scale + Offset (not for bits)")
        .property(kDispTimeout, "Timeout", types::kLong, &C::timeout, &C::setTimeout,
                  "Milliseconds to wait for a connection or an answer, 10 to 60000");
}

} // namespace korvex::io
