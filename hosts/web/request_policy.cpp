/*
 * Decides whether a request's Host and Origin headers are acceptable. Both checks work on text:
 * hostAllowed() strips the port and tests for a loopback name, while originAllowed() compares
 * whole origins, port included, in lower case.
 */
#include "web/request_policy.h"

#include <boost/asio/ip/address.hpp>

#include <algorithm>
#include <cctype>

namespace korvex::web {

namespace {

std::string lowerCase(std::string_view text) {
    std::string s(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

} // namespace

std::string_view hostName(std::string_view host) {
    if (host.starts_with('[')) {
        const std::size_t end = host.find(']');
        // In "[::1]:80" the closing bracket is at index 4, so 3 characters are taken from index 1.
        // An unclosed bracket gives an empty name, which is no loopback name.
        return end == std::string_view::npos ? std::string_view{} : host.substr(1, end - 1);
    }
    const std::size_t colon = host.find(':');
    return colon == std::string_view::npos ? host : host.substr(0, colon);
}

bool isLoopbackName(std::string_view host) {
    if (lowerCase(host) == "localhost") return true;
    boost::system::error_code error;
    const auto address = boost::asio::ip::make_address(std::string(host), error);
    return !error && address.is_loopback();
}

RequestPolicy::RequestPolicy(bool tls, bool loopbackOnly, std::vector<std::string> allowedOrigins)
    : tls_(tls), loopbackOnly_(loopbackOnly) {
    for (const std::string& origin : allowedOrigins)
        allowedOrigins_.push_back(lowerCase(origin));
}

bool RequestPolicy::hostAllowed(std::string_view host) const {
    if (host.empty() || host.size() > 255) return false;
    return !loopbackOnly_ || isLoopbackName(hostName(host));
}

bool RequestPolicy::originAllowed(std::string_view origin, std::string_view host) const {
    if (origin.empty()) return true;
    const std::string given = lowerCase(origin);
    if (std::find(allowedOrigins_.begin(), allowedOrigins_.end(), given) != allowedOrigins_.end())
        return true;
    return !host.empty() && given == (tls_ ? "https://" : "http://") + lowerCase(host);
}

} // namespace korvex::web
