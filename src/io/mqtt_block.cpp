/*
 * Holds the broker settings for the MQTT blocks, guards each change and builds what a session
 * starts with. The checked setters store a value only when acceptSetting agrees, and then call
 * settingStored either way. sessionSettings combines the settings with the queue size and the
 * resolved password. For persistence a block calls exchangeConnection, checks its own fields and
 * then calls takeConnection; until that last step the live settings are untouched.
 */
#include "io/mqtt_block.h"

#include "core/persist/persist_error.h"
#include "core/persist/property_exchange.h"

#include <array>
#include <cstdlib>

namespace korvex::io {

using namespace automation;

namespace {

// The position is the PayloadFormat number: predefinedValues offers the index as the value and
// displayString indexes with the enum. A new format needs its text at the matching place.
constexpr std::array<const char*, 3> kFormatTexts = {"0 - JSON", "1 - float32", "2 - float64"};

bool plainHostName(const std::string& host) {
    if (host.empty() || host.size() > 255) return false;
    for (char c : host)
        if (static_cast<unsigned char>(c) <= ' ' || c == '/' || c == '\\') return false;
    return true;
}

} // namespace

MqttBlockControl::MqttBlockControl(const control::ControlClass& info, control::BlockLayout layout,
                                   const gfx::Bitmap& picture, bool subscriber)
    : IoBlockControl(info, std::move(layout), picture), subscriber_(subscriber) {
    // The same defaults are passed for Topic in exchangeConnection; keep the two in step. A
    // publisher cannot share "#", since wildcards are not allowed in a published topic.
    settings_.topic = subscriber ? "#" : "korvex";
}

void MqttBlockControl::setBroker(const std::string& host) {
    if (acceptSetting(
            plainHostName(host),
            "Broker must be a host name or address of 1 to 255 characters, without blanks."))
        settings_.broker = host;
    settingStored(kDispBroker, true);
}

void MqttBlockControl::setPort(std::int32_t port) {
    if (acceptSetting(port >= 1 && port <= 65535, "Port must be between 1 and 65535."))
        settings_.port = port;
    settingStored(kDispPort, true);
}

// MQTT sends strings with a two-byte length, hence the limit of 65535 bytes here and for User and
// Password. An empty id is allowed.
void MqttBlockControl::setClientId(const std::string& id) {
    if (acceptSetting(id.size() <= 65535, "ClientId must be shorter than 65536 bytes."))
        settings_.clientId = id;
    settingStored(kDispClientId, true);
}

void MqttBlockControl::setUser(const std::string& user) {
    if (acceptSetting(user.size() <= 65535, "User must be shorter than 65536 bytes."))
        settings_.user = user;
    settingStored(kDispUser, true);
}

void MqttBlockControl::setPassword(const std::string& password) {
    if (acceptSetting(password.size() <= 65535, "Password must be shorter than 65536 bytes."))
        settings_.password = password;
    settingStored(kDispPassword, true);
}

void MqttBlockControl::setStorePassword(bool store) {
    storePassword_ = store;
    // The one setter here that passes false: this choice decides what exchangeConnection stores
    // and is not part of what sessionSettings returns.
    settingStored(kDispStorePassword, false);
}

void MqttBlockControl::setPasswordVariable(const std::string& name) {
    // A name with '=' could never be found in the environment. An empty name is accepted and turns
    // the lookup in sessionSettings off.
    if (acceptSetting(name.size() <= 255 && name.find('=') == std::string::npos,
                      "PasswordVariable must be an environment variable's name."))
        passwordVariable_ = name;
    settingStored(kDispPasswordVariable, true);
}

// The path is not checked here; a file that cannot be used shows up when the session sets up TLS.
void MqttBlockControl::setCaFile(const std::string& path) {
    settings_.caFile = path;
    settingStored(kDispCAFile, true);
}

void MqttBlockControl::setKeepAlive(std::int32_t seconds) {
    if (acceptSetting(seconds >= 5 && seconds <= 65535,
                      "KeepAlive must be between 5 and 65535 seconds."))
        settings_.keepAlive = seconds;
    settingStored(kDispKeepAlive, true);
}

void MqttBlockControl::setCleanSession(bool clean) {
    settings_.cleanSession = clean;
    settingStored(kDispCleanSession, true);
}

void MqttBlockControl::setTopic(const std::string& topic) {
    // The rule depends on the role: "plant/#" is fine for a subscriber and refused for a
    // publisher.
    const std::string problem = mqttTopicProblem(topic, subscriber_);
    if (acceptSetting(problem.empty(), "Topic is not usable: " + problem + "."))
        settings_.topic = topic;
    settingStored(kDispTopic, true);
}

void MqttBlockControl::setQos(std::int16_t qos) {
    if (acceptSetting(qos >= 0 && qos <= 2, "QoS must be 0, 1 or 2.")) settings_.qos = qos;
    settingStored(kDispQoS, true);
}

void MqttBlockControl::setPayloadFormat(std::int16_t format) {
    // Checked before the cast, because displayString later uses the stored enum as an array index.
    if (acceptSetting(validPayloadFormat(format),
                      "PayloadFormat must be 0 (JSON), 1 (float32) or 2 (float64)."))
        settings_.format = static_cast<PayloadFormat>(format);
    settingStored(kDispPayloadFormat, true);
}

MqttSettings MqttBlockControl::sessionSettings() const {
    MqttSettings s = settings_;
    s.queueSize = static_cast<std::size_t>(queueSize());
    // A password set directly wins over the variable. If the variable is not set either, getenv
    // returns null and the password stays empty.
    if (s.password.empty() && !passwordVariable_.empty())
        if (const char* value = std::getenv(passwordVariable_.c_str())) s.password = value;
    return s;
}

MqttBlockControl::StoredConnection
MqttBlockControl::exchangeConnection(persist::PropertyExchange& px) {
    // Starts from the current settings, so one routine serves saving and loading. A load whose
    // StorePassword is false therefore keeps the password already in memory.
    StoredConnection c{settings_, storePassword_, passwordVariable_, true};
    MqttSettings& s = c.settings;
    std::int16_t format = static_cast<std::int16_t>(s.format);
    px.exchangeString("Broker", s.broker, "127.0.0.1");
    px.exchangeLong("Port", s.port, 1883);
    px.exchangeString("ClientId", s.clientId, "");
    px.exchangeString("User", s.user, "");
    px.exchangeBool("StorePassword", c.storePassword, false);
    // Kept out of the store unless asked for (on load, the stored choice).
    if (c.storePassword) px.exchangeString("Password", s.password, "");
    px.exchangeString("PasswordVariable", c.passwordVariable, "");
    px.exchangeString("CAFile", s.caFile, "");
    px.exchangeLong("KeepAlive", s.keepAlive, 30);
    px.exchangeBool("CleanSession", s.cleanSession, true);
    px.exchangeString("Topic", s.topic, subscriber_ ? "#" : "korvex");
    px.exchangeShort("QoS", s.qos, 0);
    px.exchangeShort("PayloadFormat", format, 0);
    // Only recorded here; takeConnection is what throws. The format is checked as a plain number
    // and becomes an enum afterwards, so a stored 7 never turns into a PayloadFormat.
    c.valid = plainHostName(s.broker) && s.port >= 1 && s.port <= 65535 && s.keepAlive >= 5 &&
              s.keepAlive <= 65535 && s.qos >= 0 && s.qos <= 2 && validPayloadFormat(format) &&
              mqttTopicProblem(s.topic, subscriber_).empty();
    if (c.valid) s.format = static_cast<PayloadFormat>(format);
    return c;
}

// Throws before the first assignment, so a refused store changes nothing. For loading only:
// exchangeProperties returns before this call when it saves.
void MqttBlockControl::takeConnection(StoredConnection stored) {
    if (!stored.valid) throw persist::PersistError("stored MQTT settings out of range");
    settings_ = std::move(stored.settings);
    storePassword_ = stored.storePassword;
    passwordVariable_ = std::move(stored.passwordVariable);
}

std::vector<control::ControlBase::PredefinedValue>
MqttBlockControl::predefinedValues(DispId dispid) const {
    if (dispid != kDispPayloadFormat) return IoBlockControl::predefinedValues(dispid);
    std::vector<PredefinedValue> values;
    for (std::size_t i = 0; i < kFormatTexts.size(); ++i)
        values.push_back({kFormatTexts[i], static_cast<std::int32_t>(i)});
    return values;
}

std::string MqttBlockControl::displayString(DispId dispid) const {
    if (dispid != kDispPayloadFormat) return IoBlockControl::displayString(dispid);
    return kFormatTexts[static_cast<std::size_t>(settings_.format)];
}

} // namespace korvex::io
