#pragma once
// CMqttPublisherCtrl: a block that publishes its input on a topic of an MQTT broker. Each run
// encodes Value (PayloadFormat) and queues it for the worker, which publishes it with QoS and
// Retain once connected; until then, and while the broker is away, messages wait in the queue
// (QueueSize; when full the oldest is dropped and counted). Publish does the same outside a
// diagram. The link's state is output group 1 (see IoBlockControl).

#include "io/mqtt_block.h"

namespace korvex::automation {
class TypeLibrary;
}

namespace korvex::io {

class MqttSession;

class CMqttPublisherCtrl : public MqttBlockControl {
public:
    static constexpr automation::DispId kDispRetain = 14;
    static constexpr automation::DispId kDispQueueSize = 15;
    static constexpr automation::DispId kDispControlIn = 16;
    static constexpr automation::DispId kDispValue = 21;

    static constexpr const char* kProgId = "KORVEX.MqttPublisherCtrl";
    static const control::ControlClass& publisherClass();

    CMqttPublisherCtrl();

    const automation::InterfaceInfo& interfaceInfo() const override;
    const automation::EventInterfaceInfo& eventInfo() const override;
    static const automation::InterfaceInfo& publisherInterface();
    static const automation::EventInterfaceInfo& publisherEvents();
    static void registerTypes(automation::TypeLibrary& library);

    bool retain() const { return settings_.retain; }
    void setRetain(bool retain);

    // --- input ---
    automation::Variant value() const { return value_; }
    // A number or a one-dimensional numeric array; anything else is refused (message 219).
    void setValue(const automation::Variant& value);
    // Queues `value` for publishing now, wired or not.
    void publish(const automation::Variant& value);

    // Messages the broker acknowledged (QoS 1, 2) or that were written (QoS 0).
    std::int32_t sent() const;

protected:
    std::unique_ptr<IoSession> makeSession() override;
    void runWork() override;
    void fireDataOutputs() override {}
    void exchangeProperties(persist::PropertyExchange& px) override;

private:
    MqttSession* mqtt();
    // Encodes and queues; false (with the reason) when the value cannot be sent.
    bool send(const Samples& samples, std::string& error);

    automation::Variant value_;
    std::optional<Samples> pending_;
};

} // namespace korvex::io
