// `korvex serve` speed on the spectrum-analyser example panel with its knob turning every
// iteration (so every frame changes):
//   - the server's work per frame for N viewers that keep up: an iteration, the capture and
//     the changed rectangles, and the frames for every viewer (encoded once, shared); viewers
//     served per core at 30 frames a second is 1 / (30 x that time) x N;
//   - bytes a second to one viewer at 30 frames a second, for each encoding;
//   - input to pixels over a real loopback WebSocket: a click on a ToggleSwitch until the frame
//     that shows it has arrived (the median is the figure to read).
#include "web/frame_feed.h"
#include "web/live_panel.h"
#include "web/web_server.h"

#include "core/automation/variant.h"
#include "panel/panel.h"

#include <benchmark/benchmark.h>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <cmath>
#include <filesystem>
#include <thread>

namespace {

using namespace korvex;
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

const std::filesystem::path kRoot = std::filesystem::path(__FILE__).parent_path().parent_path();

std::unique_ptr<web::LivePanel> spectrumPanel() {
    return std::make_unique<web::LivePanel>(
        panel::Panel::load(kRoot / "examples" / "panels" / "frequency_analyser.json"));
}

// One frame of the turning panel for `viewers` viewers that saw the last one.
void ServeFrame(benchmark::State& state) {
    const auto encoding = static_cast<web::Encoding>(state.range(0));
    const int viewers = static_cast<int>(state.range(1));
    auto live = spectrumPanel();
    web::FrameFeed feed(encoding);
    feed.publish(live->sharedPicture(), live->capture(), 0);
    std::vector<std::uint32_t> seen(viewers, feed.serial());
    std::size_t bytes = 0;
    int frames = 0;
    for (auto _ : state) {
        ++frames;
        live->panel().set("Knob1.ValueIn", 50.0 + 200.0 * (1 + std::sin(frames * 0.3)));
        live->iterate();
        std::vector<gfx::Rect> changed = live->capture();
        feed.publish(live->sharedPicture(), std::move(changed),
                     static_cast<std::uint32_t>(live->iterations()));
        for (std::uint32_t& s : seen) {
            const web::FrameMessage m = feed.messageSince(s);
            if (m) bytes += m->size();
            s = feed.serial();
        }
    }
    const double perViewerFrame = static_cast<double>(bytes) / viewers / frames;
    state.counters["bytes_per_frame"] = perViewerFrame;
    state.counters["kB_per_s_at_30fps"] = perViewerFrame * 30 / 1000;
    state.counters["viewers_per_core_at_30fps"] =
        benchmark::Counter(viewers / 30.0, benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel(encoding == web::Encoding::Png ? "png" : "run-length rows");
}
BENCHMARK(ServeFrame)
    ->ArgsProduct({{0, 1}, {1, 50}})
    ->ArgNames({"encoding", "viewers"})
    ->Unit(benchmark::kMillisecond);

// A click through the server until the frame that shows it arrives.
void InputToPixels(benchmark::State& state) {
    web::ServerOptions options;
    options.port = 0;
    options.operatorToken = "bench";
    options.maxFramesPerSecond = 60;
    auto live = std::make_unique<web::LivePanel>(
        panel::Panel::load(kRoot / "hosts" / "web" / "tests" / "panels" / "switch_panel.json"));
    web::WebServer server(*live, options);
    std::thread thread([&] { server.run(); });

    asio::io_context io;
    websocket::stream<asio::ip::tcp::socket> ws(io);
    ws.next_layer().connect({asio::ip::make_address("127.0.0.1"), server.port()});
    ws.next_layer().set_option(asio::ip::tcp::no_delay(true));
    ws.handshake("127.0.0.1", "/panel");
    ws.text(true);
    ws.write(asio::buffer(std::string(R"({"t":"hello","token":"bench","fps":60})")));
    beast::flat_buffer buffer;
    const auto nextFrame = [&] { // acknowledged, so the next one may come
        for (;;) {
            buffer.clear();
            ws.read(buffer);
            if (ws.got_text()) continue;
            const auto* d = static_cast<const std::uint8_t*>(buffer.data().data());
            const std::uint32_t serial = d[4] | d[5] << 8 | d[6] << 16 | d[7] << 24;
            const std::uint16_t rects = d[2] | d[3] << 8;
            ws.text(true);
            ws.write(asio::buffer(R"({"t":"ack","frame":)" + std::to_string(serial) + "}"));
            return rects;
        }
    };
    nextFrame();
    std::vector<double> latencies;
    bool on = false;
    for (auto _ : state) {
        // Past the frame pacing, so the click's frame is not held back by the one before.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const auto start = std::chrono::steady_clock::now();
        const int y = on ? 45 : 110; // the lever is down when the switch is off, up when on
        on = !on;
        ws.write(asio::buffer(R"({"t":"mouse","e":"down","x":60,"y":)" + std::to_string(y) +
                              R"(,"b":"left"})"));

        while (nextFrame() == 0) {
        }
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        latencies.push_back(took.count());
        state.SetIterationTime(took.count() / 1000);
        ws.write(asio::buffer(R"({"t":"mouse","e":"up","x":60,"y":)" + std::to_string(y) +
                              R"(,"b":"left"})"));
    }
    std::sort(latencies.begin(), latencies.end());
    if (!latencies.empty()) state.counters["median_ms"] = latencies[latencies.size() / 2];
    beast::error_code ignored;
    ws.close(websocket::close_code::normal, ignored);
    server.stop();
    thread.join();
}
BENCHMARK(InputToPixels)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
