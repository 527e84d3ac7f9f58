#pragma once
// What the MQTT subscriber and publisher share: the broker connection's settings and their
// rules, their stored form, and the rows of their dispatch tables.
//
// The password is never read back (Password reads as an empty text), never logged and never
// stored unless StorePassword is true; PasswordVariable names an environment variable that
// holds it instead (read when a session starts), so a panel document can be shared without it.

#include "core/automation/member_table.h"
#include "io/io_block.h"
#include "io/mqtt_settings.h"

namespace korvex::io {

class MqttBlockControl : public IoBlockControl {
public:
    const std::string& broker() const { return settings_.broker; }
    void setBroker(const std::string& host);
    std::int32_t port() const { return settings_.port; }
    void setPort(std::int32_t port);
    const std::string& clientId() const { return settings_.clientId; }
    void setClientId(const std::string& id);
    const std::string& user() const { return settings_.user; }
    void setUser(const std::string& user);
    std::string password() const { return {}; }
    void setPassword(const std::string& password);
    bool storePassword() const { return storePassword_; }
    void setStorePassword(bool store);
    const std::string& passwordVariable() const { return passwordVariable_; }
    void setPasswordVariable(const std::string& name);
    const std::string& caFile() const { return settings_.caFile; }
    void setCaFile(const std::string& path);
    std::int32_t keepAlive() const { return settings_.keepAlive; }
    void setKeepAlive(std::int32_t seconds);
    bool cleanSession() const { return settings_.cleanSession; }
    void setCleanSession(bool clean);
    const std::string& topic() const { return settings_.topic; }
    void setTopic(const std::string& topic);
    std::int16_t qos() const { return settings_.qos; }
    void setQos(std::int16_t qos);
    std::int16_t payloadFormat() const { return static_cast<std::int16_t>(settings_.format); }
    void setPayloadFormat(std::int16_t format);

    // The settings a new session gets (the password resolved).
    MqttSettings sessionSettings() const;

    std::vector<PredefinedValue> predefinedValues(automation::DispId dispid) const override;
    std::string displayString(automation::DispId dispid) const override;

protected:
    // DISPIDs 1 ... 13 are the connection rows below; each block numbers its own from 14.
    static constexpr automation::DispId kDispBroker = 1;
    static constexpr automation::DispId kDispPort = 2;
    static constexpr automation::DispId kDispClientId = 3;
    static constexpr automation::DispId kDispUser = 4;
    static constexpr automation::DispId kDispPassword = 5;
    static constexpr automation::DispId kDispStorePassword = 6;
    static constexpr automation::DispId kDispPasswordVariable = 7;
    static constexpr automation::DispId kDispCAFile = 8;
    static constexpr automation::DispId kDispKeepAlive = 9;
    static constexpr automation::DispId kDispCleanSession = 10;
    static constexpr automation::DispId kDispTopic = 11;
    static constexpr automation::DispId kDispQoS = 12;
    static constexpr automation::DispId kDispPayloadFormat = 13;

    MqttBlockControl(const control::ControlClass& info, control::BlockLayout layout,
                     const gfx::Bitmap& picture, bool subscriber);

    template <class C> static void addConnectionRows(automation::MemberTable<C>& table);

    // The stored connection: exchanged first, taken only after the block checked its own
    // stored settings too, so a refused store leaves nothing half loaded.
    struct StoredConnection {
        MqttSettings settings;
        bool storePassword = false;
        std::string passwordVariable;
        bool valid = false;
    };
    StoredConnection exchangeConnection(persist::PropertyExchange& px);
    void takeConnection(StoredConnection stored);

    MqttSettings settings_;

private:
    bool subscriber_;
    bool storePassword_ = false;
    std::string passwordVariable_;
};

template <class C> void MqttBlockControl::addConnectionRows(automation::MemberTable<C>& table) {
    using namespace automation;
    table
        .property(kDispBroker, "Broker", types::kBstr, &C::broker, &C::setBroker,
                  "Host name or address of the MQTT broker")
        .property(kDispPort, "Port", types::kLong, &C::port, &C::setPort,
                  "TCP port of the broker, 1 to 65535 (1883; 8883 with TLS)")
        .property(kDispClientId, "ClientId", types::kBstr, &C::clientId, &C::setClientId,
                  "Client identifier; empty: the library makes one")
        .property(kDispUser, "User", types::kBstr, &C::user, &C::setUser,
                  "User name for the broker; empty: none")
        .property(kDispPassword, "Password", types::kBstr, &C::password, &C::setPassword,
                  "Password for the broker; never read back")
        .property(kDispStorePassword, "StorePassword", types::kBool, &C::storePassword,
                  &C::setStorePassword, "Store the password with the panel (in clear text)")
        .property(kDispPasswordVariable, "PasswordVariable", types::kBstr, &C::passwordVariable,
                  &C::setPasswordVariable,
                  "Environment variable that holds the password when Password is empty")
        .property(kDispCAFile, "CAFile", types::kBstr, &C::caFile, &C::setCaFile,
                  "CA certificate file (PEM): connect with TLS; empty: plain TCP")
        .property(kDispKeepAlive, "KeepAlive", types::kLong, &C::keepAlive, &C::setKeepAlive,
                  "Seconds between keep-alive pings, 5 to 65535")
        .property(kDispCleanSession, "CleanSession", types::kBool, &C::cleanSession,
                  &C::setCleanSession,
                  "Start without the broker's stored session (always with an empty ClientId)")
        .property(kDispTopic, "Topic", types::kBstr, &C::topic, &C::setTopic,
                  "Topic to subscribe to (+ and # wildcards) or to publish on")
        .property(kDispQoS, "QoS", types::kShort, &C::qos, &C::setQos,
                  "Quality of service: 0 at most once, 1 at least once, 2 exactly once")
        .property(kDispPayloadFormat, "PayloadFormat", types::kShort, &C::payloadFormat,
                  &C::setPayloadFormat,
                  "Payload: one of the enumerated types in MQTT_PAYLOAD_FORMAT");
}

} // namespace korvex::io
