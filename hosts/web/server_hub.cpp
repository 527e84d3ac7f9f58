/*
 * Joins operator input, the panel and its viewers. Input is applied at once and a publish is
 * posted; publish() captures the panel, hands the picture to the feed and tells the registered
 * viewers, which are held as plain pointers and must be removed before they die. No member is
 * locked, so all calls belong on the one server thread.
 */
#include "web/server_hub.h"

#include "web/live_panel.h"

#include <boost/asio/post.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace korvex::web {

// The member order matters: generatedToken_ is set before token_, which may be built from it. The
// panel and the options are kept by reference and must outlive the hub.
ServerHub::ServerHub(boost::asio::io_context& io, LivePanel& panel, const ServerOptions& options)
    : io_(io), panel_(panel), options_(options),
      generatedToken_(options.operatorToken.empty() ? OperatorToken::generate() : std::string()),
      token_(options.operatorToken.empty() ? generatedToken_ : options.operatorToken),
      policy_(!options.certificate.empty(), isLoopbackName(options.address),
              options.allowedOrigins),
      feed_(options.encoding) {}

bool ServerHub::addConnection() {
    if (statistics_.connections >= options_.maxConnections) {
        ++statistics_.connectionsRefused;
        return false;
    }
    ++statistics_.connections;
    return true;
}

void ServerHub::removeConnection() {
    --statistics_.connections;
}

bool ServerHub::addViewer(ViewerLink* viewer) {
    if (!viewerRoom()) return false;
    viewers_.push_back(viewer);
    statistics_.viewers = viewers_.size();
    return true;
}

void ServerHub::removeViewer(ViewerLink* viewer) {
    std::erase(viewers_, viewer);
    statistics_.viewers = viewers_.size();
}

void ServerHub::input(const ClientMessage& message) {
    panel_.apply(message);
    ++statistics_.inputsApplied;
    // One pending publish serves every input that arrives before it runs: ten inputs in a row lead
    // to one capture.
    if (publishQueued_) return;
    publishQueued_ = true;
    boost::asio::post(io_, [this] { publish(); });
}

void ServerHub::publish() {
    // Cleared before the capture, so input arriving from here on queues a publish of its own.
    publishQueued_ = false;
    std::vector<gfx::Rect> changed = panel_.capture();
    // An unchanged picture is still published when the iteration count moved, or when the feed has
    // no frame yet.
    if (!changed.empty() || panel_.iterations() != publishedIteration_ || feed_.serial() == 0) {
        publishedIteration_ = panel_.iterations();
        feed_.publish(panel_.sharedPicture(), std::move(changed),
                      static_cast<std::uint32_t>(panel_.iterations()));
        // A viewer may leave while it is told (a failed write ends its session).
        const std::vector<ViewerLink*> viewers = viewers_;
        // The loop walks a copy because removeViewer() would invalidate its iterators, and looks
        // each pointer up again so that one already removed is not called.
        for (ViewerLink* v : viewers)
            if (std::find(viewers_.begin(), viewers_.end(), v) != viewers_.end()) v->frameReady();
    }
    // Announced once, and after the frame, so viewers hear of the last picture before the stop.
    if (panel_.stopped() && !announcedStop_) {
        announcedStop_ = true;
        const std::vector<ViewerLink*> viewers = viewers_;
        for (ViewerLink* v : viewers)
            if (std::find(viewers_.begin(), viewers_.end(), v) != viewers_.end()) v->stateChanged();
    }
}

std::string ServerHub::stateJson(bool operatorRole, bool tokenRefused) const {
    nlohmann::json state = {{"t", "state"},
                            {"role", operatorRole ? "operator" : "viewer"},
                            {"title", panel_.title()},
                            {"width", panel_.size().cx},
                            {"height", panel_.size().cy},
                            {"running", !panel_.stopped()},
                            {"iterations", panel_.iterations()}};
    if (panel_.stopped()) state["stopped"] = panel_.stopReason();
    if (tokenRefused) state["tokenRefused"] = true;
    // Invalid UTF-8 in the title or the stop reason is replaced; the default handler would throw.
    return state.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void ServerHub::shutDownViewers() {
    // Set before the viewers are told, so viewerRoom() already refuses newcomers while sessions
    // close.
    shutDown_ = true;
    const std::vector<ViewerLink*> viewers = viewers_;
    for (ViewerLink* v : viewers)
        if (std::find(viewers_.begin(), viewers_.end(), v) != viewers_.end()) v->shutDown();
}

} // namespace korvex::web
