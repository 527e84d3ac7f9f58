/*
 * Ties the host's view of the block to an MqttSession that receives on its own thread. makeSession
 * builds the session, runWork takes decoded messages from its queue into output_ and lastTopic_,
 * and fireDataOutputs reads produced_ to choose the event, so it relies on runWork having gone
 * first. The getters hand out what the last successful take left behind. exchangeProperties saves
 * the settings, or loads them and checks ranges before it stores them.
 */
#include "io/mqtt_subscriber_ctrl.h"

#include "core/control/member_rows.h"
#include "core/persist/persist_error.h"
#include "core/persist/property_exchange.h"
#include "io/io_pictures.h"
#include "io/mqtt_session.h"

namespace korvex::io {

using namespace automation;
using C = CMqttSubscriberCtrl;

namespace {

// The session counts in 64 bits but the properties are 32-bit signed. A count of 3000000000 reads
// as 2147483647 and stays there, where a plain cast would turn negative.
std::int32_t clampCount(std::uint64_t n) {
    return n > 0x7fffffffu ? 0x7fffffff : static_cast<std::int32_t>(n);
}

} // namespace

const control::ControlClass& CMqttSubscriberCtrl::subscriberClass() {
    static const control::ControlClass info = control::blockClass("MqttSubscriber", 240);
    return info;
}

const InterfaceInfo& CMqttSubscriberCtrl::subscriberInterface() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const InterfaceInfo info = [] {
        MemberTable<C> table("_DMqttSubscriber", "Dispatch interface for MqttSubscriber Control");
        addConnectionRows(table);
        table
            .property(kDispDelivery, "Delivery", types::kShort, &C::delivery, &C::setDelivery,
                      "What a run takes: one of the enumerated types in IO_DELIVERY")
            .property(kDispQueueSize, "QueueSize", types::kLong, &C::queueSize, &C::setQueueSize,
                      "Messages kept for the runs; when full the oldest is dropped")
            .members(control::rows::blockProtocol(kDispControlIn))
            .getter(kDispValueOut, "ValueOut", types::kVariant, &C::valueOut,
                    "The last message: a number or an array")
            .getter(22, "LastTopic", types::kBstr, &C::lastTopic, "The topic of the last message")
            .getter(23, "State", types::kShort, &C::state,
                    "Link state: one of the enumerated types in IO_LINK_STATE")
            .getter(24, "StateText", types::kBstr, &C::stateText,
                    "Link state and reason: \"reconnecting: Connection refused\"")
            .getter(25, "Connected", types::kBool, &C::connected, "True while connected")
            .getter(26, "Received", types::kLong, &C::received, "Messages received and decoded")
            .getter(27, "Dropped", types::kLong, &C::dropped,
                    "Messages dropped because the queue was full")
            .getter(28, "Skipped", types::kLong, &C::skipped,
                    "Messages passed over by Latest delivery")
            .method(29, "Connect", types::kVoid, {}, &C::connect,
                    "Starts the connection now (a run does so when needed)")
            .method(30, "Disconnect", types::kVoid, {}, &C::disconnect,
                    "Closes the connection and stops the worker")
            .members(control::rows::blockQuery(31))
            .method(control::DISPID_ABOUTBOX, "AboutBox", types::kVoid, {}, &C::aboutBox);
        return table.build();
    }();
    return info;
}

const EventInterfaceInfo& CMqttSubscriberCtrl::subscriberEvents() {
    static const EventInterfaceInfo info =
        ioEventTable("_DMqttSubscriberEvents", "Event interface for MqttSubscriber Control");
    return info;
}

const InterfaceInfo& CMqttSubscriberCtrl::interfaceInfo() const {
    return subscriberInterface();
}
const EventInterfaceInfo& CMqttSubscriberCtrl::eventInfo() const {
    return subscriberEvents();
}

CMqttSubscriberCtrl::CMqttSubscriberCtrl()
    : MqttBlockControl(subscriberClass(), ioLayout(kDispControlIn, {}), mqttSubscriberPicture(),
                       true) {}

void CMqttSubscriberCtrl::setDelivery(std::int16_t delivery) {
    // A refused value leaves delivery_ as it was. The cast to Delivery comes only after
    // validDelivery, so the enum holds no unknown mode.
    if (acceptSetting(validDelivery(delivery), "Delivery must be 0 (latest), 1 (each) or 2 (all)."))
        delivery_ = static_cast<Delivery>(delivery);
    settingStored(kDispDelivery, false);
}

// The cast holds because makeSession builds nothing but an MqttSession. A null session stays null
// through it, so callers test the result.
MqttSession* CMqttSubscriberCtrl::mqtt() {
    return static_cast<MqttSession*>(session());
}

std::int32_t CMqttSubscriberCtrl::received() const {
    // mqtt() is not const; the cast only serves to read a counter. The count belongs to the
    // session, so it starts from 0 with each new one and reads 0 without one, while skipped_ lives
    // in the control.
    auto* s = const_cast<CMqttSubscriberCtrl*>(this)->mqtt();
    return s ? clampCount(s->received()) : 0;
}

std::int32_t CMqttSubscriberCtrl::skipped() const {
    return clampCount(skipped_);
}

std::unique_ptr<IoSession> CMqttSubscriberCtrl::makeSession() {
    return std::make_unique<MqttSession>(MqttSession::Role::Subscriber, sessionSettings());
}

void CMqttSubscriberCtrl::runWork() {
    // Cleared before the early returns, otherwise a run without a message would announce the
    // previous one again.
    produced_ = false;
    MqttSession* s = mqtt();
    if (!s) return;
    std::optional<MqttMessage> message = takeDelivery(s->incoming(), delivery_, skipped_);
    // With nothing taken, output_ and lastTopic_ keep the last message for the host to read.
    if (!message) return;
    output_ = message->samples.toVariant();
    lastTopic_ = std::move(message->topic);
    // Set last: if the conversion above throws, the run does not count as having produced data.
    produced_ = true;
}

void CMqttSubscriberCtrl::fireDataOutputs() {
    if (produced_)
        fire(IoEvents::kDataReady, kDataGroup);
    else
        fireValidateGroup(kDataGroup);
}

void CMqttSubscriberCtrl::exchangeProperties(persist::PropertyExchange& px) {
    StoredConnection connection = exchangeConnection(px);
    // Locals carry the current values out when saving and receive the stored ones when loading.
    std::int16_t delivery = static_cast<std::int16_t>(delivery_);
    std::int32_t queue = queueSize();
    px.exchangeShort("Delivery", delivery, 1);
    px.exchangeLong("QueueSize", queue, 1024);
    if (px.isSaving()) return;
    // Checked before takeConnection and the assignments below, so a bad stored value throws while
    // delivery_ and the queue size are still unchanged.
    if (!validDelivery(delivery) || queue < kMinQueueSize || queue > kMaxQueueSize)
        throw persist::PersistError("stored MQTT subscriber settings out of range");
    takeConnection(std::move(connection));
    delivery_ = static_cast<Delivery>(delivery);
    setQueueSize(queue);
}

} // namespace korvex::io
