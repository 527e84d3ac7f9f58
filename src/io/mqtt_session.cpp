/*
 * Runs one MQTT connection on a worker thread that alone uses the libmosquitto handle. publish
 * puts payloads in outgoing_ and wakes the worker through an eventfd; the worker hands them to the
 * library and drives its socket with poll. Callbacks fire inside those library calls, so the
 * Client state needs no lock. Received messages are decoded there and go to incoming_. Lost
 * connections are retried after a wait, and the destructor gives a connected publisher a short
 * time to empty its queue.
 */
#include "io/mqtt_session.h"

#include <mosquitto.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace korvex::io {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// QoS 1 and 2 messages handed to the library and not yet acknowledged: the rest wait in the
// block's bounded queue, so the library's own queue stays bounded too.
constexpr int kInflightWindow = 1000;
// The longest sleep in one poll, so the stop flag and the library's keep-alive work are looked at
// about ten times a second even without traffic.
constexpr auto kPollPeriod = 100ms;
constexpr auto kFlushTime = 500ms;

// Each session has its own thread, and library setup must happen once per process before the first
// client is made.
void initLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

// Call this right after the failing call: for MOSQ_ERR_ERRNO the text comes from errno, which a
// later call may overwrite.
std::string libraryError(int rc) {
    if (rc == MOSQ_ERR_ERRNO) return std::strerror(errno);
    return mosquitto_strerror(rc);
}

} // namespace

// An empty result means the topic is usable. As a subscription "plant/+/temp" passes and
// "plant/a+" does not; for publishing both are refused.
std::string mqttTopicProblem(const std::string& topic, bool subscription) {
    if (topic.empty()) return "the topic is empty";
    if (topic.size() > 65535) return "the topic is longer than 65535 bytes";
    const int rc = subscription ? mosquitto_sub_topic_check(topic.c_str())
                                : mosquitto_pub_topic_check(topic.c_str());
    if (rc == MOSQ_ERR_SUCCESS) return {};
    return subscription ? "a wildcard (+ or #) must fill a whole level, # only the last"
                        : "a published topic may not hold + or #";
}

// The worker's view of one libmosquitto client; the callbacks run on the worker thread.
struct MqttSession::Client {
    MqttSession& session;
    mosquitto* handle = nullptr;
    bool socketUp = false;
    bool connected = false;
    int outstanding = 0;
    std::string refusal; // the broker's reason when it refused the connection

    static Client& of(void* object) { return *static_cast<Client*>(object); }

    static void onConnect(mosquitto* m, void* object, int rc) {
        Client& c = of(object);
        if (rc != 0) {
            // Only remembered here. The main loop calls lose() when the library reports the
            // failure, and lose() prefers this text to the general error.
            c.refusal = mosquitto_connack_string(rc);
            return;
        }
        c.refusal.clear();
        c.connected = true;
        // A subscriber is connected once the broker granted its subscription.
        if (c.session.role_ == Role::Publisher) c.session.link().set(LinkState::Connected);
        if (c.session.role_ == Role::Subscriber) {
            // Done on every accepted connection, not just the first, because with a clean session
            // the broker has forgotten the earlier subscription.
            const int sub = mosquitto_subscribe(m, nullptr, c.session.settings_.topic.c_str(),
                                                c.session.settings_.qos);
            if (sub != MOSQ_ERR_SUCCESS)
                c.session.noteIssue("subscribing to " + c.session.settings_.topic + ": " +
                                    libraryError(sub));
        }
    }
    static void onSubscribe(mosquitto*, void* object, int, int count, const int* granted) {
        Client& c = of(object);
        // 0x80 is the failure code of MQTT 3.1.1. One topic is subscribed at a time, so the first
        // entry tells the whole result.
        if (count > 0 && granted[0] == 0x80)
            c.session.link().set(LinkState::Refused, "the broker refused the subscription to " +
                                                         c.session.settings_.topic);
        else
            c.session.link().set(LinkState::Connected);
    }
    static void onDisconnect(mosquitto*, void* object, int) { of(object).connected = false; }
    static void onPublish(mosquitto*, void* object, int) {
        Client& c = of(object);
        // At QoS 0 this callback also fires, once the message is written, but outstanding was
        // never raised; the test keeps it from going below 0.
        if (c.outstanding > 0) --c.outstanding;
        c.session.sent_.fetch_add(1, std::memory_order_relaxed);
    }
    static void onMessage(mosquitto*, void* object, const mosquitto_message* message) {
        if (message) of(object).session.onMessage(*message);
    }
};

MqttSession::MqttSession(Role role, MqttSettings settings)
    : role_(role), settings_(std::move(settings)), incoming_(settings_.queueSize),
      outgoing_(settings_.queueSize) {
    // Created before the worker starts, since the worker polls it. If it fails the descriptor is
    // -1, which poll ignores, and queued payloads wait for the next poll period instead.
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // Set before the worker starts, so it cannot overwrite a state the worker has already
    // reported.
    link().set(LinkState::Connecting);
    worker_.start([this] { run(); });
}

// The order matters: the stop flag is set before the wake-up, so the woken worker sees it, and the
// descriptor is closed only after worker_.stop(), because the worker polls it until then.
MqttSession::~MqttSession() {
    worker_.requestStop();
    if (wakeFd_ >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
    }
    worker_.stop();
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

std::uint64_t MqttSession::dropped() const {
    return role_ == Role::Subscriber ? incoming_.dropped() : outgoing_.dropped();
}

void MqttSession::publish(std::string payload) {
    // Pushed before the wake-up, so the woken worker finds the payload. Wake-ups add up: three
    // quick calls make the counter 3, and one read clears it while the worker drains the queue.
    outgoing_.push(std::move(payload));
    if (wakeFd_ >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
    }
}

// Runs on the worker inside the library's read call. The message belongs to the library and is
// gone after the callback, so what is needed is taken here. A payload that cannot be decoded is
// noted and not counted as received.
void MqttSession::onMessage(const mosquitto_message& message) {
    const std::span<const std::uint8_t> payload(static_cast<const std::uint8_t*>(message.payload),
                                                static_cast<std::size_t>(message.payloadlen));
    DecodedPayload decoded = decodePayload(payload, settings_.format);
    const char* topic = message.topic ? message.topic : "";
    if (!decoded.ok) {
        noteIssue(std::string("message on ") + topic + " refused: " + decoded.error);
        return;
    }
    incoming_.push({std::move(decoded.samples), topic});
    received_.fetch_add(1, std::memory_order_relaxed);
}

void MqttSession::run() {
    initLibrary();
    // Lives on this stack frame and is given to the library as the callback object, so the handle
    // must be destroyed before run returns.
    Client client{*this, nullptr, false, false, 0, {}};
    // The library makes up an id when given none, but accepts that only with a clean session, so
    // an empty ClientId overrides the setting.
    const bool clean = settings_.clientId.empty() || settings_.cleanSession;
    mosquitto* m = mosquitto_new(settings_.clientId.empty() ? nullptr : settings_.clientId.c_str(),
                                 clean, &client);
    // Sleeps until the given time or a stop request. Wake-ups from publish are read and the wait
    // goes on; otherwise the signalled descriptor would make poll return at once, over and over.
    // The payloads stay in outgoing_ for pumpOutgoing.
    auto waitUntil = [&](Clock::time_point until) {
        while (!worker_.stopRequested()) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            if (left <= 0ms) return;
            pollfd wake{wakeFd_, POLLIN, 0};
            if (::poll(&wake, 1, static_cast<int>(std::min(left, kPollPeriod).count())) > 0) {
                std::uint64_t n;
                [[maybe_unused]] const ssize_t r = ::read(wakeFd_, &n, sizeof n);
            }
        }
    };
    // For errors that a retry with the same settings would not cure. The thread stays idle until
    // it is stopped, and the link keeps showing the reason.
    auto failForGood = [&](std::string reason) {
        link().set(LinkState::Refused, std::move(reason));
        waitUntil(Clock::time_point::max());
    };
    if (!m)
        return failForGood("the MQTT client could not be made: " + libraryError(MOSQ_ERR_ERRNO));
    client.handle = m;
    // Fixes the protocol at 3.1.1, on which the 0x80 test in onSubscribe relies.
    mosquitto_int_option(m, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    mosquitto_connect_callback_set(m, &Client::onConnect);
    mosquitto_disconnect_callback_set(m, &Client::onDisconnect);
    mosquitto_publish_callback_set(m, &Client::onPublish);
    mosquitto_message_callback_set(m, &Client::onMessage);
    mosquitto_subscribe_callback_set(m, &Client::onSubscribe);
    // Without a user name no credentials are set, so a password alone has no effect.
    if (!settings_.user.empty())
        mosquitto_username_pw_set(m, settings_.user.c_str(),
                                  settings_.password.empty() ? nullptr
                                                             : settings_.password.c_str());
    if (!settings_.caFile.empty()) {
        const int rc =
            mosquitto_tls_set(m, settings_.caFile.c_str(), nullptr, nullptr, nullptr, nullptr);
        if (rc != MOSQ_ERR_SUCCESS) {
            failForGood("TLS with CA file " + settings_.caFile + ": " + libraryError(rc));
            mosquitto_destroy(m);
            return;
        }
    }

    Backoff backoff(250ms, 8000ms);
    bool firstAttempt = true;
    auto lose = [&](std::string reason) {
        client.socketUp = false;
        client.connected = false;
        // A refusal by the broker always waits 8 seconds, while a network loss takes its wait from
        // backoff. A stop request ends either wait early.
        if (!client.refusal.empty()) {
            link().set(LinkState::Refused, client.refusal);
            waitUntil(Clock::now() + 8000ms);
        } else {
            link().set(LinkState::Reconnecting, std::move(reason));
            waitUntil(Clock::now() + backoff.next());
        }
    };
    auto pumpOutgoing = [&] {
        if (role_ != Role::Publisher || !client.connected) return;
        // At QoS 1 and 2 this stops at 1000 unacknowledged messages; the rest stay in outgoing_,
        // where the queue limit applies. At QoS 0 nothing is acknowledged, so the queue is emptied
        // in one go.
        while (settings_.qos == 0 || client.outstanding < kInflightWindow) {
            std::optional<std::string> payload = outgoing_.tryPop();
            if (!payload) return;
            const int rc = mosquitto_publish(m, nullptr, settings_.topic.c_str(),
                                             static_cast<int>(payload->size()), payload->data(),
                                             settings_.qos, settings_.retain);
            if (rc != MOSQ_ERR_SUCCESS) {
                noteIssue("publishing on " + settings_.topic + ": " + libraryError(rc));
                return;
            }
            if (settings_.qos > 0) ++client.outstanding;
        }
    };

    std::optional<Clock::time_point> flushUntil;
    for (;;) {
        if (worker_.stopRequested()) {
            // A publisher hands on what the panel gave it before it lets go.
            if (role_ != Role::Publisher || !client.connected) break;
            // Set once, on the first pass after the stop request, so the limit is 500 ms in total.
            // The loop ends sooner when the queue is empty and nothing is unacknowledged.
            if (!flushUntil) flushUntil = Clock::now() + kFlushTime;
            if (Clock::now() >= *flushUntil || (outgoing_.size() == 0 && client.outstanding == 0))
                break;
        }
        if (!client.socketUp) {
            if (worker_.stopRequested()) break;
            // Cleared before each attempt, or an old refusal would be reported for a later network
            // error.
            client.refusal.clear();
            // The first call gives the library the host, port and keep-alive; later attempts reuse
            // what it remembers, even if the first one failed.
            const int rc = firstAttempt
                               ? mosquitto_connect_async(m, settings_.broker.c_str(),
                                                         settings_.port, settings_.keepAlive)
                               : mosquitto_reconnect_async(m);
            firstAttempt = false;
            if (rc != MOSQ_ERR_SUCCESS) {
                lose(libraryError(rc));
                continue;
            }
            client.socketUp = true;
        }
        pumpOutgoing();
        pollfd fds[2] = {{mosquitto_socket(m), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        // Asked for only when bytes are waiting. A socket is nearly always writable, so a constant
        // POLLOUT would turn the loop into a busy one.
        if (mosquitto_want_write(m)) fds[0].events |= POLLOUT;
        const int ready = ::poll(fds, 2, static_cast<int>(kPollPeriod.count()));
        if (ready > 0 && (fds[1].revents & POLLIN)) {
            std::uint64_t n;
            [[maybe_unused]] const ssize_t r = ::read(wakeFd_, &n, sizeof n);
        }
        int rc = MOSQ_ERR_SUCCESS;
        if (ready > 0 && (fds[0].revents & (POLLIN | POLLERR | POLLHUP)))
            rc = mosquitto_loop_read(m, 1);
        if (rc == MOSQ_ERR_SUCCESS && mosquitto_want_write(m)) rc = mosquitto_loop_write(m, 1);
        // Needed on every pass, also when poll timed out: this is where the library sends its
        // pings and notices a silent broker.
        if (rc == MOSQ_ERR_SUCCESS) rc = mosquitto_loop_misc(m);
        if (rc == MOSQ_ERR_SUCCESS) {
            // Reset only after the broker has accepted the client. A connection that opens and
            // then fails before that keeps its growing waits.
            if (client.connected) backoff.reset();
            continue;
        }
        if (worker_.stopRequested()) break;
        lose(libraryError(rc));
    }
    if (client.connected) {
        // A proper goodbye, so the broker does not treat the end as a lost connection; the write
        // after it pushes out what is still buffered.
        mosquitto_disconnect(m);
        mosquitto_loop_write(m, 1);
    }
    mosquitto_destroy(m);
}

} // namespace korvex::io
