/*
 * Publishes the poller block's properties and methods and carries readings from a polling session
 * to the block's output. Property setters change settings_ or delivery_; makeSession() gives the
 * settings to a new ModbusSession, whose worker fills a queue in the background. On a run,
 * runWork() takes from that queue into output_ and notes in produced_ whether it got a reading;
 * fireDataOutputs() picks its event from that flag, so it has to come after runWork().
 * exchangeProperties() saves and loads the same settings and checks loaded ranges before it stores
 * them.
 */
#include "io/modbus_poller_ctrl.h"

#include "core/control/member_rows.h"
#include "core/persist/persist_error.h"
#include "core/persist/property_exchange.h"
#include "io/io_pictures.h"

namespace korvex::io {

using namespace automation;
using C = CModbusPollerCtrl;

namespace {

// setInterval() and exchangeProperties() share these bounds, so a loaded interval is held to the
// same range as one that is set.
constexpr std::int32_t kMinInterval = 1;
constexpr std::int32_t kMaxInterval = 3600000;

// Narrows a 64-bit counter to a Long property: 2147483647 passes unchanged, and from 2147483648 up
// the result stays at 2147483647 instead of wrapping to a negative number.
std::int32_t clampCount(std::uint64_t n) {
    return n > 0x7fffffffu ? 0x7fffffff : static_cast<std::int32_t>(n);
}

} // namespace

const control::ControlClass& CModbusPollerCtrl::pollerClass() {
    static const control::ControlClass info = control::blockClass("ModbusPoller", 242);
    return info;
}

const InterfaceInfo& CModbusPollerCtrl::pollerInterface() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const InterfaceInfo info = [] {
        MemberTable<C> table("_DModbusPoller", "Dispatch interface for ModbusPoller Control");
        addConnectionRows(table);
        table
            .property(kDispCount, "Count", types::kLong, &C::count, &C::setCount,
                      "Values to read, 1 to 2000 (a 32-bit value takes two registers)")
            .property(kDispInterval, "Interval", types::kLong, &C::interval, &C::setInterval,
                      "Milliseconds between polls, 1 to 3600000")
            .property(kDispDelivery, "Delivery", types::kShort, &C::delivery, &C::setDelivery,
                      "What a run takes: one of the enumerated types in IO_DELIVERY")
            .property(kDispQueueSize, "QueueSize", types::kLong, &C::queueSize, &C::setQueueSize,
                      "Readings kept for the runs; when full the oldest is dropped")
            .members(control::rows::blockProtocol(kDispControlIn))
            .getter(kDispValueOut, "ValueOut", types::kVariant, &C::valueOut,
                    "The last reading: a number (Count 1) or an array")
            .getter(21, "State", types::kShort, &C::state,
                    "Link state: one of the enumerated types in IO_LINK_STATE")
            .getter(22, "StateText", types::kBstr, &C::stateText,
                    "Link state and reason: \"reconnecting: Connection refused\"")
            .getter(23, "Connected", types::kBool, &C::connected, "True while connected")
            .getter(24, "Polls", types::kLong, &C::polls, "Polls the server answered")
            .getter(25, "Dropped", types::kLong, &C::dropped,
                    "Readings dropped because the queue was full")
            .getter(26, "Skipped", types::kLong, &C::skipped,
                    "Readings passed over by Latest delivery")
            .method(27, "Connect", types::kVoid, {}, &C::connect,
                    "Starts the connection now (a run does so when needed)")
            .method(28, "Disconnect", types::kVoid, {}, &C::disconnect,
                    "Closes the connection and stops the worker")
            .members(control::rows::blockQuery(29))
            .method(control::DISPID_ABOUTBOX, "AboutBox", types::kVoid, {}, &C::aboutBox);
        return table.build();
    }();
    return info;
}

const EventInterfaceInfo& CModbusPollerCtrl::pollerEvents() {
    static const EventInterfaceInfo info =
        ioEventTable("_DModbusPollerEvents", "Event interface for ModbusPoller Control");
    return info;
}

const InterfaceInfo& CModbusPollerCtrl::interfaceInfo() const {
    return pollerInterface();
}
const EventInterfaceInfo& CModbusPollerCtrl::eventInfo() const {
    return pollerEvents();
}

CModbusPollerCtrl::CModbusPollerCtrl()
    : ModbusBlockControl(pollerClass(), ioLayout(kDispControlIn, {}), modbusPollerPicture(),
                         false) {}

// Edits a copy, since whether a count fits depends on the rest of the layout: from address 65530,
// six 16-bit values end at 65535, but six 32-bit ones would need registers up to 65541.
void CModbusPollerCtrl::setCount(std::int32_t count) {
    ModbusLayout layout = settings_.layout;
    layout.count = count;
    setLayout(layout, kDispCount);
}

// A session holds its own copy of the settings, so a worker that is already running keeps its old
// interval.
void CModbusPollerCtrl::setInterval(std::int32_t ms) {
    if (acceptSetting(ms >= kMinInterval && ms <= kMaxInterval,
                      "Interval must be between 1 and 3600000 milliseconds."))
        settings_.intervalMs = ms;
    settingStored(kDispInterval, true);
}

// runWork() reads delivery_ on each run and the worker does not use it, so a new value needs no
// new session.
void CModbusPollerCtrl::setDelivery(std::int16_t delivery) {
    if (acceptSetting(validDelivery(delivery), "Delivery must be 0 (latest), 1 (each) or 2 (all)."))
        delivery_ = static_cast<Delivery>(delivery);
    settingStored(kDispDelivery, false);
}

// The unchecked cast relies on makeSession() building a ModbusSession. The result can be null,
// which callers test for; the const_cast lets const getters reach session().
ModbusSession* CModbusPollerCtrl::modbus() const {
    return static_cast<ModbusSession*>(const_cast<CModbusPollerCtrl*>(this)->session());
}

std::int32_t CModbusPollerCtrl::polls() const {
    const ModbusSession* s = modbus();
    return s ? clampCount(s->completed()) : 0;
}

std::int32_t CModbusPollerCtrl::skipped() const {
    return clampCount(skipped_);
}

std::unique_ptr<IoSession> CModbusPollerCtrl::makeSession() {
    return std::make_unique<ModbusSession>(ModbusSession::Role::Poller, sessionSettings());
}

void CModbusPollerCtrl::runWork() {
    // Cleared first so that both early returns report no new data. output_ is left alone there, so
    // ValueOut keeps the last reading.
    produced_ = false;
    ModbusSession* s = modbus();
    if (!s) return;
    std::optional<ModbusReading> reading = takeDelivery(s->readings(), delivery_, skipped_);
    if (!reading) return;
    output_ = reading->samples.toVariant();
    produced_ = true;
}

void CModbusPollerCtrl::fireDataOutputs() {
    if (produced_)
        fire(IoEvents::kDataReady, kDataGroup);
    else
        fireValidateGroup(kDataGroup);
}

void CModbusPollerCtrl::exchangeProperties(persist::PropertyExchange& px) {
    StoredConnection connection = exchangeConnection(px);
    std::int16_t delivery = static_cast<std::int16_t>(delivery_);
    std::int32_t queue = queueSize();
    px.exchangeLong("Count", connection.settings.layout.count, 1);
    px.exchangeLong("Interval", connection.settings.intervalMs, 100);
    px.exchangeShort("Delivery", delivery, 0);
    px.exchangeLong("QueueSize", queue, 1024);
    if (px.isSaving()) return;
    const std::int32_t interval = connection.settings.intervalMs;
    // Checked before the assignments below, so a throw leaves the block's delivery and queue size
    // as they were.
    if (!validDelivery(delivery) || queue < kMinQueueSize || queue > kMaxQueueSize ||
        interval < kMinInterval || interval > kMaxInterval)
        throw persist::PersistError("stored Modbus poller settings out of range");
    takeConnection(std::move(connection));
    delivery_ = static_cast<Delivery>(delivery);
    setQueueSize(queue);
}

} // namespace korvex::io
