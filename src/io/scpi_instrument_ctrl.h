#pragma once
// CScpiInstrumentCtrl: a source block that asks an SCPI instrument over raw TCP (Host, Port
// 5025) for its configured Query ("MEAS:VOLT:DC?", ":WAV:DATA?") each run (Interval 0) or every
// Interval ms. The worker sends the query and queues the numbers of each answer: a line of
// comma-separated numbers, or an IEEE 488.2 definite-length block of BinaryType elements in
// ByteOrder. A run never waits for the answer: it takes what Delivery says (by default the
// newest answer) into ValueOut (a number for a one-number line, else an array) and fires
// DataReady(0); a run with nothing new fires ValidateGroup(0). Identity is the instrument's
// answer to "*IDN?" on connect. A query that goes unanswered is read back with "SYST:ERR?" and
// reported in the instrument's words; answers past MaxAnswerSize are refused. The link's state
// is output group 1.

#include "io/io_block.h"
#include "io/io_delivery.h"
#include "io/scpi_session.h"

namespace korvex::automation {
class TypeLibrary;
}

namespace korvex::io {

class CScpiInstrumentCtrl : public IoBlockControl {
public:
    static constexpr automation::DispId kDispHost = 1;
    static constexpr automation::DispId kDispPort = 2;
    static constexpr automation::DispId kDispQuery = 3;
    static constexpr automation::DispId kDispInterval = 4;
    static constexpr automation::DispId kDispTimeout = 5;
    static constexpr automation::DispId kDispBinaryType = 6;
    static constexpr automation::DispId kDispByteOrder = 7;
    static constexpr automation::DispId kDispMaxAnswerSize = 8;
    static constexpr automation::DispId kDispDelivery = 9;
    static constexpr automation::DispId kDispQueueSize = 10;
    static constexpr automation::DispId kDispControlIn = 11;
    static constexpr automation::DispId kDispValueOut = 20;

    static constexpr const char* kProgId = "KORVEX.ScpiInstrumentCtrl";
    static const control::ControlClass& instrumentClass();

    CScpiInstrumentCtrl();

    const automation::InterfaceInfo& interfaceInfo() const override;
    const automation::EventInterfaceInfo& eventInfo() const override;
    static const automation::InterfaceInfo& instrumentInterface();
    static const automation::EventInterfaceInfo& instrumentEvents();
    static void registerTypes(automation::TypeLibrary& library);

    const std::string& host() const { return settings_.host; }
    void setHost(const std::string& host);
    std::int32_t port() const { return settings_.port; }
    void setPort(std::int32_t port);
    const std::string& query() const { return settings_.query; }
    void setQuery(const std::string& query);
    std::int32_t interval() const { return settings_.intervalMs; }
    void setInterval(std::int32_t ms);
    std::int32_t timeout() const { return settings_.timeoutMs; }
    void setTimeout(std::int32_t ms);
    std::int16_t binaryType() const {
        return static_cast<std::int16_t>(settings_.format.binaryType);
    }
    void setBinaryType(std::int16_t type);
    std::int16_t byteOrder() const { return static_cast<std::int16_t>(settings_.format.byteOrder); }
    void setByteOrder(std::int16_t order);
    std::int32_t maxAnswerSize() const { return settings_.maxAnswerSize; }
    void setMaxAnswerSize(std::int32_t bytes);
    std::int16_t delivery() const { return static_cast<std::int16_t>(delivery_); }
    void setDelivery(std::int16_t delivery);

    // --- outputs ---
    automation::Variant valueOut() const { return output_; }
    std::string identity() const;
    // Queries answered with numbers since the session started.
    std::int32_t answers() const;
    // Answers a "Latest" run passed over.
    std::int32_t skipped() const;

    // The settings a new session gets.
    ScpiSettings sessionSettings() const;

protected:
    std::unique_ptr<IoSession> makeSession() override;
    void runWork() override;
    void fireDataOutputs() override;
    void exchangeProperties(persist::PropertyExchange& px) override;

private:
    ScpiSession* scpi() const;

    ScpiSettings settings_;
    Delivery delivery_ = Delivery::Latest;
    automation::Variant output_;
    std::uint64_t skipped_ = 0;
    bool produced_ = false;
};

} // namespace korvex::io
