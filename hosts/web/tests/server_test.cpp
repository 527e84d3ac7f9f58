// A real server on a loopback port: viewers, operators, and clients that misbehave.
#include "web/client_message.h"
#include "web/frame_encoding.h"
#include "web/live_panel.h"
#include "web/web_server.h"

#include "core/automation/convert.h"
#include "panel/panel.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <sys/socket.h>
#include <thread>

namespace korvex::web {
namespace {

// A property's value as a number (booleans are -1 and 0).
double number(const automation::Variant& v) {
    return automation::changeType(v, automation::VT_R8)->r8();
}

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using asio::ip::tcp;
using namespace std::chrono_literals;

// start() gives this to the server and tests send it in hello() to become operator.
constexpr const char* kToken = "operator-secret";

// Runs `io` until `done` or the timeout; false when it timed out.
bool runUntil(asio::io_context& io, const bool& done, std::chrono::milliseconds timeout) {
    // An io_context that ran out of work stays stopped, and run_one_for() would then return at
    // once without running the handlers of a newly started operation.
    io.restart();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // At most one handler runs per turn, so `done` is looked at after each and the loop ends as
    // soon as the awaited one has run.
    while (!done && std::chrono::steady_clock::now() < deadline)
        io.run_one_for(deadline - std::chrono::steady_clock::now());
    return done;
}

// One byte from a raw connection, or the error that ended it (timed_out after `timeout`).
beast::error_code readByte(asio::io_context& io, tcp::socket& socket,
                           std::chrono::milliseconds timeout) {
    char byte = 0;
    bool done = false;
    beast::error_code result;
    // The handler and the buffer refer to this function's locals, so the function must not return
    // while the read is pending.
    asio::async_read(socket, asio::buffer(&byte, 1), [&](beast::error_code ec, std::size_t) {
        result = ec;
        done = true;
    });
    if (!runUntil(io, done, timeout)) {
        // Cancelling only queues the handler with an error. The second run lets it finish while
        // `byte`, `done` and `result` still exist.
        socket.cancel();
        runUntil(io, done, timeout);
        return asio::error::timed_out;
    }
    return result;
}

// A WebSocket client that blocks, with a receive timeout so a test cannot hang.
class TestViewer {
public:
    // Blocks until the upgrade is answered. A failed TCP connect throws, but a failed handshake is
    // kept in error_ with the HTTP answer in response_, so a test can examine either. Without an
    // origin no Origin header is sent, as from a program that is not a page.
    explicit TestViewer(unsigned short port, const char* origin = nullptr) {
        tcp::socket& socket = ws_.next_layer();
        socket.connect({asio::ip::make_address("127.0.0.1"), port});
        ws_.set_option(websocket::stream_base::decorator([origin](websocket::request_type& r) {
            if (origin != nullptr) r.set(http::field::origin, origin);
        }));
        // Frames carry pictures, so up to 16 MiB is accepted per message.
        ws_.read_message_max(16 << 20);
        ws_.handshake(response_, "127.0.0.1:" + std::to_string(port), "/panel", error_);
    }
    const beast::error_code& handshakeError() const { return error_; }
    unsigned handshakeStatus() const { return response_.result_int(); }

    void sendText(const std::string& text) {
        ws_.text(true);
        // The server may already have closed the session when a test writes to it. The failure is
        // dropped here because the following receive() reports how the connection ended.
        beast::error_code ignored;
        ws_.write(asio::buffer(text), ignored);
    }
    void sendBinary(const std::string& bytes) {
        ws_.binary(true);
        beast::error_code ignored;
        ws_.write(asio::buffer(bytes), ignored);
    }
    // An empty token leaves the member out altogether, which asks for the viewer's role. The token
    // goes into the JSON unescaped, so it must hold no quotes or backslashes.
    void hello(const std::string& token = {}) {
        sendText(token.empty() ? R"({"t":"hello"})"
                               : R"({"t":"hello","token":")" + token + R"("})");
    }
    // The next message; nullopt when the connection ended or nothing came within the
    // receive timeout (error() says which).
    std::optional<std::string> receive() {
        beast::flat_buffer buffer;
        bool done = false;
        ws_.async_read(buffer, [&](beast::error_code ec, std::size_t) {
            error_ = ec;
            done = true;
        });
        // On a timeout the pending read is cancelled and its handler run before `buffer` and
        // `done` go out of scope. The handler has by then stored the cancellation in error_, so
        // timed_out is written over it afterwards. A WebSocket stream is not usable after a
        // cancelled read, so a timed-out receive has to be the viewer's last.
        if (!runUntil(io_, done, timeout_)) {
            ws_.next_layer().cancel();
            runUntil(io_, done, timeout_);
            error_ = asio::error::timed_out;
        }
        if (error_) return std::nullopt;
        // Set only when a whole message arrived; after a failed receive it still describes the
        // message before.
        lastWasText_ = ws_.got_text();
        return beast::buffers_to_string(buffer.data());
    }
    bool lastWasText() const { return lastWasText_; }
    void setReceiveTimeout(std::chrono::milliseconds t) { timeout_ = t; }
    // Reads frames (acknowledging each) into `picture` until one of `iteration` or later.
    FrameHeader frameAtLeast(std::uint32_t iteration, gfx::Bitmap& picture, bool ack = true) {
        // Each frame on the way is decoded, even those older than wanted, because a frame that is
        // not whole changes only parts of `picture` and relies on the earlier ones being there.
        // Pass the same bitmap from call to call for that reason.
        for (;;) {
            std::optional<std::string> m = receive();
            if (!m) throw std::runtime_error("closed: " + error_.message());
            // State messages come as text between the binary frames and hold no picture.
            if (lastWasText_) continue;
            FrameHeader header;
            const std::span<const std::uint8_t> bytes(
                reinterpret_cast<const std::uint8_t*>(m->data()), m->size());
            if (!decodeFrame(bytes, picture, &header)) throw std::runtime_error("bad frame");
            // The acknowledgement goes out before the return, so the server may send further
            // frames while the test does other work. With `ack` false the frame stays outstanding
            // and the caller has to acknowledge its serial.
            if (ack) sendText(R"({"t":"ack","frame":)" + std::to_string(header.serial) + "}");
            if (header.iteration >= iteration) return header;
        }
    }
    const beast::error_code& error() const { return error_; }
    websocket::close_reason closeReason() const { return ws_.reason(); }

private:
    // Declared before ws_, which is built on it and must be destroyed first.
    asio::io_context io_;
    websocket::stream<tcp::socket> ws_{io_};
    websocket::response_type response_;
    beast::error_code error_;
    bool lastWasText_ = false;
    std::chrono::milliseconds timeout_{5000};
};

class ServerTest : public testing::Test {
protected:
    // The settings below overwrite whatever the caller passed for them. Port 0 lets the system
    // pick a free port, which port() then reports. Several tests rely on these numbers: four
    // viewers fill the server, 16 connections bound the flood, and the 400 ms request timeout cuts
    // silent clients.
    void start(ServerOptions options = {}) {
        options.port = 0;
        options.operatorToken = kToken;
        options.requestTimeout = 400ms;
        options.writeTimeout = 1000ms;
        options.maxConnections = 16;
        options.maxViewers = 4;
        options.rate = 50;
        options.maxFramesPerSecond = 60;
        live_ = std::make_unique<LivePanel>(
            panel::Panel::load(KORVEX_SOURCE_DIR "/hosts/web/tests/panels/switch_panel.json"));
        // The server works on the panel that live_ owns, so live_ has to outlive it. Everything is
        // set up before the thread starts run().
        server_ = std::make_unique<WebServer>(*live_, options);
        thread_ = std::thread([this] { server_->run(); });
    }
    // stop() comes first because join() waits for run() to return. The checks let a test end the
    // server itself, as the handshake test does, and a thread left joinable would terminate the
    // process when destroyed.
    void TearDown() override {
        if (server_) server_->stop();
        if (thread_.joinable()) thread_.join();
    }
    unsigned short port() const { return server_->port(); }
    // The panel is in use on the server's thread, so tests read it through call() instead of
    // directly. The result is returned straight afterwards, which relies on call() coming back
    // only once the function has run.
    bool switchIsOn() {
        bool on = false;
        server_->call([&] { on = number(live_->panel().get("Switch1.Value")) != 0; });
        return on;
    }
    // A fresh render of the panel, in contrast to LivePanel::picture(), which also shows the focus
    // a click has given.
    gfx::Bitmap panelPicture() {
        gfx::Bitmap picture;
        server_->call([&] { picture = live_->panel().render(); });
        return picture;
    }
    // A viewer still gets the running panel's frames.
    void expectServing() {
        TestViewer viewer(port());
        viewer.hello();
        gfx::Bitmap picture;
        const std::uint32_t now = iterations();
        // Two iterations beyond the present count can only be reached if the panel is still
        // running and its frames still get out.
        EXPECT_GE(viewer.frameAtLeast(now + 2, picture).iteration, now + 2);
    }
    std::uint32_t iterations() {
        int n = 0;
        server_->call([&] { n = live_->iterations(); });
        return static_cast<std::uint32_t>(n);
    }

    // Members are destroyed in reverse order: the thread, then the server, then the panel it uses.
    std::unique_ptr<LivePanel> live_;
    std::unique_ptr<WebServer> server_;
    std::thread thread_;
};

TEST_F(ServerTest, ViewerGetsThePanelsPictureThenItsChanges) {
    start();
    TestViewer viewer(port());
    ASSERT_FALSE(viewer.handshakeError()) << viewer.handshakeError().message();
    viewer.hello();
    // The state is the first message after hello and precedes any frame.
    const std::optional<std::string> state = viewer.receive();
    ASSERT_TRUE(state && viewer.lastWasText());
    EXPECT_NE(state->find(R"("role":"viewer")"), std::string::npos) << *state;
    EXPECT_NE(state->find(R"("title":"Pump control")"), std::string::npos) << *state;
    gfx::Bitmap shown;
    // Iteration 0 is satisfied by any frame, so this is the very first one, and it must be whole
    // because the viewer has nothing to build on.
    const FrameHeader first = viewer.frameAtLeast(0, shown);
    EXPECT_TRUE(first.whole);
    EXPECT_EQ(shown.size(), (gfx::Size{240, 160}));
    // Later frames are applied over the first one, so the comparison below covers the patched
    // picture and not just the initial one.
    viewer.frameAtLeast(first.iteration + 3, shown);
    const gfx::Bitmap expected = panelPicture();
    ASSERT_EQ(expected.size(), shown.size());
    EXPECT_TRUE(std::equal(expected.data(), expected.data() + 240 * 160, shown.data()));
}

TEST_F(ServerTest, OnlyTheOperatorTokenLetsAClickThrough) {
    start();
    const struct {
        const char* token;
        bool flips;
    } cases[] = {{"", false}, {"wrong", false}, {"operator-secre", false}, {kToken, true}};
    for (const auto& c : cases) {
        // One server serves all the cases and the switch keeps its state between them, so each
        // case compares with the state just before it.
        const bool before = switchIsOn();
        TestViewer viewer(port());
        viewer.hello(c.token);
        const std::optional<std::string> state = viewer.receive();
        ASSERT_TRUE(state);
        EXPECT_EQ(state->find(R"("role":"operator")") != std::string::npos, c.flips) << c.token;
        viewer.sendText(R"({"t":"mouse","e":"down","x":60,"y":110,"b":"left"})");
        viewer.sendText(R"({"t":"mouse","e":"up","x":60,"y":110,"b":"left"})");
        gfx::Bitmap picture;
        viewer.frameAtLeast(iterations() + 2, picture); // the input was handled by now
        EXPECT_EQ(switchIsOn(), c.flips ? !before : before) << c.token;
    }
    // The three cases without the right token send a press and a release each, 3 x 2 = 6; the
    // operator's two messages are not counted.
    EXPECT_EQ(server_->statistics().inputsIgnored, 6u);
}

TEST_F(ServerTest, AMalformedMessageEndsOnlyItsSession) {
    start();
    // Longer than kMaxClientMessage, which also keeps it out of the close reason check below.
    const std::string huge = R"({"t":"hello","token":")" + std::string(5000, 'x') + R"("})";
    const struct {
        std::string text;
        bool afterHello = true;
    } cases[] = {
        {"not json"},
        {R"({"t":"mouse","e":"down","x":60,"y":110,"b":"left"})", false}, // before hello
        {R"({"t":"hello"})"},                                             // a second one
        {R"({"t":"ack","frame":"x"})"},
        {huge, false},
    };
    for (const auto& c : cases) {
        TestViewer viewer(port());
        if (c.afterHello) {
            // The operator's token is used so that the text itself, not a lack of rights, is what
            // ends the session.
            viewer.hello(kToken);
            ASSERT_TRUE(viewer.receive()); // the state
        }
        viewer.sendText(c.text);
        // Frames may have been sent before the close, so everything is read until the connection
        // ends.
        while (viewer.receive()) {
        }
        EXPECT_NE(viewer.error(), asio::error::timed_out) << c.text.substr(0, 40);
        // An oversized message is cut off while it arrives; the others get a closing reason.
        if (c.text.size() < kMaxClientMessage) {
            EXPECT_EQ(viewer.error(), websocket::error::closed)
                << c.text << ": " << viewer.error().message();
            EXPECT_EQ(viewer.closeReason().code, websocket::close_code::policy_error) << c.text;
        }
        // The press sent before hello must not have reached the panel.
        EXPECT_FALSE(switchIsOn());
    }
    expectServing();
}

TEST_F(ServerTest, BinaryMessagesAreRefused) {
    start();
    TestViewer viewer(port());
    // The bytes are a valid hello, so being binary is the only thing wrong with the message.
    viewer.sendBinary(R"({"t":"hello"})");
    while (viewer.receive()) {
    }
    EXPECT_EQ(viewer.error(), websocket::error::closed) << viewer.error().message();
    EXPECT_EQ(viewer.closeReason().code, websocket::close_code::policy_error);
}

TEST_F(ServerTest, AViewerThatDoesNotAcknowledgeGetsNoQueue) {
    start();
    TestViewer slow(port());
    slow.hello();
    gfx::Bitmap slowPicture;
    const FrameHeader first = slow.frameAtLeast(0, slowPicture, false); // and no ack
    TestViewer fast(port());
    fast.hello();
    gfx::Bitmap fastPicture;
    // The second viewer acknowledges and gets ten iterations further, which shows that the panel
    // kept producing frames while the first one waited.
    fast.frameAtLeast(first.iteration + 10, fastPicture);
    // Nothing more went to the slow one meanwhile.
    slow.setReceiveTimeout(300ms);
    EXPECT_FALSE(slow.receive());
    // Timed out, not closed: a viewer that owes an acknowledgement keeps its session and just
    // hears nothing.
    EXPECT_EQ(slow.error(), asio::error::timed_out) << slow.error().message();
}

TEST_F(ServerTest, ALateAcknowledgementGetsOneFrameOfEverythingMissed) {
    start();
    TestViewer viewer(port());
    viewer.hello(kToken);
    gfx::Bitmap shown;
    const FrameHeader first = viewer.frameAtLeast(0, shown, false);
    viewer.sendText(R"({"t":"mouse","e":"down","x":60,"y":110,"b":"left"})"); // flips the switch
    // Time for several frames to fall due while the first is still unacknowledged, so that there
    // is something to skip.
    std::this_thread::sleep_for(200ms);
    viewer.sendText(R"({"t":"ack","frame":)" + std::to_string(first.serial) + "}");
    const FrameHeader next = viewer.frameAtLeast(0, shown, false);
    // Serials also advance for frames this viewer never got. If the first was 7, an 8 would mean
    // nothing was skipped, so at least 9 is wanted.
    EXPECT_GT(next.serial, first.serial + 1); // frames were skipped, not queued
    // The missed changes arrive together as a partial frame over the picture the viewer already
    // has, not as a new whole one.
    EXPECT_FALSE(next.whole);
    viewer.sendText(R"({"t":"ack","frame":)" + std::to_string(next.serial) + "}");
    const std::uint32_t now = iterations();
    viewer.frameAtLeast(now + 2, shown); // the switch's Led has followed by then
    // The live picture, with the focus the click gave the switch (a fresh render has none).
    gfx::Bitmap expected;
    server_->call([&] { expected = live_->picture(); });
    EXPECT_TRUE(std::equal(expected.data(), expected.data() + 240 * 160, shown.data()));
}

TEST_F(ServerTest, HalfSentRequestsAndSilentViewersAreCut) {
    start();
    asio::io_context io;
    tcp::socket loris(io);
    loris.connect({asio::ip::make_address("127.0.0.1"), port()});
    // The last header is left unfinished and no blank line follows, so the request never becomes
    // complete and the server's request timeout has to end it.
    asio::write(loris, asio::buffer(std::string("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ")));
    const auto started = std::chrono::steady_clock::now();
    const beast::error_code ec = readByte(io, loris, 3000ms); // the server closes it
    // Which of the two is seen depends on how the closing side drops the connection; either means
    // that the server ended it.
    EXPECT_TRUE(ec == asio::error::eof || ec == asio::error::connection_reset) << ec.message();
    // Well above the 400 ms timeout to allow for a busy machine, yet below the 3000 ms at which
    // readByte() gives up.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2500ms);

    TestViewer silent(port()); // a WebSocket that never says hello
    // Returns nullopt once the server closes the session; the close code below shows it was closed
    // deliberately.
    while (silent.receive()) {
    }
    EXPECT_EQ(silent.closeReason().code, websocket::close_code::policy_error);
    expectServing();
}

TEST_F(ServerTest, AFloodOfConnectionsIsBoundedAndPasses) {
    start();
    asio::io_context io;
    std::vector<tcp::socket> flood;
    for (int i = 0; i < 40; ++i) {
        flood.emplace_back(io);
        flood.back().connect({asio::ip::make_address("127.0.0.1"), port()});
    }
    // Those past the limit are closed at once; the rest when their request never comes.
    int closed = 0;
    for (tcp::socket& s : flood) {
        const beast::error_code ec = readByte(io, s, 3000ms);
        // Only an error other than a timeout counts as closed, so a socket that is still open or
        // that delivers a byte makes the total fall short of 40.
        closed += ec && ec != asio::error::timed_out ? 1 : 0;
    }
    EXPECT_EQ(closed, 40);
    // With 16 places, at least 40 - 16 = 24 of the connections must have been turned away.
    EXPECT_GE(server_->statistics().connectionsRefused, 40u - 16u);
    // Closes the client's ends before a new viewer needs a place.
    flood.clear();
    expectServing();
}

// The status a WebSocket upgrade request gets.
unsigned upgradeStatus(unsigned short port, const std::string& origin) {
    asio::io_context io;
    beast::tcp_stream stream(io);
    stream.connect({asio::ip::make_address("127.0.0.1"), port});
    stream.expires_after(5s);
    // The upgrade is written as an ordinary HTTP/1.1 request so that the status can be read
    // whether it is 101 or a refusal. The connection is dropped when the function returns, which
    // gives a place taken by a 101 back.
    http::request<http::empty_body> request(http::verb::get, "/panel", 11);
    request.set(http::field::host, "127.0.0.1:" + std::to_string(port));
    request.set(http::field::upgrade, "websocket");
    request.set(http::field::connection, "Upgrade");
    request.set(http::field::sec_websocket_key, "dGhlIHNhbXBsZSBub25jZQ==");
    request.set(http::field::sec_websocket_version, "13");
    if (!origin.empty()) request.set(http::field::origin, origin);
    http::write(stream, request);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    beast::error_code ec;
    http::read(stream, buffer, response, ec);
    return response.result_int();
}

TEST_F(ServerTest, ViewerCountAndOriginAreChecked) {
    start();
    // The port is known only once the server runs, and it is part of the page's own origin.
    const std::string own = "http://127.0.0.1:" + std::to_string(port());
    EXPECT_EQ(upgradeStatus(port(), "http://evil.example"), 403u);
    EXPECT_EQ(upgradeStatus(port(), "null"), 403u);
    std::vector<std::unique_ptr<TestViewer>> viewers;
    // Fills all four viewer places. Waiting for each state message makes sure the session is
    // established before the next step counts on it.
    for (int i = 0; i < 4; ++i) {
        viewers.push_back(std::make_unique<TestViewer>(port(), own.c_str()));
        ASSERT_FALSE(viewers.back()->handshakeError());
        viewers.back()->hello();
        ASSERT_TRUE(viewers.back()->receive());
    }
    // This origin was accepted just above, so the refusal comes from the viewer count.
    EXPECT_EQ(upgradeStatus(port(), own), 503u);
    // Destroying the viewer closes its socket, but the server learns of that only a little later.
    viewers.pop_back();
    // Up to 50 tries 20 ms apart, about a second in all, ending at the first upgrade that
    // succeeds.
    for (int tries = 0; tries < 50 && upgradeStatus(port(), own) != 101u; ++tries)
        std::this_thread::sleep_for(20ms); // the place comes free when the server saw the close
    EXPECT_EQ(upgradeStatus(port(), own), 101u);
}

// A stop that lands while handshakes are being answered closes those sessions after their
// answer went out, never with a close frame written over it; upgrades after it are refused.
TEST_F(ServerTest, StoppingDuringHandshakesEndsEverySession) {
    // Each round has its own server and panel, which is why the round joins and resets them itself
    // instead of leaving that to TearDown().
    for (int round = 0; round < 20; ++round) {
        start();
        std::vector<std::unique_ptr<TestViewer>> viewers;
        std::vector<std::thread> connecting;
        // The slots exist before the threads start, so each thread fills its own element and the
        // vector never grows while they run.
        for (int i = 0; i < 4; ++i)
            viewers.push_back(nullptr);
        for (int i = 0; i < 4; ++i)
            connecting.emplace_back([&, i] {
                try {
                    viewers[i] = std::make_unique<TestViewer>(port());
                } catch (const std::exception&) { // the listener closed first
                }
            });
        // The delay grows from 0 to 1900 microseconds over the rounds, so the stop meets the
        // handshakes at different stages.
        std::this_thread::sleep_for(std::chrono::microseconds(100 * round));
        server_->stop();
        // The connecting threads write into `viewers`, so they must be finished before it is read
        // below.
        for (std::thread& t : connecting)
            t.join();
        // run() must have returned before the server is destroyed, and the server must be gone
        // before the panel it works on.
        thread_.join();
        server_.reset(); // what the grace left open closes with the server
        live_.reset();
        for (const auto& viewer : viewers) {
            if (!viewer || viewer->handshakeError()) continue; // refused or cut before the answer
            viewer->setReceiveTimeout(2000ms);
            while (viewer->receive()) {
            }
            // The server no longer exists here, so a timeout would mean that a session was left
            // open. How the others ended does not matter.
            EXPECT_NE(viewer->error(), asio::error::timed_out) << "round " << round;
        }
    }
}

TEST_F(ServerTest, PageFilesAndNothingElse) {
    start();
    asio::io_context io;
    // Opens a new connection for each request and sends the target exactly as given, without
    // tidying up "..", double slashes or a missing leading slash as a browser might.
    const auto get = [&](const std::string& target, const std::string& host,
                         http::verb verb = http::verb::get) {
        beast::tcp_stream stream(io);
        stream.connect({asio::ip::make_address("127.0.0.1"), port()});
        http::request<http::empty_body> request(verb, target, 11);
        request.set(http::field::host, host);
        http::write(stream, request);
        beast::flat_buffer buffer;
        http::response<http::string_body> response;
        beast::error_code ec;
        http::read(stream, buffer, response, ec);
        return response;
    };
    const std::string host = "127.0.0.1:" + std::to_string(port());
    const auto page = get("/", host);
    EXPECT_EQ(page.result(), http::status::ok);
    EXPECT_NE(page.body().find("<canvas"), std::string::npos);
    EXPECT_NE(page[http::field::content_type].find("text/html"), std::string::npos);
    EXPECT_FALSE(page["Content-Security-Policy"].empty());
    EXPECT_EQ(get("/viewer.js", host).result(), http::status::ok);
    // Targets must match exactly: "/viewer.js" is served above, yet "//viewer.js" is not found.
    for (const char* target : {"/../panel.json", "/etc/passwd", "//viewer.js", "/panel.json", "x"})
        EXPECT_EQ(get(target, host).result(), http::status::not_found) << target;
    EXPECT_EQ(get("/", host, http::verb::post).result(), http::status::method_not_allowed);
    // The path is one that is served, so the foreign Host header alone brings the 421.
    EXPECT_EQ(get("/", "rebound.example:80").result(), http::status::misdirected_request);
}

} // namespace
} // namespace korvex::web
