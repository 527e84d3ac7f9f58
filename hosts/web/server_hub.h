#pragma once
// What the sessions of a server share, on the server's one thread: the panel and its frames,
// the policy and the operator token, the counts that bound connections and viewers, and the
// list of viewers told about each new frame.

#include "web/client_message.h"
#include "web/frame_feed.h"
#include "web/operator_token.h"
#include "web/request_policy.h"
#include "web/server_options.h"

#include <boost/asio/io_context.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace korvex::web {

class LivePanel;

// A viewer's session as the hub sees it.
class ViewerLink {
public:
    virtual ~ViewerLink() = default;
    virtual void frameReady() = 0;   // a frame was published
    virtual void stateChanged() = 0; // the panel stopped
    virtual void shutDown() = 0;     // the server stops
};

struct ServerStatistics {
    std::size_t connections = 0;
    std::size_t viewers = 0;
    std::uint64_t framesSent = 0;
    std::uint64_t bytesSent = 0;
    std::uint64_t inputsApplied = 0;
    std::uint64_t inputsIgnored = 0; // from viewers without the token
    std::uint64_t messagesRefused = 0;
    std::uint64_t connectionsRefused = 0;
};

class ServerHub {
public:
    ServerHub(boost::asio::io_context& io, LivePanel& panel, const ServerOptions& options);

    const ServerOptions& options() const { return options_; }
    LivePanel& panel() { return panel_; }
    FrameFeed& feed() { return feed_; }
    const RequestPolicy& policy() const { return policy_; }
    bool isOperatorToken(std::string_view token) const { return token_.matches(token); }
    const std::string& generatedToken() const { return generatedToken_; }

    // False when the limit is reached; each true is given back once.
    bool addConnection();
    void removeConnection();
    // None once the viewers were shut down: a late upgrade is answered as a full server.
    bool viewerRoom() const { return !shutDown_ && viewers_.size() < options_.maxViewers; }
    bool addViewer(ViewerLink* viewer);
    void removeViewer(ViewerLink* viewer);

    // An operator's input: applied now, the picture published once the current handlers ran.
    void input(const ClientMessage& message);
    // Captures the picture; a new frame when it or the iteration count changed.
    void publish();
    // The panel's state as a viewer is told it.
    std::string stateJson(bool operatorRole, bool tokenRefused) const;
    void shutDownViewers();

    ServerStatistics& statistics() { return statistics_; }

private:
    boost::asio::io_context& io_;
    LivePanel& panel_;
    const ServerOptions& options_;
    std::string generatedToken_;
    OperatorToken token_;
    RequestPolicy policy_;
    FrameFeed feed_;
    std::vector<ViewerLink*> viewers_;
    bool publishQueued_ = false;
    int publishedIteration_ = -1;
    bool announcedStop_ = false;
    bool shutDown_ = false;
    ServerStatistics statistics_;
};

} // namespace korvex::web
