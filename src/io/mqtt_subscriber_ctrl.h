#pragma once
// CMqttSubscriberCtrl: a source block that subscribes to a topic (wildcards allowed) on an MQTT
// broker. Its worker decodes each message (PayloadFormat) and queues it; each run takes what
// Delivery says (by default one message per run, oldest first), puts it in ValueOut, its topic
// in LastTopic, and fires DataReady(0); a run with nothing new fires ValidateGroup(0). The
// link's state is output group 1 (see IoBlockControl).

#include "io/io_delivery.h"
#include "io/mqtt_block.h"

namespace korvex::automation {
class TypeLibrary;
}

namespace korvex::io {

class MqttSession;

class CMqttSubscriberCtrl : public MqttBlockControl {
public:
    static constexpr automation::DispId kDispDelivery = 14;
    static constexpr automation::DispId kDispQueueSize = 15;
    static constexpr automation::DispId kDispControlIn = 16;
    static constexpr automation::DispId kDispValueOut = 21;

    static constexpr const char* kProgId = "KORVEX.MqttSubscriberCtrl";
    static const control::ControlClass& subscriberClass();

    CMqttSubscriberCtrl();

    const automation::InterfaceInfo& interfaceInfo() const override;
    const automation::EventInterfaceInfo& eventInfo() const override;
    static const automation::InterfaceInfo& subscriberInterface();
    static const automation::EventInterfaceInfo& subscriberEvents();
    static void registerTypes(automation::TypeLibrary& library);

    std::int16_t delivery() const { return static_cast<std::int16_t>(delivery_); }
    void setDelivery(std::int16_t delivery);

    // --- outputs ---
    automation::Variant valueOut() const { return output_; }
    const std::string& lastTopic() const { return lastTopic_; }
    // Messages the worker decoded and queued since the session started.
    std::int32_t received() const;
    // Messages a "Latest" run passed over.
    std::int32_t skipped() const;

protected:
    std::unique_ptr<IoSession> makeSession() override;
    void runWork() override;
    void fireDataOutputs() override;
    void exchangeProperties(persist::PropertyExchange& px) override;

private:
    MqttSession* mqtt();

    Delivery delivery_ = Delivery::Each;
    automation::Variant output_;
    std::string lastTopic_;
    std::uint64_t skipped_ = 0;
    bool produced_ = false;
};

} // namespace korvex::io
