#pragma once
// CLoggerCtrl: a sink that writes what its inputs A, B, C and D receive to a CSV, .npy or HDF5
// file, one record a run with the iteration's time. The file opens at the first run after Path,
// Format, Append or Names changed (or after Close); the inputs that hold a value then are its
// columns, named by Names. A file that cannot be opened or written is reported through the
// run's error report with the system's reason (StatusCode is then the system's error number);
// nothing half-written stays in the file.
//
// The time of a record is IterationTime when a host writes it (the panel runner does, at the
// start of every iteration), else the seconds since the file's first record.

#include "blocks/block_value.h"
#include "blocks/general_block.h"
#include "blocks/log_writer.h"

#include <array>
#include <chrono>
#include <memory>

namespace korvex::automation {
class TypeLibrary;
}

namespace korvex::blocks {

class CLoggerCtrl : public GeneralBlockControl {
public:
    // Its runs create or replace its file.
    bool actsOutsideThePanel() const override { return true; }
    static constexpr std::size_t kInputs = 4;
    static constexpr automation::DispId kDispPath = 1;
    static constexpr automation::DispId kDispFormat = 2;
    static constexpr automation::DispId kDispAppend = 3;
    static constexpr automation::DispId kDispNames = 4;
    static constexpr automation::DispId kDispA = 5;         // B 6, C 7, D 8
    static constexpr automation::DispId kDispControlIn = 9; // ... UIActive 13
    static constexpr automation::DispId kDispRows = 14;
    static constexpr automation::DispId kDispOperate = 15;
    static constexpr automation::DispId kDispPropertyValid = 16; // OrvaneInfo 17
    static constexpr automation::DispId kDispClose = 18;
    static constexpr automation::DispId kDispIterationTime = 19;

    static constexpr const char* kProgId = "KORVEX.LoggerCtrl";
    static constexpr std::size_t kMaxPathBytes = 4096;

    static const control::ControlClass& loggerClass();
    static const automation::InterfaceInfo& loggerInterface();
    static const automation::EventInterfaceInfo& loggerEvents();
    static void registerTypes(automation::TypeLibrary& library);

    CLoggerCtrl();
    ~CLoggerCtrl() override;

    const automation::InterfaceInfo& interfaceInfo() const override;
    const automation::EventInterfaceInfo& eventInfo() const override;
    std::span<const BlockPort> ports() const override;
    std::vector<std::string> propertyPages() const override;
    std::vector<PredefinedValue> predefinedValues(automation::DispId dispid) const override;
    std::string displayString(automation::DispId dispid) const override;

    // Path: taken as given (at most 4096 bytes, no null character); Format 0 (CSV), 1 (.npy),
    // 2 (HDF5); Append false empties the file when it opens. Names: up to four names for A ...
    // D separated by commas, each of letters, digits, blanks, '_', '-' and '.', at most 64
    // characters, not "Time"; a missing name keeps its letter.
    const std::string& path() const { return path_; }
    void setPath(const std::string& path);
    std::int16_t format() const { return format_; }
    void setFormat(std::int16_t format);
    bool append() const { return append_; }
    void setAppend(bool append);
    const std::string& names() const { return names_; }
    void setNames(const std::string& names);
    // The column names in use: Names, with "A" ... "D" where it gives none.
    std::array<std::string, kInputs> columnNames() const;

    // Input i (0 = A ... 3 = D): a number or a one-dimensional array of numbers (219).
    automation::Variant input(std::size_t i) const;
    void setInput(std::size_t i, const automation::Variant& value);

    double iterationTime() const { return iterationTime_.value_or(0.0); }
    void setIterationTime(double seconds);

    // Rows in the open file (0 when none is open).
    std::int32_t rows() const;
    // Writes one record now (a run of the block).
    void logNow() { operate(); }
    // Closes the file; the next run opens it again (appending or not, as Append says).
    void close();

protected:
    void exchangeProperties(persist::PropertyExchange& px) override;
    bool produce() override;

private:
    void settingChanged(automation::DispId dispid);
    void reportFailure(const LogFailure& failure);
    double recordTime();

    std::string path_;
    std::int16_t format_ = LOG_FORMAT_CSV;
    bool append_ = false;
    std::string names_;
    std::array<std::optional<BlockValue>, kInputs> inputs_;
    std::optional<double> iterationTime_;
    std::unique_ptr<LogWriter> writer_;
    std::vector<std::size_t> columns_; // the inputs logged, fixed when the file opened
    std::optional<std::chrono::steady_clock::time_point> firstRecord_;
};

} // namespace korvex::blocks
