/*
 * Starts child processes, polls for conditions with a time limit and records what a block fires.
 * Bounded waiting goes through waitUntil: ChildProcess::wait polls running(), which also collects
 * the exit status, and stop() is built from both. runCommand and MosquittoBroker sit on top of
 * ChildProcess and keep their files in a scratchFolder. For a block, the tests connect an
 * EventRecorder, call wire() once and then trigger it with run() or runUntil().
 */
#include "io_support.h"

#include "core/automation/safearray.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <spawn.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace korvex::testing {

using namespace std::chrono_literals;

// Binding to port 0 lets the kernel choose an unused port, and getsockname reads the choice back.
// The socket is closed again, so the number is not reserved for the caller.
int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        // The condition is tested before the clock, so done() runs at least once even with a zero
        // timeout.
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

bool accepting(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

std::string scratchFolder(const std::string& name) {
    static int counter = 0;
    // The process id separates test programs running side by side, and the counter separates calls
    // within one program.
    const std::filesystem::path folder =
        std::filesystem::path(KORVEX_BINARY_DIR) / "io-scratch" /
        (name + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    // An earlier process may have had the same id, so leftovers are cleared first.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string();
}

ChildProcess::ChildProcess(std::vector<std::string> argv, std::string logFile) {
    // These pointers refer to the strings in argv, which live until the constructor ends.
    // posix_spawn needs the closing null pointer.
    std::vector<char*> args;
    for (std::string& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out = logFile.empty() ? "/dev/null" : logFile;
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Descriptor 1 has to be open on the file before it is copied to 2; this way both streams
    // share one file and one write position.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    // After a failed spawn pid_ stays -1, so running() is false and wait() returns the initial
    // status_ of -1.
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) pid_ = pid;
    posix_spawn_file_actions_destroy(&actions);
}

// The source is left with pid_ -1, so its destructor does not stop the child that now belongs
// here.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), status_(other.status_) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        // The old child is ended before its pid is overwritten; otherwise nothing could stop or
        // reap it.
        stop();
        pid_ = std::exchange(other.pid_, -1);
        status_ = other.status_;
    }
    return *this;
}

bool ChildProcess::running() {
    if (pid_ < 0) return false;
    int status = 0;
    // WNOHANG returns 0 while the child lives. Once it is reaped, pid_ is cleared so that no later
    // signal goes to a reused process id. A death by SIGTERM (15) gives 128 + 15 = 143.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        pid_ = -1;
        return false;
    }
    return true;
}

int ChildProcess::wait(std::chrono::milliseconds timeout) {
    if (!waitUntil([&] { return !running(); }, timeout)) return -1;
    return status_;
}

void ChildProcess::stop() {
    if (!running()) return;
    ::kill(pid_, SIGTERM);
    // An exit status is never negative, so a result of 0 or more means the child is gone and
    // SIGKILL is not needed.
    if (wait(2s) >= 0) return;
    ::kill(pid_, SIGKILL);
    wait(2s);
}

CommandResult runCommand(std::vector<std::string> argv, std::chrono::milliseconds timeout) {
    const std::string log = scratchFolder("command") + "/output.txt";
    ChildProcess child(std::move(argv), log);
    CommandResult result;
    result.status = child.wait(timeout);
    // After a timeout the status stays -1 and the child is ended here, before its log is read.
    child.stop();
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    result.output = text.str();
    return result;
}

MosquittoBroker::MosquittoBroker(std::string extraConfig)
    : extraConfig_(std::move(extraConfig)), folder_(scratchFolder("broker")), port_(freePort()) {
    start();
}

// The port and folder were chosen at construction, so a broker restarted after stop() is found by
// its clients at the same address.
void MosquittoBroker::start() {
    const std::string config = folder_ + "/mosquitto.conf";
    {
        std::ofstream out(config);
        out << "listener " << port_ << " 127.0.0.1\npersistence false\n" << extraConfig_;
    }
    process_ = ChildProcess({KORVEX_MOSQUITTO, "-c", config}, folder_ + "/broker.log");
    waitUntil([&] { return accepting(port_); });
}

EventRecorder::EventRecorder(control::ControlBase& block) {
    auto* blockControl = dynamic_cast<control::BlockControl*>(&block);
    block.events().connect(automation::makeRef<automation::CallbackSink>(
        [this, blockControl](automation::DispId id, std::span<automation::Variant> args) {
            std::string detail;
            // The detail is fetched while the event is being fired, so it belongs to this run. For
            // a block that is not a BlockControl it stays empty.
            if (id == io::IoEvents::kErrorOut && blockControl)
                detail = blockControl->refusalDetail();
            events.push_back({id, {args.begin(), args.end()}, std::move(detail)});
        }));
}

std::vector<std::string> EventRecorder::failureDetails() const {
    std::vector<std::string> out;
    for (const FiredEvent& e : events)
        if (e.id == io::IoEvents::kErrorOut && e.args[1].i4() != 0) out.push_back(e.detail);
    return out;
}

int EventRecorder::count(automation::DispId id, int group) const {
    int n = 0;
    // A negative group matches all events with the id; otherwise the first argument must equal the
    // group, and events without arguments do not count.
    for (const FiredEvent& e : events)
        if (e.id == id && (group < 0 || (!e.args.empty() && e.args[0].i4() == group))) ++n;
    return n;
}

std::vector<std::int32_t> EventRecorder::errorCodes() const {
    std::vector<std::int32_t> out;
    for (const FiredEvent& e : events)
        if (e.id == io::IoEvents::kErrorOut) out.push_back(e.args[1].i4());
    return out;
}

void wire(control::BlockControl& block) {
    block.setOrvaneInfo(automation::Variant(std::int32_t{6}), automation::Variant(true));
}

void run(control::BlockControl& block) {
    block.setPropertyValid(0, true);
}

bool runUntil(control::BlockControl& block, const std::function<bool()>& done,
              std::chrono::milliseconds timeout) {
    // Each poll triggers the block first and then asks done(), so the condition sees the events of
    // the run just made.
    return waitUntil(
        [&] {
            run(block);
            return done();
        },
        timeout);
}

std::vector<double> doublesOf(const automation::Variant& v) {
    const auto data = v.array().data<double>();
    return {data.begin(), data.end()};
}

} // namespace korvex::testing
