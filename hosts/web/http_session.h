#pragma once
// One HTTP connection: requests for the page's files, answered with headers that keep them in
// their own origin, until a WebSocket upgrade hands the connection to a viewer session. A
// request must arrive whole within the request timeout and stay within 8 KiB of headers and
// no body; anything but GET and HEAD is refused.

#include "web/session_streams.h"

#include <memory>

namespace korvex::web {

// Starts serving `socket` (a TLS handshake first when `tls` is given).
void startHttpSession(boost::asio::ip::tcp::socket socket, boost::asio::ssl::context* tls,
                      ServerHub& hub, ConnectionSlot slot);

} // namespace korvex::web
