#pragma once
// What an MQTT session needs to reach its broker and what it subscribes to or publishes.

#include "io/payload_format.h"

#include <cstdint>
#include <string>

namespace korvex::io {

struct MqttSettings {
    std::string broker = "127.0.0.1";
    std::int32_t port = 1883;
    std::string clientId; // empty: the library makes one (then the session is always clean)
    std::string user;
    std::string password;        // never logged or shown
    std::string caFile;          // TLS with this CA certificate file; empty: plain TCP
    std::int32_t keepAlive = 30; // seconds
    bool cleanSession = true;
    std::string topic;
    std::int16_t qos = 0;
    bool retain = false;
    PayloadFormat format = PayloadFormat::Json;
    std::size_t queueSize = 1024;
};

// Reasons a topic is refused (empty when it is usable): a subscription may hold + and #
// wildcards, a publication may not.
std::string mqttTopicProblem(const std::string& topic, bool subscription);

} // namespace korvex::io
