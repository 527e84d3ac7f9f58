#pragma once
// Which requests the server answers. A WebSocket's Origin must be the server's own page (the
// scheme and the Host the request names) or one the operator allowed; a browser always sends
// it, so a page of another site cannot open a session. A request without Origin comes from a
// program, not a page, and passes. On a loopback address the Host must name the loopback too,
// so a site whose name was re-pointed at 127.0.0.1 cannot read the page or the pictures.

#include <string>
#include <string_view>
#include <vector>

namespace korvex::web {

class RequestPolicy {
public:
    RequestPolicy(bool tls, bool loopbackOnly, std::vector<std::string> allowedOrigins = {});

    bool hostAllowed(std::string_view host) const;
    // `origin` empty: none was sent.
    bool originAllowed(std::string_view origin, std::string_view host) const;

private:
    bool tls_;
    bool loopbackOnly_;
    std::vector<std::string> allowedOrigins_; // lower case
};

// "127.0.0.1", "::1" and "localhost" (any case); `host` without its port.
bool isLoopbackName(std::string_view host);
// The name of a Host header without its port ("[::1]:80" -> "::1").
std::string_view hostName(std::string_view host);

} // namespace korvex::web
