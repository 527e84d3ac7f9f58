// Saving a panel: short documents in a stable order that load the same as the full state,
// replay paths that follow the document to a new folder, and saves that follow the settings
// store's rules (links written through, devices/FIFOs and read-only files refused, the system's
// reason on failure, temporaries of killed saves cleaned).
#include "core/control/control_base.h"
#include "core/host/file_replacement.h"
#include "core/persist/property_bag.h"
#include "panel_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

namespace korvex::testing {
namespace {

namespace fs = std::filesystem;
using panel::Panel;
using panel::PanelSaveError;

// Binary mode keeps the bytes as they are for exact comparison. A file that cannot be opened gives
// an empty string, so a missing file shows up as a mismatch and not as an exception.
std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces what the file held. The temporary stream is closed at the end of the statement, so the
// text is in the file before the next line runs.
void writeText(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// Every stored property of every control, as the controls store them.
std::vector<std::string> storedState(Panel& p) {
    // Each entry starts with the control's name, so comparing two lists also compares the names
    // and order of the controls.
    std::vector<std::string> state;
    for (const panel::PanelControl& pc : p.controls()) {
        persist::PropertyBag bag;
        pc.control->save(bag);
        state.push_back(pc.name + " " + bag.toJson());
    }
    return state;
}

// Gives each test an empty folder of its own and undoes the two things a test can leave behind:
// files and an injected file fault.
class PanelSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep test processes running side by side apart. A process
        // id can come round again, so leftovers under the same name are removed first.
        dir_ = fs::temp_directory_path() /
               ("korvex-panel-save-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // The injector outlives the test that set it. Clearing it here works even when an
        // assertion ended the test early, so the next test does not inherit its faults.
        host::setFileFaultInjector({});
        fs::remove_all(dir_);
    }
    // Some tests count the entries in here, so helper files must not be added without adjusting
    // those counts.
    fs::path dir_;
};

TEST_F(PanelSaveTest, ASavedPanelIsAsShortAsTheHandWrittenOneAndLoadsTheSame) {
    for (const char* name :
         {"frequency_analyser.json", "process_monitor.json", "strip_chart_recorder.json"}) {
        SCOPED_TRACE(name);
        const fs::path original = examplePanel(name);
        auto p = Panel::load(original);
        const std::string saved = p->toJson();
        // The examples hold a few non-default properties each: the saved text stays close to
        // them instead of listing every property of every control.
        EXPECT_LE(saved.size(), readText(original).size() * 5 / 4) << saved;
        EXPECT_EQ(p->toJson(), saved) << "the same panel saves the same bytes";
        // Relative file names in the text are resolved against this folder, so it must be the one
        // the original was loaded from.
        auto again = Panel::fromJson(saved, original.parent_path());
        EXPECT_EQ(storedState(*again), storedState(*p));
        EXPECT_EQ(again->toJson(), saved);
    }
}

TEST_F(PanelSaveTest, OnlyPropertiesThatDifferFromTheResetStateAreWritten) {
    auto p = Panel::fromJson(panelJson(
        R"({"name": "Led1", "progId": "KORVEX.LedCtrl", "rect": [0, 0, 32, 32]},
           {"name": "Bar1", "progId": "KORVEX.BarMeterCtrl", "rect": [40, 0, 53, 164]})"));
    // Both controls are still as created, so neither may have a "properties" member.
    std::string text = p->toJson();
    EXPECT_EQ(text.find("\"properties\""), std::string::npos) << text;
    EXPECT_EQ(text.find("\"tabIndex\""), std::string::npos) << "tab order is the array's";

    p->set("Bar1.Caption", automation::Variant(std::string("Tank")));
    text = p->toJson();
    const std::size_t props = text.find("\"properties\"");
    // Must stop the test on failure: npos + 1 wraps round to 0, and the search further down would
    // then start from the beginning.
    ASSERT_NE(props, std::string::npos) << text;
    EXPECT_NE(text.find("\"Tank\"", props), std::string::npos);
    EXPECT_EQ(text.find("\"properties\"", props + 1), std::string::npos)
        << "the Led still stores only its reset state";

    // A short document loads as the full state: what it leaves out is the reset value.
    auto again = Panel::fromJson(text);
    // Compares the complete stored state of both controls, including the properties the short text
    // leaves out.
    EXPECT_EQ(storedState(*again), storedState(*p));
}

TEST_F(PanelSaveTest, ReplayPathsFollowTheDocumentToAnotherFolder) {
    fs::create_directories(dir_ / "a" / "data");
    fs::create_directories(dir_ / "b" / "deeper");
    writeText(dir_ / "a" / "data" / "samples.csv", "1\n2\n3\n4\n");
    // Both sources read the same file, one by a relative and one by an absolute path, so one save
    // shows how each kind is treated.
    const std::string doc = panelJson(
        R"({"name": "Stats1", "progId": "KVX.StatisticsCtrl.1", "rect": [0, 0, 16, 16]},
           {"name": "FIR1", "progId": "KORVEX.FIRFilterCtrl", "rect": [0, 0, 16, 16]})",
        "",
        R"({"file": "data/samples.csv", "to": "Stats1.Value"},
           {"file": ")" +
            (dir_ / "a" / "data" / "samples.csv").string() + R"(", "to": "FIR1.ValueIn"})");
    writeText(dir_ / "a" / "panel.json", doc);
    auto p = Panel::load(dir_ / "a" / "panel.json");

    p->save(dir_ / "a" / "same.json");
    EXPECT_NE(readText(dir_ / "a" / "same.json").find("\"data/samples.csv\""), std::string::npos)
        << "saved in its own folder, a relative path stays as written";

    p->save(dir_ / "b" / "deeper" / "moved.json");
    const std::string moved = readText(dir_ / "b" / "deeper" / "moved.json");
    // From b/deeper two steps up lead back to the test folder, and a/data/samples.csv goes down
    // from there.
    EXPECT_NE(moved.find("\"../../a/data/samples.csv\""), std::string::npos) << moved;
    EXPECT_NE(moved.find((dir_ / "a" / "data" / "samples.csv").string()), std::string::npos)
        << "an absolute path stays absolute";
    auto reloaded = Panel::load(dir_ / "b" / "deeper" / "moved.json");
    ASSERT_EQ(reloaded->sources().size(), 2u);
    // Equal samples prove that the rewritten path really leads to the same file and does not just
    // look right.
    EXPECT_EQ(reloaded->sources()[0].samples, p->sources()[0].samples);

    // The panel now lives in its new folder: saving beside it keeps the rebased path.
    p->save(dir_ / "b" / "deeper" / "again.json");
    EXPECT_NE(readText(dir_ / "b" / "deeper" / "again.json").find("\"../../a/data/samples.csv\""),
              std::string::npos);
}

TEST_F(PanelSaveTest, ASaveThroughALinkReplacesItsTargetAndKeepsTheLink) {
    fs::create_directories(dir_ / "real");
    const fs::path target = dir_ / "real" / "panel.json";
    const fs::path link = dir_ / "link.json";
    writeText(target, "old");
    // A relative link target is resolved from the folder that holds the link, so this one leads to
    // real/panel.json inside the test folder.
    fs::create_symlink("real/panel.json", link);
    auto p = Panel::load(examplePanel("process_monitor.json"));
    p->save(link);
    // is_symlink looks at the entry itself without following it. A temporary file renamed onto
    // link.json would have turned it into a regular file, so save() has to find the target first.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readText(target), p->toJson());
    EXPECT_FALSE(Panel::checkFile(link).size() > 0);
}

TEST_F(PanelSaveTest, WhatIsNoWritableRegularFileIsRefusedAndLeftAsItIs) {
    auto p = Panel::load(examplePanel("process_monitor.json"));

    const fs::path fifo = dir_ / "panel.fifo";
    // Opening a FIFO for writing normally waits for a reader, and there is none here. The refusal
    // must therefore come before such an open, or the test would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    try {
        p->save(fifo);
        ADD_FAILURE() << "a FIFO was replaced";
    } catch (const PanelSaveError& e) {
        EXPECT_EQ(e.code().value(), EINVAL);
        EXPECT_NE(std::string(e.what()).find("not a regular file"), std::string::npos);
    }
    EXPECT_TRUE(fs::is_fifo(fifo));

    const fs::path readOnly = dir_ / "read-only.json";
    writeText(readOnly, "keep");
    // Replacing a file by rename needs write permission for the folder, not for the file, so the
    // system alone would let this through. save() has to look at the mode itself.
    fs::permissions(readOnly, fs::perms(0444));
    try {
        p->save(readOnly);
        ADD_FAILURE() << "a read-only file was replaced";
    } catch (const PanelSaveError& e) {
        EXPECT_EQ(e.code().value(), EACCES);
        EXPECT_NE(std::string(e.what()).find("is read-only"), std::string::npos);
    }
    // The text must be untouched as well: an error raised after the replacement would be too late.
    EXPECT_EQ(readText(readOnly), "keep");

    EXPECT_THROW(p->save(dir_ / "missing-folder" / "panel.json"), PanelSaveError);
}

TEST_F(PanelSaveTest, AFailedSaveNamesTheSystemsReasonAndKeepsTheOldFile) {
    struct Case {
        host::FileStep step;
        int error;
        const char* reason;
    };
    // The reasons are the C library's own texts for these error codes, as glibc words them in
    // English. The cases cover different points of a save, because the old file must survive
    // whichever step fails.
    const Case cases[] = {
        {host::FileStep::Write, ENOSPC, "No space left on device"},
        {host::FileStep::Flush, EIO, "Input/output error"},
        {host::FileStep::CreateTemporary, EROFS, "Read-only file system"},
        {host::FileStep::Replace, EXDEV, "Invalid cross-device link"},
    };
    auto p = Panel::load(examplePanel("process_monitor.json"));
    const fs::path file = dir_ / "panel.json";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // Written anew in each round, so no case depends on what the one before it left.
        writeText(file, "old");
        // Returns an error code for the step under test and 0, meaning no fault, for the others.
        // In the first case only Write fails, with ENOSPC.
        host::setFileFaultInjector(
            [&](host::FileStep step) { return step == c.step ? c.error : 0; });
        try {
            p->save(file);
            ADD_FAILURE() << "the save reported success";
        } catch (const PanelSaveError& e) {
            EXPECT_EQ(e.code().value(), c.error);
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
            // The exception names the document the caller asked for, not a temporary file beside
            // it.
            EXPECT_EQ(e.path(), file);
        }
        // Cleared before the round ends, because the injected function holds a reference to c,
        // which is gone once the round is over.
        host::setFileFaultInjector({});
        EXPECT_EQ(readText(file), "old");
        std::size_t entries = 0;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            (void)entry;
            ++entries;
        }
        // The single entry is panel.json itself, so anything more is a leftover of the failed
        // save.
        EXPECT_EQ(entries, 1u) << "no temporary file is left";
    }
}

TEST_F(PanelSaveTest, TemporariesOfKilledSavesAreCleanedByTheNextSave) {
    const fs::path file = dir_ / "panel.json";
    // Sets both the access and the modification time to ageSeconds before now; a negative age puts
    // them in the future.
    auto touch = [&](const std::string& name, int ageSeconds) {
        writeText(dir_ / name, "partial");
        const timeval now{::time(nullptr) - ageSeconds, 0};
        const timeval times[2] = {now, now};
        ::utimes((dir_ / name).c_str(), times);
    };
    // The names to be cleaned are a dot, the document's file name, another dot and six characters.
    // Age does not protect them: the one that is a second old goes as well as the one that is an
    // hour old.
    touch(".panel.json.Ab12Cd", 3600); // a killed save of this document
    touch(".panel.json.zz99ZZ", 1);
    touch(".panel.json.short", 3600);  // not our naming
    touch(".other.json.Ab12Cd", 3600); // another document's
    touch("panel.json.Ab12Cd", 3600);  // not hidden: not ours
    // dir123 has the right length, so this entry is kept for being a directory and not for its
    // name.
    fs::create_directories(dir_ / ".panel.json.dir123");
    // One modified after the save starts (as a writer that does not take the lock) stays.
    touch(".panel.json.Future", -3600);

    auto p = Panel::load(examplePanel("process_monitor.json"));
    p->save(file);
    EXPECT_FALSE(fs::exists(dir_ / ".panel.json.Ab12Cd"));
    EXPECT_FALSE(fs::exists(dir_ / ".panel.json.zz99ZZ"));
    // Each name misses exactly one condition for cleaning: suffix length, document name, leading
    // dot, being a file, or being older than the save.
    for (const char* kept : {".panel.json.short", ".other.json.Ab12Cd", "panel.json.Ab12Cd",
                             ".panel.json.dir123", ".panel.json.Future"})
        EXPECT_TRUE(fs::exists(dir_ / kept)) << kept;
    EXPECT_EQ(readText(file), p->toJson());

    // A failed save cleans nothing.
    touch(".panel.json.Ab12Cd", 3600);
    // The fault hits Write, so the save fails before it has replaced anything. The leftover still
    // being there shows that cleaning depends on a successful save.
    host::setFileFaultInjector(
        [](host::FileStep s) { return s == host::FileStep::Write ? ENOSPC : 0; });
    EXPECT_THROW(p->save(file), PanelSaveError);
    EXPECT_TRUE(fs::exists(dir_ / ".panel.json.Ab12Cd"));
}

} // namespace
} // namespace korvex::testing
