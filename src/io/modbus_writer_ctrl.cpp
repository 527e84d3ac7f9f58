/*
 * Turns a number or array into one Modbus write request and hands it to the session. A diagram
 * goes through setValue, which parses the value into pending_, and runWork, which sends what is
 * pending; write takes the same send path at once and leaves pending_ alone. send checks and
 * encodes before it connects, so values that cannot be written start no connection. Stored
 * settings are loaded into copies first and installed after the range checks.
 */
#include "io/modbus_writer_ctrl.h"

#include "core/automation/error.h"
#include "core/control/member_rows.h"
#include "core/persist/persist_error.h"
#include "core/persist/property_exchange.h"
#include "io/io_pictures.h"

namespace korvex::io {

using namespace automation;
using C = CModbusWriterCtrl;

const control::ControlClass& CModbusWriterCtrl::writerClass() {
    static const control::ControlClass info = control::blockClass("ModbusWriter", 243);
    return info;
}

const InterfaceInfo& CModbusWriterCtrl::writerInterface() {
    // The table is built on the first call and shared by all instances, so the returned reference
    // stays valid. Dispatch ids must not overlap: the protocol rows start at 12 and Value is 17,
    // which leaves them 12 to 16, and the query rows from 25 must end before Write at 27.
    static const InterfaceInfo info = [] {
        MemberTable<C> table("_DModbusWriter", "Dispatch interface for ModbusWriter Control");
        addConnectionRows(table);
        table
            .property(kDispQueueSize, "QueueSize", types::kLong, &C::queueSize, &C::setQueueSize,
                      "Writes kept until sent; when full the oldest is dropped")
            .members(control::rows::blockProtocol(kDispControlIn))
            .property(kDispValue, "Value", types::kVariant, &C::value, &C::setValue,
                      "The number or array to write")
            .getter(18, "State", types::kShort, &C::state,
                    "Link state: one of the enumerated types in IO_LINK_STATE")
            .getter(19, "StateText", types::kBstr, &C::stateText,
                    "Link state and reason: \"reconnecting: Connection refused\"")
            .getter(20, "Connected", types::kBool, &C::connected, "True while connected")
            .getter(21, "Written", types::kLong, &C::written, "Writes the server confirmed")
            .getter(22, "Dropped", types::kLong, &C::dropped,
                    "Writes dropped because the queue was full")
            .method(23, "Connect", types::kVoid, {}, &C::connect,
                    "Starts the connection now (a run does so when needed)")
            .method(24, "Disconnect", types::kVoid, {}, &C::disconnect,
                    "Closes the connection and stops the worker")
            .members(control::rows::blockQuery(25))
            .method(27, "Write", types::kVoid, {{"varValue", types::kVariant}}, &C::write,
                    "Queues a number or an array for writing")
            .method(control::DISPID_ABOUTBOX, "AboutBox", types::kVoid, {}, &C::aboutBox);
        return table.build();
    }();
    return info;
}

const EventInterfaceInfo& CModbusWriterCtrl::writerEvents() {
    static const EventInterfaceInfo info =
        ioEventTable("_DModbusWriterEvents", "Event interface for ModbusWriter Control");
    return info;
}

const InterfaceInfo& CModbusWriterCtrl::interfaceInfo() const {
    return writerInterface();
}
const EventInterfaceInfo& CModbusWriterCtrl::eventInfo() const {
    return writerEvents();
}

CModbusWriterCtrl::CModbusWriterCtrl()
    : ModbusBlockControl(writerClass(), ioLayout(kDispControlIn, {kDispValue}),
                         modbusWriterPicture(), true) {}

// Only a value that parses replaces value_, so after a refusal Value still reads as the last good
// one although nothing is pending.
void CModbusWriterCtrl::setValue(const Variant& value) {
    std::optional<Samples> samples = readSamples(value, kMaxModbusValues);
    if (!samples) {
        // Message 219; wired, the next run writes nothing.
        report(219);
        pending_.reset();
    } else {
        value_ = value;
        pending_ = std::move(samples);
    }
    // Both notices go out after a refusal too. They come last so that value_ and pending_ are
    // settled before anything reacts to them.
    boundPropertyChanged(kDispValue);
    if (wiredMode()) inputWritten(kDispValue);
}

// Without a session the count is 0. The session counts in 64 bits, so the result is clamped:
// 2147483648 confirmed writes read as 2147483647 instead of turning negative.
std::int32_t CModbusWriterCtrl::written() const {
    const auto* s = static_cast<const ModbusSession*>(const_cast<C*>(this)->session());
    if (!s) return 0;
    const std::uint64_t n = s->completed();
    return n > 0x7fffffffu ? 0x7fffffff : static_cast<std::int32_t>(n);
}

std::unique_ptr<IoSession> CModbusWriterCtrl::makeSession() {
    return std::make_unique<ModbusSession>(ModbusSession::Role::Writer, sessionSettings());
}

bool CModbusWriterCtrl::send(const Samples& samples, std::string& error) {
    // A copy, because the count comes from the samples and not from the settings: an array of 10
    // numbers is checked and encoded with count 10, and settings_ stays as it was.
    ModbusLayout layout = settings_.layout;
    layout.count = static_cast<std::int32_t>(samples.values.size());
    if (std::string problem = layout.problem(); !problem.empty()) {
        error = problem;
        return false;
    }
    ModbusWrite request;
    const bool ok = isBitTable(layout.table)
                        ? encodeBits(samples.values, request.bits, error)
                        : encodeRegisters(samples.values, layout, request.registers, error);
    if (!ok) return false;
    // Must come before session(), whose result is used here without a null check.
    connect();
    static_cast<ModbusSession*>(session())->write(std::move(request));
    return true;
}

// Failures go to the caller as automation errors: message 219 for a value that cannot be read, the
// text from send for one that cannot be encoded.
void CModbusWriterCtrl::write(const Variant& value) {
    const std::optional<Samples> samples = readSamples(value, kMaxModbusValues);
    if (!samples) throwError(CTL_E_INVALIDPROPERTYVALUE, 219);
    std::string error;
    if (!send(*samples, error)) throw AutomationError(CTL_E_INVALIDPROPERTYVALUE, error);
}

void CModbusWriterCtrl::runWork() {
    if (!pending_) return;
    std::string error;
    if (!send(*pending_, error)) failRun("Value not written: " + error);
    // A value is sent once: setting Value to 5 and running twice queues one request, because the
    // second run finds nothing pending.
    pending_.reset();
}

void CModbusWriterCtrl::exchangeProperties(persist::PropertyExchange& px) {
    StoredConnection connection = exchangeConnection(px);
    std::int32_t queue = queueSize();
    px.exchangeLong("QueueSize", queue, 1024);
    if (px.isSaving()) return;
    // Checked before takeConnection, so a queue size out of range throws while the block still has
    // all its old settings.
    if (queue < kMinQueueSize || queue > kMaxQueueSize)
        throw persist::PersistError("stored Modbus writer settings out of range");
    takeConnection(std::move(connection));
    setQueueSize(queue);
}

} // namespace korvex::io
