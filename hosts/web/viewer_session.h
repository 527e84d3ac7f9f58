#pragma once
// One viewer over a WebSocket. The page says hello (with the operator token, when it has
// one) within the request timeout; then it gets the panel's state and frames, each frame only
// after it acknowledged the one before and no faster than its frame rate, so a slow viewer
// gets fewer, larger frames and never a queue. Its messages are checked (client_message.h) and
// bounded in size and rate; a bad one ends the session, never the panel. Input from a viewer
// without the token is dropped.

#include "web/session_streams.h"

#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/message.hpp>

namespace korvex::web {

template <class Stream>
void startViewerSession(Stream stream,
                        boost::beast::http::request<boost::beast::http::empty_body> request,
                        ServerHub& hub, ConnectionSlot slot);

} // namespace korvex::web
