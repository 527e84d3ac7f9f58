// The example pair across one broker, as two korvex run processes: the station publishes a
// generator's blocks and its statistics, the monitor shows them.
#include "io_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

namespace korvex::testing {
namespace {

using namespace std::chrono_literals;

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int runsOf(const std::string& report, const std::string& block) {
    std::smatch m;
    if (!std::regex_search(report, m, std::regex(block + R"(\s+(\d+) runs)"))) return -1;
    return std::stoi(m[1]);
}

TEST(StationMonitorTest, TwoPanelsShareDataThroughOneBroker) {
    const std::string cli = KORVEX_CLI;
    if (cli.empty()) GTEST_SKIP() << "the korvex program is not part of this build";
    MosquittoBroker broker;
    const std::string port = std::to_string(broker.port());
    const std::string folder = scratchFolder("pair");
    const std::string panels = std::string(KORVEX_SOURCE_DIR) + "/examples/panels/";

    ChildProcess monitor({cli, "run", panels + "mqtt_monitor.json", "--iterations", "60", "--set",
                          "SubWave.Port=" + port, "--set", "SubMean.Port=" + port, "--set",
                          "SubSpread.Port=" + port, "--png", folder + "/monitor.png"},
                         folder + "/monitor.txt");
    std::this_thread::sleep_for(700ms); // the monitor's subscriptions reach the broker
    ChildProcess station({cli, "run", panels + "mqtt_station.json", "--iterations", "20", "--set",
                          "PubWave.Port=" + port, "--set", "PubMean.Port=" + port, "--set",
                          "PubSpread.Port=" + port},
                         folder + "/station.txt");
    EXPECT_EQ(station.wait(20s), 0) << readFile(folder + "/station.txt");
    EXPECT_EQ(monitor.wait(20s), 0) << readFile(folder + "/monitor.txt");

    const std::string report = readFile(folder + "/monitor.txt");
    // Every wave block the station sent reached the chart (QoS 1, all queued per run); the
    // meters show the newest statistics.
    EXPECT_GT(runsOf(report, "Chart1"), 0) << report;
    EXPECT_GT(runsOf(report, "DVMMean"), 0) << report;
    EXPECT_GT(runsOf(report, "DVMSpread"), 0) << report;
    EXPECT_GT(runsOf(report, "LedLink"), 0) << report;
    EXPECT_EQ(report.find("error"), std::string::npos) << report;
}

} // namespace
} // namespace korvex::testing
