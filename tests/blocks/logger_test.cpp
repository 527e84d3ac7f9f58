// The Logger: what each form holds after a run, appending, refusals, and a run killed between
// records.
#include "block_fixture.h"

#include "blocks/hdf5_log_reader.h"
#include "blocks/logger_ctrl.h"
#include "core/automation/error.h"
#include "core/persist/property_bag.h"

#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace korvex::testing {
namespace {

using namespace blocks;
using automation::Variant;
namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The values are kept row by row, so the sample at row r and column c is values[r * cols + c].
struct Npy {
    std::uint64_t rows = 0, cols = 0;
    std::vector<double> values;
};

// A reader of the .npy files the Logger writes, as numpy reads them: the header's shape, then
// exactly that many values (whatever follows is not part of the array).
std::optional<Npy> readNpy(const fs::path& p) {
    const std::string bytes = readText(p);
    // Ten bytes come before the header text: six of signature, two of version and two of header
    // length. A missing file reads as empty and is turned away here.
    if (bytes.size() < 10 || bytes.compare(0, 6, "\x93NUMPY") != 0) return std::nullopt;
    // The length is stored low byte first. The casts keep a byte of 128 or more from being
    // sign-extended where char is signed.
    const std::size_t length =
        static_cast<unsigned char>(bytes[8]) |
        (static_cast<std::size_t>(static_cast<unsigned char>(bytes[9])) << 8);
    const std::string header = bytes.substr(10, length);
    std::smatch m;
    // Only the layout the Logger uses is accepted: little-endian doubles, row by row, in two
    // dimensions.
    if (!std::regex_search(
            header, m,
            std::regex(R"('descr': '<f8', 'fortran_order': False, 'shape': \((\d+), (\d+)\))")))
        return std::nullopt;
    Npy out;
    out.rows = std::stoull(m[1]);
    out.cols = std::stoull(m[2]);
    const std::size_t count = out.rows * out.cols;
    // A header that promises more rows than the file holds is a failure, which is how a count
    // written ahead of its data would show.
    if (bytes.size() < 10 + length + count * 8) return std::nullopt;
    out.values.resize(count);
    // The bytes are copied as they are, so this relies on a little-endian machine, in line with
    // '<f8'.
    std::memcpy(out.values.data(), bytes.data() + 10 + length, count * 8);
    return out;
}

// Gives each test a folder of its own, a Logger set up to write there, and record(), which makes
// one record at a chosen time.
class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("korvex-logger-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Files left by an earlier process with the same id would otherwise be appended to or
        // counted.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // A wired Logger of `format` into `file`, its time taken from IterationTime.
    automation::Ref<CLoggerCtrl> logger(LogFormat format, const std::string& file) {
        auto block = automation::makeRef<CLoggerCtrl>();
        block->setFormat(format);
        block->setPath((dir / file).string());
        // ControlIn is the trigger here, not the inputs, so a test can write several inputs and
        // still get a single record.
        block->setInvalidProperty(CLoggerCtrl::kDispControlIn);
        return block;
    }
    // The time has to be written first, because setting ControlIn makes the record at once with
    // the time the block holds then.
    static void record(CLoggerCtrl& block, double time) {
        block.put("IterationTime", Variant(time));
        block.setControlIn(Variant(true));
    }

    fs::path dir;
};

TEST_F(LoggerTest, CsvHasAHeaderAndOneRowASampleWithTheIterationTime) {
    auto block = logger(LOG_FORMAT_CSV, "log.csv");
    block->setNames("Voltage, Current");
    EventRecorder events(*block);
    block->setInput(0, doubles({1.5, 2.5, 3.5}));
    block->setInput(1, Variant(0.25));
    record(*block, 0.0);
    block->setInput(0, doubles({-1}));
    record(*block, 0.1);
    // A record has as many rows as its longest input. B's single value stands in the first row and
    // the other two cells stay empty. B keeps 0.25 for the second record, where A has one sample
    // and so gives one row.
    EXPECT_EQ(readText(dir / "log.csv"),
              "Time,Voltage,Current\n0,1.5,0.25\n0,2.5,\n0,3.5,\n0.1,-1,0.25\n");
    EXPECT_EQ(block->rows(), 4);
    // A record that succeeds also sends ErrorOut, with code 0, so the list has one entry for each
    // record.
    EXPECT_EQ(events.errorCodes(), (std::vector<std::int32_t>{0, 0}));
    EXPECT_EQ(events.count(BlockEvents::kDataReady), 2);
}

TEST_F(LoggerTest, NpyIsOneFloat64ArrayWithTheTimeColumnAndNaNForMissingSamples) {
    auto block = logger(LOG_FORMAT_NPY, "log.npy");
    block->setInput(0, doubles({1, 2}));
    block->setInput(2, Variant(7.0)); // A and C: the inputs that hold a value
    record(*block, 5.0);
    record(*block, 6.0);
    const std::optional<Npy> npy = readNpy(dir / "log.npy");
    ASSERT_TRUE(npy);
    EXPECT_EQ(npy->rows, 4u);
    EXPECT_EQ(npy->cols, 3u);
    // Read in threes as Time, A, C: the first record is 5, 1, 7 and then 5, 2, NaN, since C has
    // only one sample.
    const std::vector<double> expected = {5, 1, 7, 5, 2, NAN, 6, 1, 7, 6, 2, NAN};
    ASSERT_EQ(npy->values.size(), expected.size());
    // NaN never equals itself, so the missing samples need a check of their own.
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (std::isnan(expected[i]))
            EXPECT_TRUE(std::isnan(npy->values[i])) << i;
        else
            EXPECT_EQ(npy->values[i], expected[i]) << i;
    // The header takes 128 bytes and the 4 rows of 3 doubles take 96, so the file is 224 bytes
    // with nothing after the array.
    EXPECT_EQ(fs::file_size(dir / "log.npy"), 128u + 12 * 8);
}

TEST_F(LoggerTest, Hdf5HasATimeDatasetAndOneDatasetAnInput) {
    auto block = logger(LOG_FORMAT_HDF5, "log.h5");
    // The blank second name falls back to the input's letter, B. The third name belongs to an
    // input that is never written, so no dataset "z" appears.
    block->setNames("x,,z");
    block->setInput(0, doubles({1, 2, 3}));
    block->setInput(1, Variant(10.0));
    record(*block, 0.5);
    block->setInput(0, doubles({4, 5, 6}));
    record(*block, 1.5);
    const auto time = readLoggedDataset((dir / "log.h5").string(), "Time");
    const auto x = readLoggedDataset((dir / "log.h5").string(), "x");
    const auto b = readLoggedDataset((dir / "log.h5").string(), "B");
    ASSERT_TRUE(time && x && b);
    // Here the time is kept once for each record, not for each sample. An input's dataset has a
    // row for each record and a column for each sample, so x is 2 by 3 and B is 2 by 1.
    EXPECT_EQ(time->values, (std::vector<double>{0.5, 1.5}));
    EXPECT_EQ(x->dims, (std::vector<std::uint64_t>{2, 3}));
    EXPECT_EQ(x->values, (std::vector<double>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(b->dims, (std::vector<std::uint64_t>{2, 1}));
    EXPECT_FALSE(readLoggedDataset((dir / "log.h5").string(), "z")) << "D held no value";

    // A block of another width is refused whole: no dataset grows.
    EventRecorder events(*block);
    // The first record fixed A's width at 3, so two samples no longer fit. Time and B could still
    // have grown, which is why their sizes are checked after the refusal.
    block->setInput(0, doubles({1, 2}));
    record(*block, 2.5);
    EXPECT_EQ(events.errorCodes(), (std::vector<std::int32_t>{EINVAL}));
    EXPECT_NE(events.lastErrorText().find("rows of 3"), std::string::npos);
    EXPECT_EQ(readLoggedDataset((dir / "log.h5").string(), "Time")->values.size(), 2u);
    EXPECT_EQ(readLoggedDataset((dir / "log.h5").string(), "B")->dims[0], 2u);
}

TEST_F(LoggerTest, AppendGoesOnFromTheRowsThereAndOverwriteStartsAfresh) {
    for (const LogFormat format : {LOG_FORMAT_CSV, LOG_FORMAT_NPY, LOG_FORMAT_HDF5}) {
        SCOPED_TRACE(format);
        // The format's number ends the file name, so append0 is the CSV file, append1 the NPY and
        // append2 the HDF5.
        const std::string file = "append" + std::to_string(format);
        auto first = logger(format, file);
        first->setInput(0, Variant(1.0));
        for (int i = 0; i < 3; ++i)
            record(*first, i);
        first->close();

        auto second = logger(format, file);
        second->setAppend(true);
        second->setInput(0, Variant(2.0));
        record(*second, 3);
        record(*second, 4);
        // rows() counts what the file already held: 3 rows from the first block and 2 from this
        // one.
        EXPECT_EQ(second->rows(), 5);
        second->setAppend(false); // closes; the next record empties the file
        record(*second, 5);
        EXPECT_EQ(second->rows(), 1);
    }
    // Only the record at time 5 is left, with the second block's value 2.
    EXPECT_EQ(readText(dir / "append0"), "Time,A\n5,2\n");
    EXPECT_EQ(readNpy(dir / "append1")->values, (std::vector<double>{5, 2}));
    EXPECT_EQ(readLoggedDataset((dir / "append2").string(), "A")->values, (std::vector<double>{2}));

    // Appending to a file of another shape is refused and leaves it as it was.
    auto wider = logger(LOG_FORMAT_NPY, "append1");
    wider->setAppend(true);
    wider->setInput(0, Variant(1.0));
    // A second input makes three columns with the time, while append1 has two.
    wider->setInput(1, Variant(1.0));
    EventRecorder events(*wider);
    record(*wider, 9);
    EXPECT_EQ(events.errorCodes(), (std::vector<std::int32_t>{EINVAL}));
    EXPECT_EQ(readNpy(dir / "append1")->values, (std::vector<double>{5, 2}));
}

TEST_F(LoggerTest, AFileThatCannotBeOpenedIsReportedWithTheSystemsReason) {
    auto block = logger(LOG_FORMAT_CSV, "missing/folder/log.csv");
    EventRecorder events(*block);
    block->setInput(0, Variant(1.0));
    record(*block, 0);
    // The event carries the system's error number itself, and its text names both the reason and
    // the path.
    EXPECT_EQ(events.errorCodes(), (std::vector<std::int32_t>{ENOENT}));
    EXPECT_NE(events.lastErrorText().find("No such file or directory"), std::string::npos)
        << events.lastErrorText();
    EXPECT_NE(events.lastErrorText().find("missing/folder/log.csv"), std::string::npos);
    EXPECT_EQ(events.count(BlockEvents::kDataReady), 0);
    // The Logger does not create missing folders on the way to its file.
    EXPECT_FALSE(fs::exists(dir / "missing"));

    // Each form, unwired: Operate raises "Path/File access error" with the reason.
    for (const LogFormat format : {LOG_FORMAT_CSV, LOG_FORMAT_NPY, LOG_FORMAT_HDF5}) {
        auto direct = automation::makeRef<CLoggerCtrl>();
        direct->setFormat(format);
        // Opening a folder for writing fails in the same way for the three forms, so one expected
        // text serves them.
        direct->setPath(dir.string()); // a folder
        direct->setInput(0, Variant(1.0));
        try {
            direct->logNow();
            FAIL() << "format " << format << ": no error";
        } catch (const automation::AutomationError& e) {
            // The low part, 0x4B, is 75, the number of that error. The cast is needed because the
            // code is a negative signed value.
            EXPECT_EQ(static_cast<std::uint32_t>(e.scode()), 0x800A004Bu);
            EXPECT_NE(e.description().find("Is a directory"), std::string::npos) << e.description();
        }
    }
    // "Time" would clash with the time column, a slash separates groups in an HDF5 path, and two
    // columns may not share a name. Format 3 is one past the last.
    EXPECT_THROW(automation::makeRef<CLoggerCtrl>()->setNames("Time"), automation::AutomationError);
    EXPECT_THROW(automation::makeRef<CLoggerCtrl>()->setNames("a/b"), automation::AutomationError);
    EXPECT_THROW(automation::makeRef<CLoggerCtrl>()->setNames("A,A"), automation::AutomationError);
    EXPECT_THROW(automation::makeRef<CLoggerCtrl>()->setFormat(3), automation::AutomationError);
}

// A process killed after a number of records leaves every one of them readable.
TEST_F(LoggerTest, ARunKilledBetweenRecordsKeepsEveryCompleteRecord) {
    for (const LogFormat format : {LOG_FORMAT_CSV, LOG_FORMAT_NPY, LOG_FORMAT_HDF5}) {
        SCOPED_TRACE(format);
        const std::string file = "killed" + std::to_string(format);
        // The records are made in a child process, so the kill ends only the child and the parent
        // can read the file afterwards.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // SIGKILL runs no destructors and flushes no buffers, so the file holds just what each
            // record had handed to the system by the time it returned.
            auto block = logger(format, file);
            block->setInput(0, doubles({1, 2, 3, 4}));
            for (int i = 0; i < 25; ++i)
                record(*block, i);
            ::raise(SIGKILL);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Confirms that the signal ended the child and that it did not get as far as _exit.
        ASSERT_TRUE(WIFSIGNALED(status));
        switch (format) {
        case LOG_FORMAT_CSV: {
            const std::string text = readText(dir / file);
            // One header line and 25 records of 4 samples are 101 line ends. The last row is the
            // time 24 with sample 4.
            EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + 25 * 4);
            EXPECT_EQ(text.substr(text.size() - 5), "24,4\n");
            break;
        }
        case LOG_FORMAT_NPY:
            ASSERT_TRUE(readNpy(dir / file));
            // The shape in the header must keep up with each record; a count written only on
            // closing would not give 100 here.
            EXPECT_EQ(readNpy(dir / file)->rows, 100u);
            break;
        case LOG_FORMAT_HDF5: {
            const auto time = readLoggedDataset((dir / file).string(), "Time");
            ASSERT_TRUE(time);
            // One time for each record gives 25, against 100 rows in the other two forms.
            EXPECT_EQ(time->values.size(), 25u);
            EXPECT_EQ(readLoggedDataset((dir / file).string(), "A")->values.back(), 4.0);
            break;
        }
        }
    }
}

TEST_F(LoggerTest, WithoutARunnerTheTimeIsSecondsSinceTheFirstRecord) {
    // The block is made without logger() because no IterationTime may be written: the Logger then
    // has to measure the time itself.
    auto block = automation::makeRef<CLoggerCtrl>();
    block->setPath((dir / "t.csv").string());
    block->setInput(0, Variant(1.0));
    block->logNow();
    block->logNow();
    std::istringstream lines(readText(dir / "t.csv"));
    std::string header, first, second;
    std::getline(lines, header);
    std::getline(lines, first);
    std::getline(lines, second);
    EXPECT_EQ(first, "0,1");
    // stod stops at the comma, so this is the second row's time. The limit of 5 seconds is wide
    // enough for a slow machine.
    const double t = std::stod(second);
    EXPECT_GE(t, 0.0);
    EXPECT_LT(t, 5.0);

    // The settings are stored; the inputs are not.
    persist::PropertyBag bag;
    // These settings are changed after the records, so the copy has to take them from the bag and
    // cannot match by its defaults.
    block->setNames("level");
    block->setFormat(LOG_FORMAT_HDF5);
    block->setAppend(true);
    block->save(bag);
    auto copy = automation::makeRef<CLoggerCtrl>();
    copy->load(bag);
    EXPECT_EQ(copy->path(), block->path());
    EXPECT_EQ(copy->format(), LOG_FORMAT_HDF5);
    EXPECT_TRUE(copy->append());
    EXPECT_EQ(copy->columnNames()[0], "level");
    // The saved block still holds 1.0 in this input, so an empty one in the copy shows that it was
    // not stored.
    EXPECT_TRUE(copy->input(0).isEmpty());
}

} // namespace
} // namespace korvex::testing
