/*
 * Encodes a number or array as an MQTT payload and queues it on the block's session. A wired input
 * is parsed by setValue into pending_ and sent by runWork, while publish sends its argument
 * straight away without touching pending_. Both end in send, which encodes first, then connects,
 * then queues, so a bad value starts no connection. The network work is done by the session's own
 * thread.
 */
#include "io/mqtt_publisher_ctrl.h"

#include "core/automation/error.h"
#include "core/control/member_rows.h"
#include "core/persist/persist_error.h"
#include "core/persist/property_exchange.h"
#include "io/io_pictures.h"
#include "io/mqtt_session.h"
#include "resources/string_table.h"

namespace korvex::io {

using namespace automation;
using C = CMqttPublisherCtrl;

// A function-local static is set up on first use, so the constructor can call this whatever the
// order of static initialization.
const control::ControlClass& CMqttPublisherCtrl::publisherClass() {
    static const control::ControlClass info = control::blockClass("MqttPublisher", 241);
    return info;
}

// Built once and shared by all instances. The ids have to leave room for the shared rows: protocol
// rows start at 16 and Value is 21, so they have 16 to 20, and the query rows from 29 must end
// before Publish at 31.
const InterfaceInfo& CMqttPublisherCtrl::publisherInterface() {
    static const InterfaceInfo info = [] {
        MemberTable<C> table("_DMqttPublisher", "Dispatch interface for MqttPublisher Control");
        addConnectionRows(table);
        table
            .property(kDispRetain, "Retain", types::kBool, &C::retain, &C::setRetain,
                      "The broker keeps the last message for new subscribers")
            .property(kDispQueueSize, "QueueSize", types::kLong, &C::queueSize, &C::setQueueSize,
                      "Messages kept until published; when full the oldest is dropped")
            .members(control::rows::blockProtocol(kDispControlIn))
            .property(kDispValue, "Value", types::kVariant, &C::value, &C::setValue,
                      "The number or array to publish")
            .getter(22, "State", types::kShort, &C::state,
                    "Link state: one of the enumerated types in IO_LINK_STATE")
            .getter(23, "StateText", types::kBstr, &C::stateText,
                    "Link state and reason: \"reconnecting: Connection refused\"")
            .getter(24, "Connected", types::kBool, &C::connected, "True while connected")
            .getter(25, "Sent", types::kLong, &C::sent,
                    "Messages acknowledged by the broker (written, at QoS 0)")
            .getter(26, "Dropped", types::kLong, &C::dropped,
                    "Messages dropped because the queue was full")
            .method(27, "Connect", types::kVoid, {}, &C::connect,
                    "Starts the connection now (a run does so when needed)")
            .method(28, "Disconnect", types::kVoid, {}, &C::disconnect,
                    "Closes the connection and stops the worker")
            .members(control::rows::blockQuery(29))
            .method(31, "Publish", types::kVoid, {{"varValue", types::kVariant}}, &C::publish,
                    "Queues a number or an array for publishing")
            .method(control::DISPID_ABOUTBOX, "AboutBox", types::kVoid, {}, &C::aboutBox);
        return table.build();
    }();
    return info;
}

const EventInterfaceInfo& CMqttPublisherCtrl::publisherEvents() {
    static const EventInterfaceInfo info =
        ioEventTable("_DMqttPublisherEvents", "Event interface for MqttPublisher Control");
    return info;
}

const InterfaceInfo& CMqttPublisherCtrl::interfaceInfo() const {
    return publisherInterface();
}
const EventInterfaceInfo& CMqttPublisherCtrl::eventInfo() const {
    return publisherEvents();
}

CMqttPublisherCtrl::CMqttPublisherCtrl()
    : MqttBlockControl(publisherClass(), ioLayout(kDispControlIn, {kDispValue}),
                       mqttPublisherPicture(), false) {}

void CMqttPublisherCtrl::setRetain(bool retain) {
    // Kept in the shared settings_, so sessionSettings carries it to the session without extra
    // code.
    settings_.retain = retain;
    settingStored(kDispRetain, true);
}

// A refused value leaves value_ alone, so Value keeps reading as the last accepted one, but it
// does clear what an earlier call left pending.
void CMqttPublisherCtrl::setValue(const Variant& value) {
    std::optional<Samples> samples = readSamples(value);
    if (!samples) {
        // Message 219; wired, the next run publishes nothing.
        report(219);
        pending_.reset();
    } else {
        value_ = value;
        pending_ = std::move(samples);
    }
    // Runs for refused values as well, and only after value_ and pending_ have their final
    // contents.
    boundPropertyChanged(kDispValue);
    if (wiredMode()) inputWritten(kDispValue);
}

// The cast holds because makeSession creates nothing but an MqttSession. The result can be null,
// which sent() checks.
MqttSession* CMqttPublisherCtrl::mqtt() {
    return static_cast<MqttSession*>(session());
}

// The const_cast is there because mqtt() is not const. The 64-bit count is clamped at 2147483647,
// the largest value the 32-bit property can show.
std::int32_t CMqttPublisherCtrl::sent() const {
    auto* s = const_cast<CMqttPublisherCtrl*>(this)->mqtt();
    if (!s) return 0;
    const std::uint64_t n = s->sent();
    return n > 0x7fffffffu ? 0x7fffffff : static_cast<std::int32_t>(n);
}

std::unique_ptr<IoSession> CMqttPublisherCtrl::makeSession() {
    return std::make_unique<MqttSession>(MqttSession::Role::Publisher, sessionSettings());
}

bool CMqttPublisherCtrl::send(const Samples& samples, std::string& error) {
    std::string payload = encodePayload(samples, settings_.format, error);
    // The error text is the only sign of failure, so callers must pass an empty string; a leftover
    // text would make a good payload look refused.
    if (!error.empty()) return false;
    // Has to precede mqtt(), which is dereferenced without a check.
    connect();
    mqtt()->publish(std::move(payload));
    return true;
}

// Works without a diagram run, so both kinds of failure are thrown to the caller: message 219 when
// the value is not a number or array, the encoder's text otherwise.
void CMqttPublisherCtrl::publish(const Variant& value) {
    const std::optional<Samples> samples = readSamples(value);
    if (!samples) throwError(CTL_E_INVALIDPROPERTYVALUE, 219);
    std::string error;
    if (!send(*samples, error)) throw AutomationError(CTL_E_INVALIDPROPERTYVALUE, error);
}

void CMqttPublisherCtrl::runWork() {
    if (!pending_) return;
    std::string error;
    if (!send(*pending_, error)) failRun("Value not published: " + error);
    // Prevents repeats: after one setValue, the first run publishes and a second run returns at
    // the top.
    pending_.reset();
}

void CMqttPublisherCtrl::exchangeProperties(persist::PropertyExchange& px) {
    StoredConnection connection = exchangeConnection(px);
    std::int32_t queue = queueSize();
    // Goes into the connection copy, so Retain is installed by takeConnection together with the
    // rest. Saving and loading share the exchange calls; everything after the isSaving test is for
    // loading.
    px.exchangeBool("Retain", connection.settings.retain, false);
    px.exchangeLong("QueueSize", queue, 1024);
    if (px.isSaving()) return;
    // Must stay ahead of takeConnection: a bad queue size then throws before any stored setting
    // takes effect.
    if (queue < kMinQueueSize || queue > kMaxQueueSize)
        throw persist::PersistError("stored MQTT publisher settings out of range");
    takeConnection(std::move(connection));
    setQueueSize(queue);
}

} // namespace korvex::io
