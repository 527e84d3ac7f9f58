#pragma once
// `korvex serve`'s server: a running panel for browsers over HTTP and WebSocket.
//
//   web::LivePanel live(panel::Panel::load("station.json"));
//   web::WebServer server(live, {.port = 8080});   // binds now; throws std::runtime_error
//   std::printf("%s\n", server.operatorUrl().c_str());
//   server.run();                                  // until stop() (any thread) or a signal
//
// One io_context on the thread that calls run(): the panel's clock, its iterations, the
// encoding of its frames and every session share that thread, so nothing is locked.

#include "web/server_hub.h"
#include "web/server_options.h"

#include <functional>
#include <memory>
#include <string>

namespace korvex::web {

class LivePanel;

class WebServer {
public:
    WebServer(LivePanel& panel, ServerOptions options);
    ~WebServer();
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    unsigned short port() const; // the bound one (options.port 0: the system's choice)
    bool tls() const;
    std::string url() const; // the page, for viewers
    // The page with the operator token in its fragment (never sent to a server in a request);
    // empty when the token was given rather than generated, as it is then not shown.
    std::string operatorUrl() const;

    void run();
    void stop();          // from any thread
    void stopOnSignals(); // SIGINT and SIGTERM stop the server

    // Runs `work` on the server's thread and waits for it (at once when the server does not
    // run): how another thread looks at the panel or the counts.
    void call(const std::function<void()>& work);
    ServerStatistics statistics();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace korvex::web
