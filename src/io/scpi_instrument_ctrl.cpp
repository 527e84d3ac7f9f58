/*
 * Puts an SCPI instrument behind a block's properties, runs and events. The setters check values
 * and keep them in settings_ and delivery_; makeSession() hands a copy of settings_ with the queue
 * size to a ScpiSession, whose worker does the network traffic. A run goes through runWork(),
 * which asks for a query if Interval is 0 and moves what has been queued into output_.
 * fireDataOutputs() then reads the produced_ flag that runWork() left. exchangeProperties() saves
 * and loads the same settings under the same limits as the setters.
 */
#include "io/scpi_instrument_ctrl.h"

#include "core/automation/member_table.h"
#include "core/control/member_rows.h"
#include "core/persist/persist_error.h"
#include "core/persist/property_exchange.h"
#include "io/io_pictures.h"

namespace korvex::io {

using namespace automation;
using C = CScpiInstrumentCtrl;

namespace {

// These limits are used by the setters and by validSettings(), and are written out again in the
// property descriptions and error texts; change them together.
constexpr std::int32_t kMinTimeout = 10;
constexpr std::int32_t kMaxTimeout = 60000;
constexpr std::int32_t kMaxInterval = 3600000;
constexpr std::int32_t kMinAnswerSize = 64;
// 64 MiB, the 67108864 of the texts below.
constexpr std::int32_t kMaxAnswerSize = 1 << 26;

// Checks only the form; whether the name resolves shows when the session connects. The cast
// matters where char is signed: bytes from 0x80 up would be negative, compare below ' ' and be
// refused.
bool plainHostName(const std::string& host) {
    if (host.empty() || host.size() > 255) return false;
    for (char c : host)
        if (static_cast<unsigned char>(c) <= ' ' || c == '/' || c == '\\') return false;
    return true;
}

// The counters are 64-bit but the properties are 32-bit; past 2147483647 the value stays there
// instead of turning negative.
std::int32_t clampCount(std::uint64_t n) {
    return n > 0x7fffffffu ? 0x7fffffff : static_cast<std::int32_t>(n);
}

// The setters' limits again, for settings that come from a store. Binary type, byte order,
// delivery and queue size are not covered; exchangeProperties() checks those on the raw numbers.
bool validSettings(const ScpiSettings& s) {
    return plainHostName(s.host) && s.port >= 1 && s.port <= 65535 && validScpiCommand(s.query) &&
           s.intervalMs >= 0 && s.intervalMs <= kMaxInterval && s.timeoutMs >= kMinTimeout &&
           s.timeoutMs <= kMaxTimeout && s.maxAnswerSize >= kMinAnswerSize &&
           s.maxAnswerSize <= kMaxAnswerSize;
}

} // namespace

// Built on the first call and shared by all instances. 244 is also given as the userTypeNameId in
// the class registration.
const control::ControlClass& CScpiInstrumentCtrl::instrumentClass() {
    static const control::ControlClass info = control::blockClass("ScpiInstrument", 244);
    return info;
}

// Static so that registerTypes() can describe the interface without an instance. The table is
// built once, on the first call. Clients may hold on to the dispatch ids, so an existing member
// should keep its number.
const InterfaceInfo& CScpiInstrumentCtrl::instrumentInterface() {
    static const InterfaceInfo info = [] {
        MemberTable<C> table("_DScpiInstrument", "Dispatch interface for ScpiInstrument Control");
        // Rows such as State, Dropped and QueueSize bind to functions inherited from the base,
        // since this class declares none of them.
        table
            .property(kDispHost, "Host", types::kBstr, &C::host, &C::setHost,
                      "Host name or address of the instrument")
            .property(kDispPort, "Port", types::kLong, &C::port, &C::setPort,
                      "TCP port of the instrument's SCPI socket, 1 to 65535 (5025)")
            .property(kDispQuery, "Query", types::kBstr, &C::query, &C::setQuery,
                      "The query sent for each reading: \"MEAS:VOLT:DC?\", \":WAV:DATA?\"")
            .property(kDispInterval, "Interval", types::kLong, &C::interval, &C::setInterval,
                      "Milliseconds between queries, 1 to 3600000; 0 queries once each run")
            .property(kDispTimeout, "Timeout", types::kLong, &C::timeout, &C::setTimeout,
                      "Milliseconds to wait for a connection or an answer, 10 to 60000")
            .property(kDispBinaryType, "BinaryType", types::kShort, &C::binaryType,
                      &C::setBinaryType,
                      "Elements of a binary block: one of the enumerated types in "
                      "SCPI_BINARY_TYPE")
            .property(kDispByteOrder, "ByteOrder", types::kShort, &C::byteOrder, &C::setByteOrder,
                      "Byte order of a binary block's elements: one of the enumerated types in "
                      "SCPI_BYTE_ORDER")
            .property(kDispMaxAnswerSize, "MaxAnswerSize", types::kLong, &C::maxAnswerSize,
                      &C::setMaxAnswerSize,
                      "Longest answer taken, in bytes, 64 to 67108864; longer ones are refused")
            .property(kDispDelivery, "Delivery", types::kShort, &C::delivery, &C::setDelivery,
                      "What a run takes: one of the enumerated types in IO_DELIVERY")
            .property(kDispQueueSize, "QueueSize", types::kLong, &C::queueSize, &C::setQueueSize,
                      "Answers kept for the runs; when full the oldest is dropped")
            .members(control::rows::blockProtocol(kDispControlIn))
            .getter(kDispValueOut, "ValueOut", types::kVariant, &C::valueOut,
                    "The last answer: a number or an array")
            .getter(21, "State", types::kShort, &C::state,
                    "Link state: one of the enumerated types in IO_LINK_STATE")
            .getter(22, "StateText", types::kBstr, &C::stateText,
                    "Link state and reason: \"reconnecting: Connection refused\"")
            .getter(23, "Connected", types::kBool, &C::connected, "True while connected")
            .getter(24, "Identity", types::kBstr, &C::identity,
                    "The instrument's answer to *IDN? on connect")
            .getter(25, "Answers", types::kLong, &C::answers,
                    "Queries the instrument answered with numbers")
            .getter(26, "Dropped", types::kLong, &C::dropped,
                    "Answers dropped because the queue was full")
            .getter(27, "Skipped", types::kLong, &C::skipped,
                    "Answers passed over by Latest delivery")
            .method(28, "Connect", types::kVoid, {}, &C::connect,
                    "Starts the connection now (a run does so when needed)")
            .method(29, "Disconnect", types::kVoid, {}, &C::disconnect,
                    "Closes the connection and stops the worker")
            .members(control::rows::blockQuery(30))
            .method(control::DISPID_ABOUTBOX, "AboutBox", types::kVoid, {}, &C::aboutBox);
        return table.build();
    }();
    return info;
}

const EventInterfaceInfo& CScpiInstrumentCtrl::instrumentEvents() {
    static const EventInterfaceInfo info =
        ioEventTable("_DScpiInstrumentEvents", "Event interface for ScpiInstrument Control");
    return info;
}

const InterfaceInfo& CScpiInstrumentCtrl::interfaceInfo() const {
    return instrumentInterface();
}
const EventInterfaceInfo& CScpiInstrumentCtrl::eventInfo() const {
    return instrumentEvents();
}

// No session can be made at this point: a virtual call during base construction does not reach
// this class's makeSession().
CScpiInstrumentCtrl::CScpiInstrumentCtrl()
    : IoBlockControl(instrumentClass(), ioLayout(kDispControlIn, {}), scpiInstrumentPicture()) {}

// The pattern of all the setters here: the value is stored only if acceptSetting() returns true,
// and settingStored() is then told which property it was. The flag is true for what a session
// copies when it is made, and false for Delivery, which each run reads from the control.
void CScpiInstrumentCtrl::setHost(const std::string& host) {
    if (acceptSetting(
            plainHostName(host),
            "Host must be a host name or address of 1 to 255 characters, without blanks."))
        settings_.host = host;
    settingStored(kDispHost, true);
}

void CScpiInstrumentCtrl::setPort(std::int32_t port) {
    if (acceptSetting(port >= 1 && port <= 65535, "Port must be between 1 and 65535."))
        settings_.port = port;
    settingStored(kDispPort, true);
}

// The 1000 characters do not include the line end, which the session adds when it sends.
void CScpiInstrumentCtrl::setQuery(const std::string& query) {
    if (acceptSetting(validScpiCommand(query),
                      "Query must be 1 to 1000 printable ASCII characters, without line ends."))
        settings_.query = query;
    settingStored(kDispQuery, true);
}

// 0 leaves the pace to runWork(), which triggers a query on each run; with any other value the
// worker keeps the time itself.
void CScpiInstrumentCtrl::setInterval(std::int32_t ms) {
    if (acceptSetting(ms >= 0 && ms <= kMaxInterval,
                      "Interval must be 0 (each run) or between 1 and 3600000 milliseconds."))
        settings_.intervalMs = ms;
    settingStored(kDispInterval, true);
}

// One value limits connecting, sending and waiting for an answer, each on its own, so a query can
// take longer than this in all.
void CScpiInstrumentCtrl::setTimeout(std::int32_t ms) {
    if (acceptSetting(ms >= kMinTimeout && ms <= kMaxTimeout,
                      "Timeout must be between 10 and 60000 milliseconds."))
        settings_.timeoutMs = ms;
    settingStored(kDispTimeout, true);
}

// The cast comes after the range check, so the enum only takes values that the decoder has a case
// for.
void CScpiInstrumentCtrl::setBinaryType(std::int16_t type) {
    if (acceptSetting(validScpiBinaryType(type),
                      "BinaryType must be 0 (float32), 1 (float64), 2 (int8), 3 (uint8), "
                      "4 (int16), 5 (uint16) or 6 (int32)."))
        settings_.format.binaryType = static_cast<ScpiBinaryType>(type);
    settingStored(kDispBinaryType, true);
}

// Makes no difference to Int8 and UInt8 blocks, whose elements are a single byte.
void CScpiInstrumentCtrl::setByteOrder(std::int16_t order) {
    if (acceptSetting(validScpiByteOrder(order),
                      "ByteOrder must be 0 (little-endian) or 1 (big-endian)."))
        settings_.format.byteOrder = static_cast<ScpiByteOrder>(order);
    settingStored(kDispByteOrder, true);
}

// A block's header counts as part of the answer: at 64, Float32 data can be 60 bytes, or 15
// values, after the 4 characters "#260".
void CScpiInstrumentCtrl::setMaxAnswerSize(std::int32_t bytes) {
    if (acceptSetting(bytes >= kMinAnswerSize && bytes <= kMaxAnswerSize,
                      "MaxAnswerSize must be between 64 and 67108864 bytes."))
        settings_.maxAnswerSize = bytes;
    settingStored(kDispMaxAnswerSize, true);
}

// The flag is false because the session has no part in the delivery mode; the next run uses the
// new value.
void CScpiInstrumentCtrl::setDelivery(std::int16_t delivery) {
    if (acceptSetting(validDelivery(delivery), "Delivery must be 0 (latest), 1 (each) or 2 (all)."))
        delivery_ = static_cast<Delivery>(delivery);
    settingStored(kDispDelivery, false);
}

// The downcast relies on makeSession() creating a ScpiSession and nothing else. The const_cast
// lets const getters call the non-const session(). The result may be null, so callers test it.
ScpiSession* CScpiInstrumentCtrl::scpi() const {
    return static_cast<ScpiSession*>(const_cast<CScpiInstrumentCtrl*>(this)->session());
}

std::string CScpiInstrumentCtrl::identity() const {
    const ScpiSession* s = scpi();
    return s ? s->identity() : std::string();
}

// Counted by the session, so the number belongs to the current one and is 0 without one.
std::int32_t CScpiInstrumentCtrl::answers() const {
    const ScpiSession* s = scpi();
    return s ? clampCount(s->completed()) : 0;
}

// Counted in the control, so it can be read without a session.
std::int32_t CScpiInstrumentCtrl::skipped() const {
    return clampCount(skipped_);
}

// The queue size is kept by the base class, not in settings_, so it is filled in here.
ScpiSettings CScpiInstrumentCtrl::sessionSettings() const {
    ScpiSettings s = settings_;
    s.queueSize = static_cast<std::size_t>(queueSize());
    return s;
}

// The ScpiSession constructor starts the worker, so connecting begins here. It works on a copy: a
// later change to settings_ does not reach a session that already exists.
std::unique_ptr<IoSession> CScpiInstrumentCtrl::makeSession() {
    return std::make_unique<ScpiSession>(sessionSettings());
}

void CScpiInstrumentCtrl::runWork() {
    // Cleared first, so both early returns below count as a run with nothing new.
    produced_ = false;
    ScpiSession* s = scpi();
    if (!s) return;
    // The query of this run; its answer reaches a later run.
    if (settings_.intervalMs == 0) s->trigger();
    // An empty result means there is nothing to deliver; output_ then keeps its last value, and
    // ValueOut goes on showing it.
    std::optional<ScpiReading> reading = takeDelivery(s->readings(), delivery_, skipped_);
    if (!reading) return;
    output_ = reading->samples.toVariant();
    produced_ = true;
}

// Relies on runWork() having set produced_ for the same run.
void CScpiInstrumentCtrl::fireDataOutputs() {
    if (produced_)
        fire(IoEvents::kDataReady, kDataGroup);
    else
        fireValidateGroup(kDataGroup);
}

// One function for both directions: the locals start with the current values, which saving writes
// out and loading replaces. The enums travel as 16-bit numbers, so a stored value is checked
// before it becomes an enum. The property names are the stored keys; after a rename, values in
// existing stores would no longer be found.
void CScpiInstrumentCtrl::exchangeProperties(persist::PropertyExchange& px) {
    ScpiSettings s = settings_;
    std::int16_t type = static_cast<std::int16_t>(s.format.binaryType);
    std::int16_t order = static_cast<std::int16_t>(s.format.byteOrder);
    std::int16_t delivery = static_cast<std::int16_t>(delivery_);
    std::int32_t queue = queueSize();
    px.exchangeString("Host", s.host, "127.0.0.1");
    px.exchangeLong("Port", s.port, 5025);
    px.exchangeString("Query", s.query, "MEAS:VOLT:DC?");
    px.exchangeLong("Interval", s.intervalMs, 0);
    px.exchangeLong("Timeout", s.timeoutMs, 2000);
    px.exchangeShort("BinaryType", type, 0);
    px.exchangeShort("ByteOrder", order, 0);
    px.exchangeLong("MaxAnswerSize", s.maxAnswerSize, 1 << 20);
    px.exchangeShort("Delivery", delivery, 0);
    px.exchangeLong("QueueSize", queue, 1024);
    // Saving ends here, with the members untouched.
    if (px.isSaving()) return;
    // Checked whole before anything is taken, so a refused store leaves nothing half loaded.
    if (!validSettings(s) || !validScpiBinaryType(type) || !validScpiByteOrder(order) ||
        !validDelivery(delivery) || queue < kMinQueueSize || queue > kMaxQueueSize)
        throw persist::PersistError("stored SCPI instrument settings out of range");
    // Both casts are reached only by numbers that passed the check above.
    s.format.binaryType = static_cast<ScpiBinaryType>(type);
    s.format.byteOrder = static_cast<ScpiByteOrder>(order);
    settings_ = std::move(s);
    delivery_ = static_cast<Delivery>(delivery);
    setQueueSize(queue);
}

} // namespace korvex::io
