// korvex serve PANEL.json [--listen 127.0.0.1:8080] [--operator-token T | --operator-token-file F]
// runs a panel and serves it live to web browsers until interrupted.
#include "commands.h"

#include "panel/panel.h"
#include "web/live_panel.h"
#include "web/operator_token.h"
#include "web/web_server.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <string>

namespace korvex::cli {

namespace {

struct ServeArguments {
    std::string file;
    std::string listen = "127.0.0.1:8080";
    std::string token;
    std::string tokenFile;
    std::string certificate;
    std::string privateKey;
    std::vector<std::string> origins;
    std::optional<int> iterations;
    // 0 stands for "not given"; the option's range starts at 0.1, so a user cannot enter it.
    double rate = 0.0;
    int framesPerSecond = 30;
    std::size_t maxViewers = 64;
    std::string encoding = "png";
};

// "127.0.0.1:8080", "[::1]:8080", "0.0.0.0:80".
void parseListen(const std::string& text, web::ServerOptions& options) {
    // The last colon splits, because an IPv6 address has colons of its own: in `[::1]:8080` it is
    // the one at index 5, which leaves `[::1]` and `8080`.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon + 1 == text.size())
        throw CommandError{"--listen takes ADDRESS:PORT, not \"" + text + "\""};
    std::string address = text.substr(0, colon);
    // The brackets only set an IPv6 address apart from the port; they are removed, so `[::1]`
    // becomes `::1`.
    if (address.size() >= 2 && address.front() == '[' && address.back() == ']')
        address = address.substr(1, address.size() - 2);
    const std::string port = text.substr(colon + 1);
    char* end = nullptr;
    const long value = std::strtol(port.c_str(), &end, 10);
    // Anything after the digits fails, as in `80a`. A number too big for long comes back as the
    // largest long and fails the range check. 0 is accepted.
    if (*end != '\0' || value < 0 || value > 65535)
        throw CommandError{"--listen: no port number in \"" + text + "\""};
    // Written after all checks, so text that is refused leaves the options unchanged.
    options.address = address;
    options.port = static_cast<unsigned short>(value);
}

// Checks the address and the token before loading the panel, then announces the URLs, and stays in
// run() while the panel is served.
void serve(const ServeArguments& a) {
    web::ServerOptions options;
    parseListen(a.listen, options);
    // The two token options exclude each other, so at most one is set. Errors from the token file
    // become a CommandError, the form in which this command reports its failures.
    try {
        if (!a.tokenFile.empty())
            options.operatorToken = web::OperatorToken::readFile(a.tokenFile);
        else
            options.operatorToken = a.token;
    } catch (const std::exception& e) {
        throw CommandError{e.what()};
    }
    options.certificate = a.certificate;
    options.privateKey = a.privateKey;
    options.allowedOrigins = a.origins;
    options.iterations = a.iterations;
    options.rate = a.rate;
    options.maxFramesPerSecond = a.framesPerSecond;
    options.maxViewers = a.maxViewers;
    options.encoding = a.encoding == "rle" ? web::Encoding::RunLength : web::Encoding::Png;

    // Declared before the server that is built on it, and therefore destroyed after it.
    web::LivePanel live(panel::Panel::load(a.file));
    web::WebServer server(live, options);
    // Set up before the address is printed, so that an interrupt sent as soon as the URL appears
    // is already handled.
    server.stopOnSignals();
    const std::string title = live.title().empty() ? a.file : live.title();
    std::printf("Serving \"%s\" at %s\n", title.c_str(), server.url().c_str());
    // A generated token has to be shown, or nobody could use it. One that the user supplied is not
    // echoed: the line carries a placeholder instead.
    if (const std::string operatorUrl = server.operatorUrl(); !operatorUrl.empty())
        std::printf("Operator (generated token): %s\n", operatorUrl.c_str());
    else
        std::printf("Operator: %s#operator=<your token>\n", server.url().c_str());
    // Just these two spellings count as local; `localhost` also gets the warning. It does not stop
    // the server.
    if (options.address != "127.0.0.1" && options.address != "::1" && !server.tls())
        std::fprintf(stderr,
                     "korvex serve: warning: listening on %s without TLS; the operator "
                     "token crosses the network in the clear\n",
                     options.address.c_str());
    // Standard output is fully buffered when it goes to a pipe or a file, and run() does not
    // return while serving. Without the flush a script waiting for the URL would see nothing.
    std::fflush(stdout);
    server.run();
}

} // namespace

void addServeCommand(CLI::App& app, int& status) {
    auto a = std::make_shared<ServeArguments>();
    CLI::App* command = app.add_subcommand(
        "serve", "Run a panel document and serve it live to web browsers: its picture to every "
                 "viewer, input back from operators who give the token.");
    command->add_option("panel", a->file, "Panel document (JSON)")->required();
    command->add_option("--listen", a->listen,
                        "ADDRESS:PORT to listen on (default 127.0.0.1:8080)");
    auto* token = command->add_option("--operator-token", a->token,
                                      "The operator token (default: a generated one, printed)");
    auto* tokenFile = command->add_option("--operator-token-file", a->tokenFile,
                                          "A file (mode 600) whose first line is the token");
    token->excludes(tokenFile);
    auto* certificate = command->add_option("--cert", a->certificate, "TLS certificate (PEM)");
    auto* key = command->add_option("--key", a->privateKey, "TLS private key (PEM)");
    // Needed in both directions: a certificate without its key, or a key without its certificate,
    // is a usage error.
    certificate->needs(key);
    key->needs(certificate);
    command->add_option("--allow-origin", a->origins,
                        "Another page origin that may connect (repeatable)");
    command->add_option("--iterations", a->iterations, "Iterations to run, then keep the picture")
        ->check(CLI::Range(0, 1000000000));
    command->add_option("--rate", a->rate, "Iterations a second (default: the document's, else 20)")
        ->check(CLI::Range(0.1, 1000.0));
    command->add_option("--fps", a->framesPerSecond, "Frames a second to a viewer, at most")
        ->check(CLI::Range(1, 60));
    command->add_option("--max-viewers", a->maxViewers, "Viewers at once")
        ->check(CLI::Range(1, 10000));
    command->add_option("--encoding", a->encoding, "Frame encoding: png or rle")
        ->check(CLI::IsMember({"png", "rle"}));
    command->callback([a, &status] {
        status = runCommand("serve", [a] {
            try {
                serve(*a);
            } catch (const panel::PanelError& e) {
                // Joins all problems into one CommandError, each on its own line behind the file
                // name, so a bad document is reported in full at once.
                std::string text;
                for (const panel::Problem& p : e.problems())
                    text += "\n" + a->file + ": " + p.text();
                throw CommandError{"cannot load the panel" + text};
            }
        });
    });
}

} // namespace korvex::cli
