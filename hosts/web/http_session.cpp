/*
 * Serves one browser connection, over TLS or plain TCP. After the handshake, if there is one,
 * control goes round from read to onRead to respond and back to read while the connection is kept
 * alive. A request gets an embedded page file or an error text; a WebSocket upgrade that passes
 * the checks moves the stream and the slot into a viewer session, which ends the work here. Each
 * pending operation holds a shared_ptr to the session, so the object goes away once no callback is
 * left.
 */
#include "web/http_session.h"

#include "web/embedded_page.h"
#include "web/viewer_session.h"

#include <boost/asio/ssl/stream_base.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include <optional>

namespace korvex::web {

namespace beast = boost::beast;
namespace http = beast::http;
using boost::asio::ip::tcp;

namespace {

constexpr std::size_t kHeaderLimit = 8 * 1024;

// Everything not listed is denied; blob: also admits images made from data inside the page.
constexpr std::string_view kSecurityPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; "
    "img-src 'self' blob:; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

template <class Stream>
class HttpSession : public std::enable_shared_from_this<HttpSession<Stream>> {
public:
    // The hub is kept by reference and must outlive the session.
    HttpSession(Stream stream, ServerHub& hub, ConnectionSlot slot)
        : stream_(std::move(stream)), hub_(hub), slot_(std::move(slot)) {}

    // Needs an object already owned by a shared_ptr, because the callbacks take shared_from_this.
    void start() {
        if constexpr (std::is_same_v<Stream, TlsStream>) {
            beast::get_lowest_layer(stream_).expires_after(hub_.options().requestTimeout);
            stream_.async_handshake(boost::asio::ssl::stream_base::server,
                                    [self = this->shared_from_this()](beast::error_code ec) {
                                        // After a failed handshake nothing new is started, so the
                                        // last reference goes and the connection closes.
                                        if (!ec) self->read();
                                    });
        } else {
            read();
        }
    }

private:
    void read() {
        // A Beast parser reads one message only, so each request gets a new one. buffer_ stays, as
        // it may already hold the start of the next request.
        parser_.emplace();
        parser_->header_limit(kHeaderLimit);
        // Pages are only fetched, so a request that carries a body ends in a parse error and is
        // answered with 400.
        parser_->body_limit(0);
        beast::get_lowest_layer(stream_).expires_after(hub_.options().requestTimeout);
        http::async_read(stream_, buffer_, *parser_,
                         [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                             self->onRead(ec);
                         });
    }

    void onRead(beast::error_code ec) {
        // The client closed between two requests, which is a normal end and needs no answer.
        if (ec == http::error::end_of_stream) return shutDown();
        if (ec) {
            // A malformed or oversized request gets its answer; a stalled one just ends.
            if (ec != beast::error::timeout && ec != boost::asio::error::operation_aborted &&
                ec != boost::asio::error::connection_reset && ec != boost::asio::error::eof)
                respond(http::status::bad_request, "Bad request\n", false);
            return;
        }
        http::request<http::empty_body> request = parser_->release();
        const std::string_view host = request[http::field::host];
        // Comes before the branches below, so it covers pages and upgrades alike; a missing Host
        // reaches the policy as an empty string.
        if (!hub_.policy().hostAllowed(host))
            return respond(http::status::misdirected_request, "Unknown host\n", false);
        if (beast::websocket::is_upgrade(request)) return upgrade(std::move(request));
        if (request.method() != http::verb::get && request.method() != http::verb::head)
            return respond(http::status::method_not_allowed, "Only GET\n", false);
        const std::string_view target = request.target();
        // The query is cut off: "/viewer.js?v=2" looks up "viewer.js". A target without a leading
        // slash becomes the empty name, which is no file.
        const std::string_view path = target.substr(0, target.find('?'));
        const std::optional<EmbeddedFile> file =
            embeddedFile(path == "/"             ? std::string_view("index.html")
                         : path.starts_with('/') ? path.substr(1)
                                                 : std::string_view());
        if (!file) return respond(http::status::not_found, "Not found\n", request.keep_alive());
        respond(http::status::ok, file->text, request.keep_alive(), file->contentType,
                request.method() == http::verb::head);
    }

    void upgrade(http::request<http::empty_body> request) {
        if (request.target() != "/panel")
            return respond(http::status::not_found, "Not found\n", false);
        // Browsers do not hold WebSockets to the same-origin rule but do send Origin, so a foreign
        // page can only be turned away here.
        if (!hub_.policy().originAllowed(request[http::field::origin], request[http::field::host]))
            return respond(http::status::forbidden, "Origin not allowed\n", false);
        if (!hub_.viewerRoom())
            return respond(http::status::service_unavailable, "Too many viewers\n", false);
        // The deadline set in read() would otherwise still apply to the long-lived connection.
        beast::get_lowest_layer(stream_).expires_never();
        // stream_ and slot_ are moved from here on, so nothing may use them afterwards; that is
        // why every refusal stands above.
        startViewerSession(std::move(stream_), std::move(request), hub_, std::move(slot_));
    }

    void respond(http::status status, std::string_view body, bool keepAlive,
                 std::string_view type = "text/plain; charset=utf-8", bool headOnly = false) {
        // Shared with the callback, because async_write needs the response until it has finished;
        // 11 means HTTP/1.1.
        auto response = std::make_shared<http::response<http::string_body>>(status, 11);
        response->set(http::field::server, "korvex");
        response->set(http::field::content_type, type);
        response->set(http::field::cache_control, "no-store");
        response->set("Content-Security-Policy", kSecurityPolicy);
        response->set("X-Content-Type-Options", "nosniff");
        response->set("X-Frame-Options", "DENY");
        response->set("Referrer-Policy", "no-referrer");
        response->keep_alive(keepAlive);
        response->body() = headOnly ? std::string() : std::string(body);
        response->prepare_payload();
        // A HEAD answer has no body but states the length a GET would have; it must follow
        // prepare_payload, which would set 0.
        if (headOnly) response->content_length(body.size());
        beast::get_lowest_layer(stream_).expires_after(hub_.options().requestTimeout);
        http::async_write(stream_, *response,
                          [self = this->shared_from_this(), response,
                           keepAlive](beast::error_code ec, std::size_t) {
                              if (ec) return;
                              if (keepAlive)
                                  self->read();
                              else
                                  self->shutDown();
                          });
    }

    void shutDown() {
        if constexpr (std::is_same_v<Stream, TlsStream>) {
            // The callback is empty and only keeps the session alive until the TLS closing
            // exchange ends.
            stream_.async_shutdown([self = this->shared_from_this()](beast::error_code) {});
        } else {
            beast::error_code ignored;
            // Closes the sending side only, so the client can still read the rest of the answer.
            stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        }
    }

    Stream stream_;
    ServerHub& hub_;
    ConnectionSlot slot_;
    beast::flat_buffer buffer_{kHeaderLimit};
    std::optional<http::request_parser<http::empty_body>> parser_;
};

} // namespace

// A null `tls` selects plain HTTP. The shared_ptr made here is temporary; the operation begun by
// start() keeps the session alive.
void startHttpSession(tcp::socket socket, boost::asio::ssl::context* tls, ServerHub& hub,
                      ConnectionSlot slot) {
    if (tls != nullptr)
        std::make_shared<HttpSession<TlsStream>>(TlsStream(std::move(socket), *tls), hub,
                                                 std::move(slot))
            ->start();
    else
        std::make_shared<HttpSession<PlainStream>>(PlainStream(std::move(socket)), hub,
                                                   std::move(slot))
            ->start();
}

} // namespace korvex::web
