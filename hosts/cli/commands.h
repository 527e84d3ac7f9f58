#pragma once
// The subcommands of the `korvex` program. Each lives in its own <name>_command.cpp and adds
// itself to the parser with an add...Command function listed in main.cpp. The subcommand's
// callback runs once its arguments have parsed and stores the exit status in `status`:
//   0  success
//   1  the work failed: an automation error, a file that cannot be read, loaded or written
//   2  usage: unknown option, missing or malformed argument (reported by the parser)

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace CLI {
class App;
}

namespace korvex::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

void addRenderCommand(CLI::App& app, int& status);
void addDemoCommand(CLI::App& app, int& status);
void addTypelibCommand(CLI::App& app, int& status);
void addClassesCommand(CLI::App& app, int& status);
void addPanelCommands(CLI::App& app, int& status); // run, check
void addServeCommand(CLI::App& app, int& status);

// The parts one after another (numbers as decimal text).
template <class... Parts> std::string concat(const Parts&... parts) {
    std::string text;
    auto add = [&text](const auto& part) {
        if constexpr (std::is_arithmetic_v<std::decay_t<decltype(part)>>)
            text += std::to_string(part);
        else
            text += part;
    };
    (add(parts), ...);
    return text;
}

// Thrown for a failed step; the text is ready to print.
struct CommandError {
    std::string message;
};

// Runs `work`; a CommandError or any other exception it throws is printed as
// "korvex COMMAND: message" on stderr and gives kExitFailure.
int runCommand(std::string_view command, const std::function<void()>& work);

// Writes a whole file; CommandError "cannot write PATH: reason" when it cannot.
void writeOutputFile(const std::string& path, std::span<const std::uint8_t> bytes);
void writeOutputFile(const std::string& path, std::string_view text);
// Reads a whole file (up to 256 MiB); CommandError "cannot read PATH: reason" when it cannot.
std::string readInputFile(const std::string& path);

} // namespace korvex::cli
