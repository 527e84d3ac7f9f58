/*
 * Runs a panel on a clock and serves it to browsers from one io_context. The constructor loads the
 * TLS files and binds; run() begins accepting, publishes a first picture and then blocks in the
 * io_context, where timer handlers iterate the panel and publish through the hub while accepted
 * sockets become HTTP sessions. Shutdown closes the acceptor, cancels the clock, asks the viewers
 * to close and stops the io_context after a short grace. Other threads get work done here by
 * posting it to the io_context.
 */
#include "web/web_server.h"

#include "panel/panel.h"
#include "web/http_session.h"
#include "web/live_panel.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <future>
#include <optional>
#include <stdexcept>

namespace korvex::web {

namespace asio = boost::asio;
using asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

// Null means plain HTTP, chosen by leaving both paths empty. Giving just one is an error, not a
// silent fall back to HTTP.
std::unique_ptr<asio::ssl::context> tlsContext(const ServerOptions& options) {
    if (options.certificate.empty() && options.privateKey.empty()) return nullptr;
    if (options.certificate.empty() || options.privateKey.empty())
        throw std::runtime_error("TLS needs both a certificate and a private key");
    auto context = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
    context->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                         asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                         asio::ssl::context::no_tlsv1_1 | asio::ssl::context::single_dh_use);
    boost::system::error_code ec;
    context->use_certificate_chain_file(options.certificate.string(), ec);
    if (ec)
        throw std::runtime_error("cannot use the certificate " + options.certificate.string() +
                                 ": " + ec.message());
    context->use_private_key_file(options.privateKey.string(), asio::ssl::context::pem, ec);
    if (ec)
        throw std::runtime_error("cannot use the private key " + options.privateKey.string() +
                                 ": " + ec.message());
    return context;
}

} // namespace

struct WebServer::Impl {
    Impl(LivePanel& live, ServerOptions o)
        : panel(live), options(std::move(o)), tls(tlsContext(options)), hub(io, panel, options),
          acceptor(io), clock(io), grace(io), signals(io) {
        if (options.rate <= 0)
            options.rate = panel.panel().runSettings().rate > 0 ? panel.panel().runSettings().rate
                                                                : ServerOptions::kDefaultRate;
        // Each step below runs only if the one before succeeded, so ec keeps the first failure for
        // the single throw.
        boost::system::error_code ec;
        const asio::ip::address address = asio::ip::make_address(options.address, ec);
        if (ec) throw std::runtime_error("not an IP address: \"" + options.address + "\"");
        const tcp::endpoint endpoint(address, options.port);
        acceptor.open(endpoint.protocol(), ec);
        if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
        if (!ec) acceptor.bind(endpoint, ec);
        if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
        if (ec)
            throw std::runtime_error("cannot listen on " + hostPort(options.port) + ": " +
                                     ec.message());
        port = acceptor.local_endpoint().port();
    }

    // A colon marks an IPv6 address, which needs brackets to keep its last group apart from the
    // port.
    std::string hostPort(unsigned short p) const {
        const bool v6 = options.address.find(':') != std::string::npos;
        return (v6 ? "[" + options.address + "]" : options.address) + ":" + std::to_string(p);
    }

    void accept() {
        acceptor.async_accept([this](boost::system::error_code ec, tcp::socket socket) {
            // The second test catches an accept that had already succeeded when shutDown() closed
            // the acceptor. Other errors do not end the loop.
            if (ec == asio::error::operation_aborted || !acceptor.is_open()) return;
            if (!ec) {
                if (hub.addConnection()) {
                    boost::system::error_code ignored;
                    socket.set_option(tcp::no_delay(true), ignored);
                    startHttpSession(std::move(socket), tls.get(), hub, ConnectionSlot(hub));
                } // else the socket closes here: a flood gets nothing but a closed connection
            }
            accept();
        });
    }

    // The panel's clock: one iteration a period, late ticks not made up in a burst.
    void tick() {
        // This handler may already be queued when shutDown() cancels the clock, and cancelling no
        // longer stops it then.
        if (stopping) return;
        panel.iterate();
        if (options.iterations && panel.iterations() >= *options.iterations)
            panel.stop("ran " + std::to_string(panel.iterations()) + " iterations");
        // Comes after the limit check, so the stop is published too. The clock then ends, but the
        // server keeps accepting.
        hub.publish();
        if (panel.stopped()) return;
        const auto period = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(1.0 / options.rate));
        // Counted from the planned time, so the time iterations take does not add up. At 10 a
        // second with a tick planned for 0, 30 ms of work leave a 70 ms wait; 250 ms of work move
        // next from 100 to 250 ms, and one tick follows at once.
        next += period;
        const Clock::time_point now = Clock::now();
        if (next < now) next = now;
        clock.expires_at(next);
        clock.async_wait([this](boost::system::error_code ec) {
            if (!ec) tick();
        });
    }

    void start() {
        accept();
        hub.publish(); // the picture before the first iteration
        // tick() iterates before it looks at the limit, so a limit of zero has to be caught here.
        if (options.iterations && *options.iterations <= 0) {
            panel.stop("ran 0 iterations");
            hub.publish();
            return;
        }
        next = Clock::now();
        tick();
    }

    // Must run on the server's thread. The flag makes a second request do nothing, so the grace
    // period is not restarted.
    void shutDown() {
        if (stopping) return;
        stopping = true;
        boost::system::error_code ignored;
        acceptor.close(ignored);
        clock.cancel();
        signals.cancel();
        hub.shutDownViewers();
        // The viewers get a moment for their closing handshakes.
        grace.expires_after(std::chrono::milliseconds(300));
        grace.async_wait([this](boost::system::error_code) { io.stop(); });
    }

    LivePanel& panel;
    ServerOptions options;
    // Declared before io because the sessions destroyed with io were given a raw pointer to it.
    std::unique_ptr<asio::ssl::context> tls;
    // The hub outlives the io_context (it is only referred to before the io_context is
    // made): the sessions destroyed with the io_context's handlers leave the hub's lists.
    ServerHub hub;
    asio::io_context io{1};
    tcp::acceptor acceptor;
    asio::steady_timer clock;
    asio::steady_timer grace;
    asio::signal_set signals;
    unsigned short port = 0;
    Clock::time_point next;
    bool stopping = false;
    // Atomic because call() reads it from other threads.
    std::atomic<bool> running{false};
};

WebServer::WebServer(LivePanel& panel, ServerOptions options)
    : impl_(std::make_unique<Impl>(panel, std::move(options))) {}

WebServer::~WebServer() = default;

unsigned short WebServer::port() const {
    return impl_->port;
}

bool WebServer::tls() const {
    return impl_->tls != nullptr;
}

std::string WebServer::url() const {
    std::string host = impl_->options.address;
    // A wildcard address is one to listen on, not to visit, so the loopback stands in.
    if (host == "0.0.0.0" || host == "::") host = "127.0.0.1";
    const bool v6 = host.find(':') != std::string::npos;
    return std::string(tls() ? "https://" : "http://") + (v6 ? "[" + host + "]" : host) + ":" +
           std::to_string(port()) + "/";
}

std::string WebServer::operatorUrl() const {
    const std::string& token = impl_->hub.generatedToken();
    return token.empty() ? std::string() : url() + "#operator=" + token;
}

void WebServer::run() {
    impl_->start();
    impl_->running = true;
    impl_->io.run();
    // Frees the threads waiting in call(), which look at this flag every 50 ms.
    impl_->running = false;
}

void WebServer::stop() {
    // Asked for before run(), the shutdown waits in the queue until run() has started the panel.
    asio::post(impl_->io, [impl = impl_.get()] { impl->shutDown(); });
}

void WebServer::stopOnSignals() {
    impl_->signals.add(SIGINT);
    impl_->signals.add(SIGTERM);
    impl_->signals.async_wait([impl = impl_.get()](boost::system::error_code ec, int) {
        if (!ec) impl->shutDown();
    });
}

void WebServer::call(const std::function<void()>& work) {
    // On the server's own thread, posting and waiting would block the very thread that has to do
    // the work.
    if (!impl_->running.load() || impl_->io.get_executor().running_in_this_thread()) {
        work();
        return;
    }
    std::promise<void> done;
    // An exception from work reaches the caller through the promise and is thrown again by get(),
    // instead of leaving io.run().
    asio::post(impl_->io, [&] {
        try {
            work();
            done.set_value();
        } catch (...) {
            done.set_exception(std::current_exception());
        }
    });
    std::future<void> finished = done.get_future();
    // A server that stops meanwhile runs no more handlers.
    while (finished.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
        if (!impl_->running.load()) throw std::runtime_error("the server stopped");
    finished.get();
}

ServerStatistics WebServer::statistics() {
    ServerStatistics copy;
    call([&] { copy = impl_->hub.statistics(); });
    return copy;
}

} // namespace korvex::web
