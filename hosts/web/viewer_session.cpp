/*
 * Runs one WebSocket connection from handshake to close, over whichever stream type it is built
 * for. Messages are read one at a time, each handled before the next read. State texts and frames
 * leave through trySend, which allows one write at a time and is called again when something may
 * have unblocked it: a hello, an acknowledgement, a finished write, the pace timer or the hub. A
 * close asked for during the handshake's answer or a write is kept in closeReason_ until that
 * ends. No lock guards the flags, so handlers and the hub's calls must share one thread.
 */
#include "web/viewer_session.h"

#include "web/client_message.h"
#include "web/live_panel.h"

#include <boost/asio/buffer.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace korvex::web {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
using Clock = std::chrono::steady_clock;

namespace {

// Pending operations own the session: their handlers hold a shared_ptr, and it is destroyed when
// the last of them has gone. The hub holds a raw pointer that the destructor takes back, so the
// hub must outlive the session.
template <class Stream>
class ViewerSession final : public ViewerLink,
                            public std::enable_shared_from_this<ViewerSession<Stream>> {
public:
    ViewerSession(Stream stream, ServerHub& hub, ConnectionSlot slot)
        : ws_(std::move(stream)), hub_(hub), slot_(std::move(slot)),
          helloTimer_(ws_.get_executor()), paceTimer_(ws_.get_executor()),
          writeTimer_(ws_.get_executor()), tokens_(hub.options().inputBurst),
          refilled_(Clock::now()) {
        registered_ = hub_.addViewer(this);
    }
    ~ViewerSession() override {
        if (registered_) hub_.removeViewer(this);
    }

    void start(beast::http::request<beast::http::empty_body> request) {
        if (!registered_) return; // the last place went meanwhile
        websocket::stream_base::timeout timeout =
            websocket::stream_base::timeout::suggested(beast::role_type::server);
        timeout.handshake_timeout = hub_.options().requestTimeout;
        timeout.idle_timeout = std::chrono::seconds(60); // pinged at half of it
        ws_.set_option(timeout);
        ws_.set_option(websocket::stream_base::decorator(
            [](websocket::response_type& response) { response.set("Server", "korvex"); }));
        ws_.read_message_max(kMaxClientMessage);
        ws_.auto_fragment(false);
        ws_.async_accept(request, [self = this->shared_from_this()](beast::error_code ec) {
            self->accepted_ = true;
            if (ec) return;
            if (self->closeReason_) return self->sendClose(); // asked while the answer went out
            self->helloTimer_.expires_after(self->hub_.options().requestTimeout);
            // Held weakly, so the timer alone does not keep a finished session alive. helloed_ is
            // tested too because the wait may already have expired when the hello cancels it.
            self->helloTimer_.async_wait([weak = self->weak_from_this()](beast::error_code e) {
                auto s = weak.lock();
                if (!e && s && !s->helloed_)
                    s->close(websocket::close_code::policy_error, "no hello");
            });
            self->read();
        });
    }

    void frameReady() override { trySend(); }
    void stateChanged() override {
        // Replaces a state text not yet sent, so a slow viewer gets just the latest.
        pendingText_ = hub_.stateJson(operator_, false);
        trySend();
    }
    void shutDown() override { close(websocket::close_code::going_away, "server stopping"); }

private:
    void read() {
        ws_.async_read(readBuffer_, [self = this->shared_from_this()](
                                        beast::error_code ec, std::size_t) { self->onRead(ec); });
    }

    void onRead(beast::error_code ec) {
        if (ec) return abandon(); // closed, timed out, too big (the stream answered 1009)
        if (!ws_.got_text()) return refuse("text messages only");
        const std::string text = beast::buffers_to_string(readBuffer_.data());
        readBuffer_.consume(readBuffer_.size());
        if (!withinRate()) return refuse("too many messages");
        ParsedMessage parsed = parseClientMessage(text, hub_.panel().size());
        if (!parsed.message) return refuse(parsed.error);
        handle(*parsed.message);
        if (!closing_) read();
    }

    void handle(const ClientMessage& message) {
        if (const auto* hello = std::get_if<HelloMessage>(&message)) {
            if (helloed_) return refuse("a second hello");
            helloed_ = true;
            helloTimer_.cancel();
            operator_ = !hello->token.empty() && hub_.isOperatorToken(hello->token);
            // Zero or less asks for the server's maximum; other values are clamped between 1 and
            // that maximum. With a maximum of 30, asking for 60 gives a period of 1/30 s, asking
            // for 10 gives 100 ms. The inner max keeps clamp's upper bound from falling below its
            // lower one, which would be undefined.
            const int asked = hello->framesPerSecond > 0 ? hello->framesPerSecond
                                                         : hub_.options().maxFramesPerSecond;
            framePeriod_ =
                std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                    1.0 / std::clamp(asked, 1, std::max(1, hub_.options().maxFramesPerSecond))));
            pendingText_ = hub_.stateJson(operator_, !hello->token.empty() && !operator_);
            trySend();
            return;
        }
        if (!helloed_) return refuse("hello first");
        if (const auto* ack = std::get_if<AckMessage>(&message)) {
            // Only the frame under way can be acknowledged; a late or repeated acknowledgement is
            // ignored. seen_ is the base of the next frame, so it must not run ahead of what the
            // page confirmed.
            if (awaitingAck_ && ack->frame == sentSerial_) {
                awaitingAck_ = false;
                seen_ = sentSerial_;
                trySend();
            }
            return;
        }
        // Comes after the acknowledgement, so a viewer without operator rights still gets its
        // frames.
        if (!operator_) {
            ++hub_.statistics().inputsIgnored;
            return;
        }
        hub_.input(message);
    }

    // A token bucket, charged for the hello and acknowledgements too. With a burst of 20 and 10 a
    // second, an emptied bucket holds 2.5 after a quarter second: two messages pass, leaving 0.5,
    // and a third at that moment ends the session.
    bool withinRate() {
        const Clock::time_point now = Clock::now();
        const double elapsed = std::chrono::duration<double>(now - refilled_).count();
        refilled_ = now;
        tokens_ =
            std::min(hub_.options().inputBurst, tokens_ + elapsed * hub_.options().inputPerSecond);
        if (tokens_ < 1.0) return false;
        tokens_ -= 1.0;
        return true;
    }

    void trySend() {
        if (!helloed_ || writing_ || closing_) return;
        if (pendingText_) {
            auto text = std::make_shared<std::string>(std::move(*pendingText_));
            pendingText_.reset();
            ws_.text(true);
            write(boost::asio::buffer(*text), text);
            return;
        }
        if (awaitingAck_) return;
        // A message held back by the pacing below is dropped and asked for anew when the timer
        // fires, so it then covers what changed meanwhile.
        FrameMessage frame = hub_.feed().messageSince(seen_);
        if (!frame) return;
        const Clock::time_point now = Clock::now();
        // With a period of 100 ms and a frame sent at 0, an acknowledgement at 30 ms waits until
        // 100 ms; one at 250 ms sends at once and moves the next slot to 350 ms. pacing_ keeps
        // repeated calls from arming a second wait.
        if (now < nextFrameAt_) {
            if (!pacing_) {
                pacing_ = true;
                paceTimer_.expires_at(nextFrameAt_);
                paceTimer_.async_wait([self = this->shared_from_this()](beast::error_code ec) {
                    self->pacing_ = false;
                    if (!ec) self->trySend();
                });
            }
            return;
        }
        nextFrameAt_ = now + framePeriod_;
        sentSerial_ = hub_.feed().serial();
        awaitingAck_ = true;
        ++hub_.statistics().framesSent;
        ws_.binary(true);
        write(boost::asio::buffer(*frame), frame);
    }

    // A const_buffer only points at its bytes, so the completion handler carries `keep` until the
    // write is done. If the timer expires first, abandon() closes the socket and the write ends
    // with an error.
    template <class Keep> void write(boost::asio::const_buffer buffer, Keep keep) {
        writing_ = true;
        hub_.statistics().bytesSent += buffer.size();
        writeTimer_.expires_after(hub_.options().writeTimeout);
        writeTimer_.async_wait([weak = this->weak_from_this()](beast::error_code ec) {
            if (auto self = weak.lock(); self && !ec) self->abandon(); // it takes nothing
        });
        ws_.async_write(buffer,
                        [self = this->shared_from_this(), keep](beast::error_code ec, std::size_t) {
                            self->writing_ = false;
                            self->writeTimer_.cancel();
                            if (ec) return self->abandon();
                            if (self->closeReason_) return self->sendClose();
                            self->trySend();
                        });
    }

    void refuse(const std::string& reason) {
        ++hub_.statistics().messagesRefused;
        close(websocket::close_code::policy_error, reason);
    }

    void close(websocket::close_code code, std::string reason) {
        if (closing_ || closeReason_) return;
        if (reason.size() > 120) reason.resize(120); // a close frame's reason is short
        closeReason_ = websocket::close_reason(code, reason);
        // The handshake's answer and a frame are writes of their own: the close waits for them.
        if (accepted_ && !writing_) sendClose();
    }

    void sendClose() {
        // Stops trySend and further reads. The write timer now limits the closing handshake, so a
        // peer that does not answer is cut off after writeTimeout.
        closing_ = true;
        cancelTimers();
        writeTimer_.expires_after(hub_.options().writeTimeout);
        writeTimer_.async_wait([weak = this->weak_from_this()](beast::error_code ec) {
            if (auto self = weak.lock(); self && !ec) self->abandon();
        });
        ws_.async_close(*closeReason_, [self = this->shared_from_this()](beast::error_code) {
            self->writeTimer_.cancel();
        });
    }

    // Ends the connection without a closing handshake.
    void abandon() {
        // Closing the socket makes pending operations fail, and their handlers then let go of the
        // session. Some of them call this again, which changes nothing more.
        closing_ = true;
        cancelTimers();
        writeTimer_.cancel();
        beast::get_lowest_layer(ws_).close();
    }

    void cancelTimers() {
        helloTimer_.cancel();
        paceTimer_.cancel();
    }

    websocket::stream<Stream> ws_;
    ServerHub& hub_;
    ConnectionSlot slot_;
    bool registered_ = false;
    bool accepted_ = false;
    beast::flat_buffer readBuffer_;
    boost::asio::steady_timer helloTimer_;
    boost::asio::steady_timer paceTimer_;
    boost::asio::steady_timer writeTimer_;
    bool helloed_ = false;
    bool operator_ = false;
    bool writing_ = false;
    bool pacing_ = false;
    bool closing_ = false;
    bool awaitingAck_ = false;
    std::optional<websocket::close_reason> closeReason_;
    std::optional<std::string> pendingText_;
    std::uint32_t seen_ = 0;
    std::uint32_t sentSerial_ = 0;
    Clock::duration framePeriod_{};
    Clock::time_point nextFrameAt_{};
    double tokens_;
    Clock::time_point refilled_;
};

} // namespace

// The shared_ptr made here is a temporary; the accept handler set up in start() takes over. If
// start() returns early, the session is destroyed at the end of this statement.
template <class Stream>
void startViewerSession(Stream stream, beast::http::request<beast::http::empty_body> request,
                        ServerHub& hub, ConnectionSlot slot) {
    std::make_shared<ViewerSession<Stream>>(std::move(stream), hub, std::move(slot))
        ->start(std::move(request));
}

// The template's body is visible only here, so each stream type has to be instantiated here to
// link.
template void startViewerSession<PlainStream>(PlainStream,
                                              beast::http::request<beast::http::empty_body>,
                                              ServerHub&, ConnectionSlot);
template void startViewerSession<TlsStream>(TlsStream,
                                            beast::http::request<beast::http::empty_body>,
                                            ServerHub&, ConnectionSlot);

} // namespace korvex::web
