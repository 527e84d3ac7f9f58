#pragma once
// An MQTT client on its own worker thread (libmosquitto, driven by the worker through the
// library's external-loop calls so that the worker also wakes for data to publish). The
// connection is made and remade off the runner's thread: after the broker goes away the worker
// tries again after 0.25 s, doubling to 8 s; a refusal (bad credentials, client id) is retried
// at the longest pause. Incoming messages are decoded on the worker and queued; outgoing ones
// are queued by the block and published by the worker.

#include "io/io_session.h"
#include "io/mqtt_settings.h"
#include "io/sample_values.h"
#include "io/worker_thread.h"

#include <atomic>
#include <memory>
#include <string>

struct mosquitto;
struct mosquitto_message;

namespace korvex::io {

struct MqttMessage {
    Samples samples;
    std::string topic;
};

class MqttSession final : public IoSession {
public:
    enum class Role { Subscriber, Publisher };

    MqttSession(Role role, MqttSettings settings);
    // Publishes what is still queued (for up to half a second while connected), disconnects and
    // joins the worker.
    ~MqttSession() override;

    // Subscriber: the decoded messages, oldest first.
    BoundedQueue<MqttMessage>& incoming() { return incoming_; }
    // Publisher: queues one payload and wakes the worker.
    void publish(std::string payload);

    std::uint64_t dropped() const override;
    std::uint64_t received() const { return received_.load(); }
    std::uint64_t sent() const { return sent_.load(); }

private:
    struct Client;
    void run();
    void onMessage(const mosquitto_message& message);

    Role role_;
    MqttSettings settings_;
    BoundedQueue<MqttMessage> incoming_;
    BoundedQueue<std::string> outgoing_;
    std::atomic<std::uint64_t> received_{0};
    std::atomic<std::uint64_t> sent_{0};
    int wakeFd_ = -1;
    WorkerThread worker_;
};

} // namespace korvex::io
