// The CSV form of the Logger: one row a sample, written as one piece per record.
#include "blocks/log_writer.h"

#include <charconv>

namespace korvex::blocks {

namespace {

// Without a precision, to_chars writes the shortest text that reads back as the same double, and
// it ignores the locale, so a decimal comma can never be mistaken for a column separator. The
// longest such text, like -2.2250738585072014e-308, has 24 characters and fits the buffer.
void appendNumber(std::string& out, double x) {
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, x);
    out.append(buffer, r.ptr);
}

class CsvLogWriter final : public LogWriter {
public:
    std::optional<LogFailure> open(const LogTarget& target) {
        if (std::optional<LogFailure> f = file_.open(target.path, !target.append)) return f;
        columns_ = target.names.size();
        // The size decides about the header, not the append flag, so appending to an empty file
        // writes one too.
        if (file_.size() == 0) {
            std::string header = "Time";
            for (const std::string& name : target.names)
                header.append(",").append(name);
            header += '\n';
            return file_.append(header);
        }
        // Appending: the rows already there count (a last line cut short is not a row).
        rows_ = 0;
        std::uint64_t offset = 0;
        constexpr std::size_t kChunk = 1 << 20;
        bool first = true;
        // Reading in pieces of 1 MiB keeps memory use bounded for long logs.
        while (const std::optional<std::string> part = file_.readAt(offset, kChunk)) {
            if (part->empty()) break;
            for (char c : *part)
                if (c == '\n') {
                    // The first line end belongs to the header; first lives outside the loops so
                    // that it is skipped once, not once per piece. A file with three line ends
                    // therefore counts two rows.
                    if (!first) ++rows_;
                    first = false;
                }
            offset += part->size();
        }
        return std::nullopt;
    }

    std::optional<LogFailure> write(double time,
                                    std::span<const BlockValue* const> columns) override {
        const std::size_t rows = recordRows(columns);
        buffer_.clear();
        for (std::size_t r = 0; r < rows; ++r) {
            appendNumber(buffer_, time);
            for (const BlockValue* c : columns) {
                buffer_ += ',';
                // A column shorter than the record leaves its field empty but keeps its comma.
                // With three rows, time 0.5 and columns [1, 2, 3] and [9], the lines are
                // "0.5,1,9", "0.5,2," and "0.5,3,".
                if (r < c->size()) appendNumber(buffer_, c->samples[r]);
            }
            buffer_ += '\n';
        }
        if (std::optional<LogFailure> f = file_.append(buffer_)) return f;
        // Counted only after the append succeeded, so a failed record does not raise the total.
        rows_ += rows;
        return std::nullopt;
    }

    std::uint64_t rows() const override { return rows_; }

private:
    LogFile file_;
    std::size_t columns_ = 0;
    std::uint64_t rows_ = 0;
    std::string buffer_;
};

} // namespace

// Sets failure in both cases: empty with a writer, or filled in with a null result.
std::unique_ptr<LogWriter> openCsvLog(const LogTarget& target, std::optional<LogFailure>& failure) {
    auto writer = std::make_unique<CsvLogWriter>();
    failure = writer->open(target);
    if (failure) return nullptr;
    return writer;
}

} // namespace korvex::blocks
