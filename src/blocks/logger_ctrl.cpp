/*
 * Implements the Logger block: settings and inputs are checked and stored as they arrive, and a
 * run turns the inputs into one record. produce() opens a writer when there is none, fixing the
 * columns from the inputs that hold a value at that moment, and then passes it the values and the
 * time. Each change of a setting goes through settingChanged(), which drops the writer so the next
 * run opens the file anew. Failures of opening and writing meet in reportFailure(), which throws
 * or fills the block's error report depending on wired mode.
 */
#include "blocks/logger_ctrl.h"

#include "blocks/block_pictures.h"
#include "blocks/block_text.h"
#include "core/automation/member_table.h"
#include "core/automation/typelib.h"
#include "core/control/control_base.h"
#include "core/persist/stored_value.h"

#include <cerrno>

namespace korvex::blocks {

using namespace automation;
using C = CLoggerCtrl;

namespace {

// Raised outside wired mode for a file that cannot be opened or written ("Path/File access
// error", 75), with the system's reason as its description.
constexpr HRESULT kPathFileAccessError = static_cast<HRESULT>(0x800A004BU);

constexpr const char* kRulePath =
    "Path must be UTF-8 text of at most 4096 bytes without a null character.";
constexpr const char* kRuleFormat = "Format must be 0 (CSV), 1 (.npy) or 2 (HDF5).";
constexpr const char* kRuleNames =
    "Names must be up to four names separated by commas, each of letters, digits, blanks, '_', "
    "'-' and '.', at most 64 characters, and none of them \"Time\".";
// The position in this list is the value of Format, which predefinedValues() and displayString()
// rely on.
constexpr std::array<const char*, 3> kFormatTexts = {"0 - CSV", "1 - NumPy .npy", "2 - HDF5"};
constexpr std::array<const char*, C::kInputs> kLetters = {"A", "B", "C", "D"};

constexpr BlockPort kPorts[] = {
    {PortKind::Input, C::kDispControlIn,
     "Optional trigger: when wired, each write writes one record."},
    {PortKind::Input, C::kDispA,
     "Column A: a number or an array of numbers. A write runs the block, which writes one "
     "record of every column."},
    {PortKind::Input, C::kDispA + 1, "Column B, as A."},
    {PortKind::Input, C::kDispA + 2, "Column C, as A."},
    {PortKind::Input, C::kDispA + 3, "Column D, as A."},
    {PortKind::Output, C::kDispRows, "Rows in the open file (CSV, .npy: samples; HDF5: records)."},
    {PortKind::Event, BlockEvents::kDataReady, "Fired with 0 by every run that wrote a record."},
    {PortKind::Event, BlockEvents::kErrorOut,
     "A file that cannot be opened or written: the system's error number and its reason."},
};

// Tests the raw number before produce() casts it to LogFormat; it relies on the enumerators being
// consecutive.
bool validFormat(std::int16_t f) {
    return f >= LOG_FORMAT_CSV && f <= LOG_FORMAT_HDF5;
}

// An empty path passes, as it is the default; LogFile::open and the HDF5 writer refuse it when the
// file is opened.
bool validPath(const std::string& p) {
    return p.size() <= C::kMaxPathBytes && p.find('\0') == std::string::npos &&
           persist::isValidUtf8(p);
}

// Strips blanks only; a tab stays and is then refused by parseNames().
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// The names of Names, or nothing when it breaks the rule.
std::optional<std::array<std::string, C::kInputs>> parseNames(std::string_view text) {
    std::array<std::string, C::kInputs> names;
    // Empty text is valid and gives four empty names, which stand for the letters.
    if (trimmed(text).empty()) return names;
    std::size_t i = 0;
    for (;;) {
        // Checked at the start of each pass, so "a,b,c,d," is refused for its empty fifth name,
        // while "a,b," is accepted with the third left empty.
        if (i == C::kInputs) return std::nullopt;
        const std::size_t comma = text.find(',');
        // Without a further comma this takes the rest of the text.
        const std::string_view name = trimmed(text.substr(0, comma));
        if (characterCount(name) > 64 || name == "Time") return std::nullopt;
        for (char c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != ' ' && c != '_' && c != '-' &&
                c != '.')
                return std::nullopt;
        names[i++] = std::string(name);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    // Two columns of one name would make one dataset of two.
    for (std::size_t a = 0; a < C::kInputs; ++a)
        for (std::size_t b = a + 1; b < C::kInputs; ++b) {
            // Compared as the columns will finally be called: "B" alone is refused, since the
            // second column keeps its letter B, while "B,A" is accepted. Case counts, so "b"
            // passes.
            const std::string& x = names[a].empty() ? std::string(kLetters[a]) : names[a];
            const std::string& y = names[b].empty() ? std::string(kLetters[b]) : names[b];
            if (x == y) return std::nullopt;
        }
    return names;
}

// The member table takes a getter without an index, so each input gets its own instance.
template <std::size_t I> Variant getInput(C& c) {
    return c.input(I);
}
template <std::size_t I> void putInput(C& c, const Variant& v) {
    c.setInput(I, v);
}

} // namespace

const control::ControlClass& CLoggerCtrl::loggerClass() {
    static const control::ControlClass info = control::blockClass("Logger", 232);
    return info;
}

const InterfaceInfo& CLoggerCtrl::loggerInterface() {
    static const InterfaceInfo info =
        MemberTable<C>("_DLogger", "Dispatch interface for Logger Control")
            .property(kDispPath, "Path", types::kBstr, &C::path, &C::setPath,
                      "The file written, taken as given")
            .property(kDispFormat, "Format", types::kShort, &C::format, &C::setFormat,
                      "One of the enumerated types in LOG_FORMAT")
            .property(kDispAppend, "Append", types::kBool, &C::append, &C::setAppend,
                      "True adds to the file, false empties it when it opens")
            .property(kDispNames, "Names", types::kBstr, &C::names, &C::setNames,
                      "The column names of A, B, C and D, separated by commas")
            .property(kDispA, "A", types::kVariant, &getInput<0>, &putInput<0>, "Column A")
            .property(kDispA + 1, "B", types::kVariant, &getInput<1>, &putInput<1>, "Column B")
            .property(kDispA + 2, "C", types::kVariant, &getInput<2>, &putInput<2>, "Column C")
            .property(kDispA + 3, "D", types::kVariant, &getInput<3>, &putInput<3>, "Column D")
            .members(control::rows::blockProtocol(kDispControlIn))
            .getter(kDispRows, "Rows", types::kLong, &C::rows, "Rows in the open file")
            .method(kDispOperate, "Operate", types::kVoid, {}, &C::logNow, "Writes one record now")
            .members(control::rows::blockQuery(kDispPropertyValid))
            .method(kDispClose, "Close", types::kVoid, {}, &C::close,
                    "Closes the file; the next record opens it again")
            .property(kDispIterationTime, "IterationTime", types::kDouble, &C::iterationTime,
                      &C::setIterationTime, "The time of the next record, in seconds")
            .hidden()
            .method(control::DISPID_ABOUTBOX, "AboutBox", types::kVoid, {}, &C::aboutBox)
            .build();
    return info;
}

const EventInterfaceInfo& CLoggerCtrl::loggerEvents() {
    static const EventInterfaceInfo info =
        blockEventTable("_DLoggerEvents", "Event interface for Logger Control").build();
    return info;
}

void CLoggerCtrl::registerTypes(TypeLibrary& library) {
    // The numbers are written out here and must agree with LogFormat.
    library.addEnumeration({"LOG_FORMAT",
                            "File formats of the Logger",
                            {{"LOG_FORMAT_CSV", 0, "Comma-separated text, one row a sample"},
                             {"LOG_FORMAT_NPY", 1, "NumPy .npy array of float64 rows"},
                             {"LOG_FORMAT_HDF5", 2, "HDF5, one dataset a column and Time"}}});
}

const InterfaceInfo& CLoggerCtrl::interfaceInfo() const {
    return loggerInterface();
}
const EventInterfaceInfo& CLoggerCtrl::eventInfo() const {
    return loggerEvents();
}
std::span<const BlockPort> CLoggerCtrl::ports() const {
    return kPorts;
}
std::vector<std::string> CLoggerCtrl::propertyPages() const {
    return {"KORVEX.LoggerPropPage.1"};
}

CLoggerCtrl::CLoggerCtrl()
    : GeneralBlockControl(loggerClass(),
                          blockLayout(kDispControlIn, {kDispA, kDispA + 1, kDispA + 2, kDispA + 3}),
                          loggerPicture()) {}

CLoggerCtrl::~CLoggerCtrl() = default;

// Called after the new value is stored. The value is not compared with the old one, so setting the
// same value again also closes the file, and with Append false the next record starts it empty.
void CLoggerCtrl::settingChanged(DispId dispid) {
    // The next record opens the file as the settings now say.
    close();
    // Notified after the close, so a listener that asks for Rows already gets 0.
    setModifiedFlag();
    boundPropertyChanged(dispid);
}

void CLoggerCtrl::setPath(const std::string& path) {
    if (accept(validPath(path), kRulePath)) {
        path_ = path;
        settingChanged(kDispPath);
    }
}

void CLoggerCtrl::setFormat(std::int16_t format) {
    if (accept(validFormat(format), kRuleFormat)) {
        format_ = format;
        settingChanged(kDispFormat);
    }
}

void CLoggerCtrl::setAppend(bool append) {
    append_ = append;
    settingChanged(kDispAppend);
}

void CLoggerCtrl::setNames(const std::string& names) {
    // The length is tested first, so an overlong text is not parsed; exchangeProperties() applies
    // the same limit.
    if (accept(names.size() <= 1024 && parseNames(names).has_value(), kRuleNames)) {
        names_ = names;
        settingChanged(kDispNames);
    }
}

std::array<std::string, C::kInputs> CLoggerCtrl::columnNames() const {
    // names_ is only stored after parseNames() accepted it, so the fallback merely avoids reading
    // an empty optional.
    std::array<std::string, kInputs> names =
        parseNames(names_).value_or(std::array<std::string, kInputs>{});
    for (std::size_t i = 0; i < kInputs; ++i)
        if (names[i].empty()) names[i] = kLetters[i];
    return names;
}

Variant CLoggerCtrl::input(std::size_t i) const {
    return inputs_[i] ? inputs_[i]->toVariant() : Variant();
}

// Stores the value only if it can be read as a block value. With a file open, an input that gets
// its first value now is not logged until the file is opened again.
void CLoggerCtrl::setInput(std::size_t i, const Variant& value) {
    if (std::optional<BlockValue> v = readBlockValue(value))
        inputs_[i] = std::move(*v);
    else
        refuseInput();
    // Input 2 is reported as 5 + 2 = 7, the id of C.
    inputStored(kDispA + static_cast<DispId>(i));
}

void CLoggerCtrl::setIterationTime(double seconds) {
    iterationTime_ = seconds;
}

std::int32_t CLoggerCtrl::rows() const {
    if (!writer_) return 0;
    const std::uint64_t n = writer_->rows();
    // The property is a 32-bit number, so larger counts stay at 2147483647.
    return n > 0x7fffffffu ? 0x7fffffff : static_cast<std::int32_t>(n);
}

// Destroying the writer closes its file. The inputs and IterationTime are kept, but the elapsed
// time starts again at 0 with the next file.
void CLoggerCtrl::close() {
    writer_.reset();
    columns_.clear();
    firstRecord_.reset();
}

void CLoggerCtrl::reportFailure(const LogFailure& failure) {
    // Outside wired mode the caller gets the exception and nothing below runs, so callers must
    // have their own state in order before calling this.
    if (!wiredMode()) throw AutomationError(kPathFileAccessError, failure.reason);
    // A positive status keeps the block's own text for ErrorOut (the system's reason).
    block().setStatusCode(failure.code > 0 ? failure.code : EIO);
    setErrorText(failure.reason);
    noteRefusal(failure.reason);
}

// Gives 0 for the first record and 1.5 for one made 1.5 seconds later, on a clock that changes to
// the system time do not move. Once written, IterationTime is used instead and stays in force
// until it is written again; close() does not clear it.
double CLoggerCtrl::recordTime() {
    const auto now = std::chrono::steady_clock::now();
    // Noted even when IterationTime supplies the time.
    if (!firstRecord_) firstRecord_ = now;
    if (iterationTime_) return *iterationTime_;
    return std::chrono::duration<double>(now - *firstRecord_).count();
}

// Answers true only when a record was written.
bool CLoggerCtrl::produce() {
    if (!writer_) {
        columns_.clear();
        for (std::size_t i = 0; i < kInputs; ++i)
            if (inputs_[i]) columns_.push_back(i);
        // Checked before the opener is called, so a run without values neither creates nor empties
        // a file.
        if (columns_.empty()) {
            reportFailure({EINVAL, "None of the Logger's inputs A to D holds a value to log."});
            return false;
        }
        LogTarget target;
        target.format = static_cast<LogFormat>(format_);
        target.path = path_;
        target.append = append_;
        const std::array<std::string, kInputs> names = columnNames();
        // Names follow the order of columns_: with values in A and C, columns_ is {0, 2} and the
        // writer gets the names of A and C, matching the order of `values` below.
        for (std::size_t i : columns_)
            target.names.push_back(names[i]);
        std::optional<LogFailure> failure;
        writer_ = openLogWriter(target, failure);
        if (!writer_) {
            // Cleared first because reportFailure() may throw; no columns may remain without a
            // writer.
            columns_.clear();
            reportFailure(failure.value_or(LogFailure{EIO, "Cannot open the log."}));
            return false;
        }
    }
    std::array<const BlockValue*, kInputs> values{};
    // An input chosen at opening still holds a value here, since setInput() replaces values but
    // does not remove them.
    for (std::size_t c = 0; c < columns_.size(); ++c)
        values[c] = &*inputs_[columns_[c]];
    // A failed write keeps the writer, so the next run tries the same open file again.
    if (std::optional<LogFailure> failure =
            writer_->write(recordTime(), std::span(values.data(), columns_.size()))) {
        reportFailure(*failure);
        return false;
    }
    return true;
}

void CLoggerCtrl::exchangeProperties(persist::PropertyExchange& px) {
    // Works on copies, so a stored setting that breaks a rule throws before the control has
    // changed.
    std::string path = path_;
    std::int16_t format = format_;
    bool append = append_;
    std::string names = names_;
    px.exchangeString("Path", path, "");
    px.exchangeShort("Format", format, LOG_FORMAT_CSV);
    px.exchangeBool("Append", append, false);
    px.exchangeString("Names", names, "");
    // Saving ends here: the copies have been handed over, and the open file stays open.
    if (px.isSaving()) return;
    if (!validPath(path) || !validFormat(format) || names.size() > 1024 || !parseNames(names))
        throw persist::PersistError("stored logger settings out of range");
    close();
    // Assigned directly rather than through the setters, so loading does not mark the control as
    // modified or announce changes through settingChanged().
    path_ = std::move(path);
    format_ = format;
    append_ = append;
    names_ = std::move(names);
}

std::vector<control::ControlBase::PredefinedValue>
CLoggerCtrl::predefinedValues(DispId dispid) const {
    if (dispid != kDispFormat) return ControlBase::predefinedValues(dispid);
    std::vector<PredefinedValue> values;
    // The index doubles as the value to store: 2 goes with "2 - HDF5".
    for (std::size_t i = 0; i < kFormatTexts.size(); ++i)
        values.push_back({kFormatTexts[i], static_cast<std::int32_t>(i)});
    return values;
}

std::string CLoggerCtrl::displayString(DispId dispid) const {
    if (dispid != kDispFormat) return ControlBase::displayString(dispid);
    // A negative number becomes a very large one in this cast, so the single comparison below
    // covers both ends.
    const auto f = static_cast<std::size_t>(format_);
    return f < kFormatTexts.size() ? kFormatTexts[f] : std::string();
}

} // namespace korvex::blocks
