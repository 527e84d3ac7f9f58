#pragma once
// What `korvex serve` can be told. The defaults are the safe ones: loopback only, a generated
// operator token, bounded viewers, connections, message sizes and rates, and deadlines for
// every request a client might leave half sent.

#include "web/frame_encoding.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace korvex::web {

struct ServerOptions {
    std::string address = "127.0.0.1";
    unsigned short port = 8080;        // 0: any free port
    std::string operatorToken;         // empty: one is generated
    std::filesystem::path certificate; // PEM; with privateKey: HTTPS and WSS only
    std::filesystem::path privateKey;
    std::vector<std::string> allowedOrigins; // pages of other origins that may connect

    double rate = 0.0;             // iterations a second; 0: the document's, else kDefaultRate
    std::optional<int> iterations; // then the panel stops and its picture stays
    int maxFramesPerSecond = 30;   // to any one viewer
    Encoding encoding = Encoding::Png;

    std::size_t maxViewers = 64;
    std::size_t maxConnections = 256; // viewers and page requests together
    double inputPerSecond = 200.0;    // messages from one viewer, sustained
    double inputBurst = 400.0;
    std::chrono::milliseconds requestTimeout{10000}; // to send a whole HTTP request or a hello
    std::chrono::milliseconds writeTimeout{20000};   // for a viewer to take one frame

    static constexpr double kDefaultRate = 20.0;
};

} // namespace korvex::web
