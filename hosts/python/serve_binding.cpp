// korvex.PanelServer: a panel document run and served to web browsers, as `korvex serve` does.
//
//   server = korvex.PanelServer("station.json", listen="127.0.0.1:0")
//   print(server.url, server.operator_url)
//   threading.Thread(target=server.run).start()   # run() lets go of the interpreter lock
//   ...
//   server.stop()                                    # from any thread
//
// The server owns its panel: it loads the document itself and runs it on the thread that
// calls run(), so no Python thread shares the panel's controls with it.
#include "serve_binding.h"

#include "panel/panel.h"
#include "web/live_panel.h"
#include "web/operator_token.h"
#include "web/web_server.h"

#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace korvex::python {

namespace py = pybind11;

namespace {

// Holds the live panel together with the server that works on it. Settings are fixed at
// construction; after that Python can run, stop and query the server.
class PanelServer {
public:
    // The document is loaded first and the options are parsed second, so a wrong `listen` or token
    // pair is reported only once the document has loaded.
    PanelServer(const std::filesystem::path& path, const std::string& listen,
                std::optional<std::string> operatorToken,
                std::optional<std::filesystem::path> operatorTokenFile, std::optional<double> rate,
                std::optional<int> iterations)
        : live_(panel::Panel::load(path)),
          server_(live_,
                  options(listen, std::move(operatorToken), operatorTokenFile, rate, iterations)) {}

    std::string url() const { return server_.url(); }
    std::string operatorUrl() const { return server_.operatorUrl(); }
    unsigned short port() const { return server_.port(); }

    void run() {
        // The lock stays released for the whole run, which lets other Python threads work and one
        // of them reach stop(). It is taken back on leaving, also when an exception leaves. Code
        // called from server_.run() therefore must not touch Python objects without taking the
        // lock itself.
        py::gil_scoped_release unlocked;
        server_.run();
    }
    void stop() { server_.stop(); }

    py::dict statistics() {
        // Declared outside the block so that the numbers outlive it. The lock is released just for
        // the query, so a wait in there does not hold up other Python threads, and it is held
        // again before the dict is built, because making Python objects needs it.
        web::ServerStatistics s;
        {
            py::gil_scoped_release unlocked;
            s = server_.statistics();
        }
        py::dict d;
        d["connections"] = s.connections;
        d["viewers"] = s.viewers;
        d["frames_sent"] = s.framesSent;
        d["bytes_sent"] = s.bytesSent;
        d["inputs_applied"] = s.inputsApplied;
        d["inputs_ignored"] = s.inputsIgnored;
        d["messages_refused"] = s.messagesRefused;
        d["connections_refused"] = s.connectionsRefused;
        return d;
    }

private:
    // Static because it runs while server_ is still being constructed. It turns the Python
    // arguments into ServerOptions and raises ValueError for a malformed `listen` or for two token
    // sources.
    static web::ServerOptions options(const std::string& listen, std::optional<std::string> token,
                                      const std::optional<std::filesystem::path>& tokenFile,
                                      std::optional<double> rate, std::optional<int> iterations) {
        web::ServerOptions o;
        // The split is at the last colon, so an IPv6 address keeps its own: "[::1]:8080" gives
        // "[::1]" and "8080", and the brackets are then removed to leave "::1". An empty address,
        // as in ":8080", is refused.
        const std::size_t colon = listen.rfind(':');
        if (colon == std::string::npos || colon == 0)
            throw py::value_error("listen is ADDRESS:PORT, not \"" + listen + "\"");
        std::string address = listen.substr(0, colon);
        if (address.size() >= 2 && address.front() == '[' && address.back() == ']')
            address = address.substr(1, address.size() - 2);
        const std::string port = listen.substr(colon + 1);
        char* end = nullptr;
        const long value = std::strtol(port.c_str(), &end, 10);
        // strtol stops at the first character it can't use, so "80x" leaves `end` at the x and is
        // refused. An empty port needs its own test, since `end` is then at the terminator as
        // well. "70000" fails the range test, which also keeps the cast below lossless; 0 is
        // accepted.
        if (port.empty() || *end != '\0' || value < 0 || value > 65535)
            throw py::value_error("listen: no port number in \"" + listen + "\"");
        o.address = address;
        o.port = static_cast<unsigned short>(value);
        if (token && tokenFile)
            throw py::value_error("give operator_token or operator_token_file, not both");
        // The file is read only after the test above has ruled out two token sources. With neither
        // given, operatorToken keeps the default of ServerOptions, as `rate` does.
        if (tokenFile) o.operatorToken = web::OperatorToken::readFile(*tokenFile);
        if (token) o.operatorToken = *token;
        if (rate) o.rate = *rate;
        o.iterations = iterations;
        return o;
    }

    // Must stay declared before server_, which is constructed with it: members are built in this
    // order and destroyed in reverse, so the panel outlives the server.
    web::LivePanel live_;
    web::WebServer server_;
};

} // namespace

void bindServe(py::module_& m) {
    py::class_<PanelServer>(m, "PanelServer",
                            "A panel document run and served live to web browsers, as `korvex "
                            "serve` serves it: loopback by default, operator input only with "
                            "the token (generated when none is given).")
        .def(py::init<std::filesystem::path, std::string, std::optional<std::string>,
                      std::optional<std::filesystem::path>, std::optional<double>,
                      std::optional<int>>(),
             py::arg("path"), py::arg("listen") = "127.0.0.1:8080",
             py::arg("operator_token") = py::none(), py::arg("operator_token_file") = py::none(),
             py::arg("rate") = py::none(), py::arg("iterations") = py::none())
        .def_property_readonly("url", &PanelServer::url, "The page, for viewers.")
        .def_property_readonly("operator_url", &PanelServer::operatorUrl,
                               "The page with the generated operator token ('' when the token "
                               "was given).")
        .def_property_readonly("port", &PanelServer::port, "The port listened on.")
        .def("run", &PanelServer::run, "Serves until stop() (from any thread).")
        .def("stop", &PanelServer::stop, "Ends run(); safe from any thread.")
        .def("statistics", &PanelServer::statistics,
             "Viewers, connections, frames and bytes sent, inputs applied and ignored.");
}

} // namespace korvex::python
