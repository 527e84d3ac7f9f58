#pragma once
// The two kinds of connection a server speaks over, and a connection's place in the count the
// server bounds.

#include <boost/asio/ssl/context.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>

#include "web/server_hub.h"

namespace korvex::web {

using PlainStream = boost::beast::tcp_stream;
using TlsStream = boost::beast::ssl_stream<boost::beast::tcp_stream>;

// Holds one of the server's connections; given back when the last holder goes.
class ConnectionSlot {
public:
    explicit ConnectionSlot(ServerHub& hub) : hub_(&hub) {}
    ~ConnectionSlot() {
        if (hub_ != nullptr) hub_->removeConnection();
    }
    ConnectionSlot(ConnectionSlot&& other) noexcept : hub_(std::exchange(other.hub_, nullptr)) {}
    ConnectionSlot(const ConnectionSlot&) = delete;
    ConnectionSlot& operator=(const ConnectionSlot&) = delete;
    ConnectionSlot& operator=(ConnectionSlot&&) = delete;

private:
    ServerHub* hub_;
};

} // namespace korvex::web
