#pragma once
// A simulated SCPI instrument on a free loopback port, served by a thread of the test. It
// answers "*IDN?", "MEAS:VOLT:DC?" (the voltage set), ":WAV:DATA?" (the waveform as a
// definite-length block of little-endian float32) and "SYST:ERR?" (its error queue, then
// +0,"No error"). "MEAS:SILENT?" never gets an answer; any other command puts
// -113,"Undefined header" in the error queue. setAnswer() makes a query answer given bytes.

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace korvex::testing {

class ScpiTestInstrument {
public:
    static constexpr const char* kIdentity = "KORVEX,SIM-1,0001,1.0";

    ScpiTestInstrument();
    ~ScpiTestInstrument();
    int port() const { return port_; }
    void start();
    // Closes the listening socket and every connection.
    void stop();

    void setVoltage(double volts);
    void setWaveform(std::vector<float> samples);
    // `query` answers exactly `bytes` from now on (an empty string: its usual answer again).
    void setAnswer(const std::string& query, std::string bytes);
    // Times `command` was received, and connections accepted.
    int received(const std::string& command);
    int connections() const { return connections_.load(); }

private:
    void serve();
    std::string answer(const std::string& command);

    int port_;
    int listener_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::mutex mutex_;
    double volts_ = 1.25;
    std::vector<float> waveform_{0.5f, -1.0f, 2.0f};
    std::map<std::string, std::string> answers_;
    std::map<std::string, int> received_;
    std::vector<std::string> errors_;
    std::thread thread_;
};

} // namespace korvex::testing
