/*
 * Keeps the server connection and register layout of the Modbus poller and writer. A property
 * write hands its rule to acceptSetting, stores the value only when that answers true, and ends in
 * settingStored; table, address and data type go through setLayout, which judges the layout as a
 * whole. Loading takes two steps: exchangeConnection fills a copy, and takeConnection checks that
 * copy before it replaces the live settings. sessionSettings makes the copy that a new session
 * gets.
 */
#include "io/modbus_block.h"

#include "core/persist/persist_error.h"
#include "core/persist/property_exchange.h"

#include <cmath>

namespace korvex::io {

using namespace automation;

namespace {

constexpr std::int32_t kMinTimeout = 10;
constexpr std::int32_t kMaxTimeout = 60000;

bool plainHostName(const std::string& host) {
    if (host.empty() || host.size() > 255) return false;
    for (char c : host)
        if (static_cast<unsigned char>(c) <= ' ' || c == '/' || c == '\\') return false;
    return true;
}

} // namespace

ModbusBlockControl::ModbusBlockControl(const control::ControlClass& info,
                                       control::BlockLayout layout, const gfx::Bitmap& picture,
                                       bool writer)
    : IoBlockControl(info, std::move(layout), picture), writer_(writer) {}

// Adds the writer's own limit to the general layout rules: input registers and discrete inputs are
// read only in Modbus. An empty result means the layout is usable; other text becomes part of the
// message in setLayout.
std::string ModbusBlockControl::layoutProblem(const ModbusLayout& layout) const {
    if (writer_ && (layout.table == ModbusTable::InputRegisters ||
                    layout.table == ModbusTable::DiscreteInputs))
        return "a writer writes holding registers (0) or coils (2)";
    return layout.problem();
}

void ModbusBlockControl::setLayout(const ModbusLayout& layout, DispId dispid) {
    // The candidate is checked before anything is stored. Outside wired mode a refusal raises out
    // of acceptSetting, so the lines below do not run; in wired mode it answers false and the old
    // layout stays.
    const std::string problem = layoutProblem(layout);
    if (acceptSetting(problem.empty(), "The register layout is not usable: " + problem + "."))
        settings_.layout = layout;
    settingStored(dispid, true);
}

void ModbusBlockControl::setHost(const std::string& host) {
    if (acceptSetting(
            plainHostName(host),
            "Host must be a host name or address of 1 to 255 characters, without blanks."))
        settings_.host = host;
    settingStored(kDispHost, true);
}

void ModbusBlockControl::setPort(std::int32_t port) {
    if (acceptSetting(port >= 1 && port <= 65535, "Port must be between 1 and 65535."))
        settings_.port = port;
    settingStored(kDispPort, true);
}

void ModbusBlockControl::setUnitId(std::int32_t id) {
    if (acceptSetting(id >= 0 && id <= 255, "UnitId must be between 0 and 255."))
        settings_.unitId = id;
    settingStored(kDispUnitId, true);
}

void ModbusBlockControl::setTable(std::int16_t table) {
    ModbusLayout layout = settings_.layout;
    // The number is checked before the cast, so the enum holds only named values. Whether the
    // table suits the block comes later, in setLayout: a writer given 1 passes here and is refused
    // there. A number refused here leaves the running session alone, hence the false.
    if (!acceptSetting(validModbusTable(table),
                       "Table must be 0 (holding registers), 1 (input registers), 2 (coils) or "
                       "3 (discrete inputs).")) {
        settingStored(kDispTable, false);
        return;
    }
    layout.table = static_cast<ModbusTable>(table);
    setLayout(layout, kDispTable);
}

void ModbusBlockControl::setAddress(std::int32_t address) {
    ModbusLayout layout = settings_.layout;
    // No range check here: the address is judged in setLayout along with the current table and
    // data type, so the same address can depend on what was set before it.
    layout.address = address;
    setLayout(layout, kDispAddress);
}

void ModbusBlockControl::setDataType(std::int16_t type) {
    if (!acceptSetting(validModbusDataType(type),
                       "DataType must be 0 (uint16), 1 (int16), 2 (uint32), 3 (int32) or 4 "
                       "(float32).")) {
        settingStored(kDispDataType, false);
        return;
    }
    ModbusLayout layout = settings_.layout;
    layout.type = static_cast<ModbusDataType>(type);
    setLayout(layout, kDispDataType);
}

void ModbusBlockControl::setWordOrder(std::int16_t order) {
    if (acceptSetting(validModbusWordOrder(order),
                      "WordOrder must be 0 (high word first) or 1 (low word first)."))
        settings_.layout.order = static_cast<ModbusWordOrder>(order);
    settingStored(kDispWordOrder, true);
}

void ModbusBlockControl::setScale(float scale) {
    // With a scale of 0 each register value would come out as Offset alone, and no register value
    // could be worked back from it. isfinite also turns away NaN, which would pass the comparison
    // with 0.
    if (acceptSetting(std::isfinite(scale) && scale != 0,
                      "Scale must be a finite number other than 0."))
        settings_.layout.scale = scale;
    settingStored(kDispScale, true);
}

void ModbusBlockControl::setOffset(float offset) {
    if (acceptSetting(std::isfinite(offset), "Offset must be a finite number."))
        settings_.layout.offset = offset;
    settingStored(kDispOffset, true);
}

void ModbusBlockControl::setTimeout(std::int32_t ms) {
    if (acceptSetting(ms >= kMinTimeout && ms <= kMaxTimeout,
                      "Timeout must be between 10 and 60000 milliseconds."))
        settings_.timeoutMs = ms;
    settingStored(kDispTimeout, true);
}

ModbusSettings ModbusBlockControl::sessionSettings() const {
    ModbusSettings s = settings_;
    // The queue size belongs to IoBlockControl, not to settings_, so it is filled in on the copy.
    s.queueSize = static_cast<std::size_t>(queueSize());
    return s;
}

ModbusBlockControl::StoredConnection
ModbusBlockControl::exchangeConnection(persist::PropertyExchange& px) {
    // Starting from the current settings lets one routine serve both directions: a save writes
    // these values out, a load overwrites them in the copy while settings_ stays untouched.
    StoredConnection c{settings_, true};
    ModbusSettings& s = c.settings;
    std::int16_t table = static_cast<std::int16_t>(s.layout.table);
    std::int16_t type = static_cast<std::int16_t>(s.layout.type);
    std::int16_t order = static_cast<std::int16_t>(s.layout.order);
    float scale = static_cast<float>(s.layout.scale);
    float offset = static_cast<float>(s.layout.offset);
    px.exchangeString("Host", s.host, "127.0.0.1");
    px.exchangeLong("Port", s.port, 502);
    px.exchangeLong("UnitId", s.unitId, 1);
    px.exchangeShort("Table", table, 0);
    px.exchangeLong("Address", s.layout.address, 0);
    px.exchangeShort("DataType", type, 0);
    px.exchangeShort("WordOrder", order, 0);
    px.exchangeFloat("Scale", scale, 1.0f);
    px.exchangeFloat("Offset", offset, 0.0f);
    px.exchangeLong("Timeout", s.timeoutMs, 1000);
    c.valid = plainHostName(s.host) && s.port >= 1 && s.port <= 65535 && s.unitId >= 0 &&
              s.unitId <= 255 && validModbusTable(table) && validModbusDataType(type) &&
              validModbusWordOrder(order) && s.timeoutMs >= kMinTimeout &&
              s.timeoutMs <= kMaxTimeout;
    // The enums are cast only from numbers that passed the check. Otherwise the copy keeps the old
    // table, type and order, and valid stays false so that takeConnection refuses it.
    if (c.valid) {
        s.layout.table = static_cast<ModbusTable>(table);
        s.layout.type = static_cast<ModbusDataType>(type);
        s.layout.order = static_cast<ModbusWordOrder>(order);
        s.layout.scale = scale;
        s.layout.offset = offset;
    }
    return c;
}

// Throws before the assignment, so a refused store leaves the current settings as they were. The
// valid flag is tested first because layoutProblem needs a layout whose enums were filled in. Call
// it after exchangeConnection and the block's own checks.
void ModbusBlockControl::takeConnection(StoredConnection stored) {
    // The block sets the count (and the poller its interval) before it hands the settings over.
    if (!stored.valid || !layoutProblem(stored.settings.layout).empty())
        throw persist::PersistError("stored Modbus settings out of range");
    settings_ = std::move(stored.settings);
}

} // namespace korvex::io
