// Settings store faults keep their cause: a full disk or read-only file system says so, a
// corrupt file says where, a read-only file is respected, a FIFO is refused without blocking,
// and the folder holds nothing but the settings file.
#include "core/control/error_log.h"
#include "core/host/settings_file.h"
#include "core/host/settings_store.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

namespace korvex::host {
namespace {

namespace fs = std::filesystem;
// The key that the tests write to and read from through the store.
constexpr const char* kOrvaneKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Quanmet Inc.\\Orvane";

// Gives each test an empty folder with a settings path in it. The file itself doesn't exist until
// the test or the store creates it, and the folder must hold nothing unexpected afterwards.
class SettingsFaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep test processes that run side by side out of each other's
        // folders.
        folder_ = fs::temp_directory_path() /
                  ("korvex-settings-faults-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        file_ = folder_ / "settings.json";
    }
    void TearDown() override {
        // The injector outlives the test body, so it is cleared here as well, in case an assertion
        // left the test before doing so.
        setSettingsFaultInjector({});
        fs::remove_all(folder_);
    }

    // Gives the file's raw bytes, or an empty string when the file can't be opened.
    std::string fileText() const {
        std::ifstream in(file_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Sorted, because directory_iterator promises no order and the callers compare whole lists.
    std::vector<std::string> folderEntries() const {
        std::vector<std::string> entries;
        for (const auto& e : fs::directory_iterator(folder_))
            entries.push_back(e.path().filename().string());
        std::sort(entries.begin(), entries.end());
        return entries;
    }
    // The error a write raises (the test fails when it raises none).
    SettingsError writeError(SettingsStore& store) {
        try {
            store.writeValue(kOrvaneKey, "PATH", std::string("/new"));
        } catch (const SettingsError& error) {
            return error;
        }
        // ADD_FAILURE rather than FAIL, since FAIL returns without a value and can't be used in a
        // function that returns one. The error returned next merely lets the caller go on.
        ADD_FAILURE() << "the write succeeded";
        return SettingsError("none");
    }

    fs::path folder_;
    fs::path file_;
};

TEST_F(SettingsFaultsTest, WritesLeaveNoLockFileOrTemporaryInTheFolder) {
    // Creating, replacing and deleting all go through the store here, and after them the folder
    // may hold the settings file alone.
    SettingsStore store(file_);
    store.writeValue(kOrvaneKey, "PATH", std::string("/one"));
    store.writeValue(kOrvaneKey, "PATH", std::string("/two"));
    store.deleteValue(kOrvaneKey, "PATH");
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"settings.json"});
}

TEST_F(SettingsFaultsTest, SystemFailuresOfAWriteSayTheirCauseAndLeaveTheFileAlone) {
    SettingsStore store(file_);
    store.writeValue(kOrvaneKey, "PATH", std::string("/kept"));
    const std::string before = fileText();
    struct Case {
        SettingsFileStep step;
        int error;
        const char* cause;
        SettingsFault fault;
    };
    // Each row fails one step of a write with one errno. The cause is the system's own text for
    // it, and of these five only EROFS counts as ReadOnly rather than Io.
    const Case cases[] = {
        {SettingsFileStep::Write, ENOSPC, "No space left on device", SettingsFault::Io},
        {SettingsFileStep::Flush, EIO, "Input/output error", SettingsFault::Io},
        {SettingsFileStep::CreateTemporary, EROFS, "Read-only file system",
         SettingsFault::ReadOnly},
        {SettingsFileStep::Lock, ENOLCK, "No locks available", SettingsFault::Io},
        {SettingsFileStep::Replace, EXDEV, "Invalid cross-device link", SettingsFault::Io},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cause);
        // Returning 0 lets a step proceed, so the write runs normally up to the chosen step. The
        // lambda refers to the loop's c, so it has to be removed before the next round.
        setSettingsFaultInjector(
            [&](SettingsFileStep step) { return step == c.step ? c.error : 0; });
        const SettingsError error = writeError(store);
        setSettingsFaultInjector({});
        EXPECT_NE(std::string(error.what()).find(c.cause), std::string::npos) << error.what();
        // The message must name the file besides the cause.
        EXPECT_NE(std::string(error.what()).find(file_.string()), std::string::npos);
        EXPECT_EQ(error.fault(), c.fault);
        EXPECT_EQ(error.errorCode().value(), c.error);
        EXPECT_EQ(fileText(), before);
        // The steps fail at different points, some with a temporary already made, and it must be
        // gone in each case.
        EXPECT_EQ(folderEntries(), std::vector<std::string>{"settings.json"});
    }
    // After five failed writes the store still works and returns the old value.
    EXPECT_EQ(store.readString(kOrvaneKey, "PATH"), "/kept");
}

TEST_F(SettingsFaultsTest, ACorruptFileNamesTheLineAndColumnOfTheFault) {
    struct Case {
        const char* text;
        const char* where;
    };
    // Lines and columns count from 1 and point to where reading had to stop: in "{ not json" the n
    // could begin null, so the fault is the o in column 4. A text cut short is faulted just past
    // its end. The line with the accented letter gives column 10, where counting bytes would give
    // 11.
    const Case cases[] = {
        {"{ not json", "line 1, column 4"},
        {"{\"korvex-settings\": 1,\n \"keys\": {\n  \"HKEY_LOCAL_MACHINE\": {\"values\": "
         "{\"v\": tru}}}}",
         "line 3, column 45"},
        {"{\"korvex-settings\": 1,\n \"keys\": {", "line 2, column 11"},       // cut short
        {"{\"korvex-settings\": 1,\n \"k\u00e9ys\": x}", "line 2, column 10"}, // counts characters
        {"{\"korvex-settings\": 1, \"keys\": {\"HKLM\": {\"values\": {\"n\": 1e999}}}}",
         "line 1, column 53"}, // a number beyond any range: its member
        // Well-formed JSON that is no settings document: the member at fault.
        {"{\"korvex-settings\": 1,\n \"keys\": {\"HKEY_LOCAL_MACHINE\": {\n   \"values\": "
         "{\"PATH\": \"/a\",\n              \"v\": 1.5}}}}",
         "line 4, column 15: HKEY_LOCAL_MACHINE value v"},
        {"{\"korvex-settings\": 1,\n \"keys\": {\"HKEY_NOWHERE\": {}}}",
         "line 2, column 11: HKEY_NOWHERE: not a root key"},
        {"{\"korvex-settings\": 1,\n\n  \"colour\": 3}", "line 3, column 3: document"},
        {"{\"korvex-settings\": 2}", "line 1, column 2: document: unknown format 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The temporary stream truncates the previous case's text and closes at the end of the
        // statement, so the store sees the whole new text.
        std::ofstream(file_) << c.text;
        SettingsStore store(file_);
        try {
            (void)store.load();
            ADD_FAILURE() << "corrupt file was read";
        } catch (const SettingsError& error) {
            EXPECT_EQ(error.fault(), SettingsFault::Corrupt);
            // Searches rather than compares, as the message may say more than the place.
            EXPECT_NE(std::string(error.what()).find(c.where), std::string::npos) << error.what();
        }
        // A write must not replace a document it can't read, or the rest of the settings would be
        // lost; the text stays for someone to repair.
        EXPECT_EQ(writeError(store).fault(), SettingsFault::Corrupt);
        EXPECT_EQ(fileText(), c.text);
    }
}

// The refusal rests on the file's mode bits, not on the system refusing the write, so it holds
// for root too (the tests run as root; the rename would only need the folder).
TEST_F(SettingsFaultsTest, AReadOnlySettingsFileIsReadButNeverReplaced) {
    SettingsStore store(file_);
    store.writeValue(kOrvaneKey, "PATH", std::string("/kept"));
    // Mode 0444, with no write bit for anyone.
    fs::permissions(file_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string before = fileText();

    EXPECT_EQ(store.readString(kOrvaneKey, "PATH"), "/kept");
    const SettingsError error = writeError(store);
    EXPECT_EQ(error.fault(), SettingsFault::ReadOnly);
    EXPECT_NE(std::string(error.what()).find("read-only"), std::string::npos) << error.what();
    EXPECT_EQ(fileText(), before);
    struct stat info {};
    ASSERT_EQ(::stat(file_.c_str(), &info), 0);
    // The mask drops the file type bits, leaving the permissions to compare with 0444.
    EXPECT_EQ(info.st_mode & 07777, 0444u);
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"settings.json"});

    // An edit that changes nothing writes nothing, so it is no failure.
    EXPECT_NO_THROW(store.modify([](SettingsTree&) {}));
}

// A settings path that is a link (an absolute one, a relative chain, one whose file does not
// exist yet) is written through: the file it leads to gets the new settings and the links stay.
TEST_F(SettingsFaultsTest, ASymlinkedSettingsPathIsWrittenThroughAndKept) {
    // The real file sits in a subfolder, so a temporary made beside it shows up there and not in
    // the link's folder.
    const fs::path real = folder_ / "shared" / "real.json";
    fs::create_directories(real.parent_path());
    struct Case {
        const char* name;
        std::vector<std::pair<fs::path, fs::path>> links; // link, what it points to
        bool fileExists;
    };
    const Case cases[] = {
        {"absolute", {{file_, real}}, true},
        {"relative chain", {{file_, "hop.json"}, {folder_ / "hop.json", "shared/real.json"}}, true},
        {"dangling", {{file_, real}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // fs::remove takes away the link itself, not its target, and doesn't mind a missing path,
        // so the first round needs no special case.
        fs::remove(file_);
        fs::remove(folder_ / "hop.json");
        fs::remove(real);
        if (c.fileExists) {
            // A second value, written by the real path, shows later that writing through the link
            // keeps what was already there.
            SettingsStore(real).writeValue(kOrvaneKey, "OTHER", std::string("kept"));
            fs::permissions(real,
                            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        }
        // In the relative chain settings.json leads to hop.json, which leads to shared/real.json;
        // each target is resolved from the folder its link lies in.
        for (const auto& [link, to] : c.links)
            fs::create_symlink(to, link);

        SettingsStore store(file_);
        store.writeValue(kOrvaneKey, "PATH", std::string("/linked"));
        for (const auto& [link, to] : c.links) {
            EXPECT_TRUE(fs::is_symlink(link)) << link;
            // The link's text must be unchanged too, so a relative link stays relative.
            EXPECT_EQ(fs::read_symlink(link), to);
        }
        // Reading by the real path shows that the value reached the target and not a new file in
        // place of the link.
        EXPECT_EQ(SettingsStore(real).readString(kOrvaneKey, "PATH"), "/linked");
        if (c.fileExists) {
            EXPECT_EQ(store.readString(kOrvaneKey, "OTHER"), "kept");
            // The mode 0640 set above must survive, although a write puts a new file in the old
            // one's place.
            EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
                      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        }
        std::vector<std::string> shared;
        for (const auto& e : fs::directory_iterator(real.parent_path()))
            shared.push_back(e.path().filename().string());
        EXPECT_EQ(shared, std::vector<std::string>{"real.json"}) << "no temporary left";
    }

    // The rules of the file hold for the file the link leads to.
    fs::permissions(real, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The last case left settings.json linked to the real file, which its write created, so the
    // read-only mode just set is met through the link.
    SettingsStore store(file_);
    EXPECT_EQ(writeError(store).fault(), SettingsFault::ReadOnly);
    EXPECT_TRUE(fs::is_symlink(file_));
    fs::remove(file_);
    fs::create_symlink(folder_ / "shared", file_); // a link to a folder
    EXPECT_EQ(writeError(store).fault(), SettingsFault::NotRegular);
    EXPECT_TRUE(fs::is_symlink(file_));
    fs::remove(file_);
    fs::create_symlink("loop.json", file_);
    // Now settings.json and loop.json point at each other, so resolving the path can't end. That
    // is reported as an Io fault, and the link stays as it was.
    fs::create_symlink("settings.json", folder_ / "loop.json");
    EXPECT_EQ(writeError(store).fault(), SettingsFault::Io);
    EXPECT_TRUE(fs::is_symlink(file_));
}

TEST_F(SettingsFaultsTest, AFifoAtTheSettingsPathIsRefusedWithoutBlocking) {
    ASSERT_EQ(::mkfifo(file_.c_str(), 0600), 0);
    // Opening a FIFO for reading normally waits for a writer. The attempt runs on its own thread
    // so that such a wait shows up as a timeout.
    auto attempt = std::async(std::launch::async, [&] {
        SettingsStore store(file_);
        std::vector<SettingsFault> faults;
        // The first round loads and the second writes; each must add one fault to the list, so a
        // call that succeeds makes the list too short.
        for (int i = 0; i < 2; ++i) {
            try {
                if (i == 0)
                    (void)store.load();
                else
                    store.writeValue(kOrvaneKey, "PATH", std::string("/x"));
            } catch (const SettingsError& error) {
                faults.push_back(error.fault());
            }
        }
        return faults;
    });
    if (attempt.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Let a blocked open go, so that the test ends with its failure.
        const int writer = ::open(file_.c_str(), O_WRONLY | O_NONBLOCK);
        // A non-blocking open for writing fails when no reader is waiting, hence the check. When
        // one is, it releases that reader; otherwise the future's destructor would wait for the
        // thread forever.
        if (writer >= 0) ::close(writer);
        FAIL() << "opening the FIFO blocked";
    }
    EXPECT_EQ(attempt.get(),
              (std::vector<SettingsFault>{SettingsFault::NotRegular, SettingsFault::NotRegular}));
    // A write that renamed its temporary over the path would have put a regular file here.
    EXPECT_TRUE(fs::is_fifo(file_)) << "the FIFO was replaced";
}

TEST_F(SettingsFaultsTest, MembersGivenTwiceAreRefusedWithTheirPlace) {
    // The place reported is that of the second occurrence: in the first text the second "keys"
    // starts in column 36, the first one in column 24.
    const struct {
        const char* text;
        const char* where;
    } cases[] = {
        {"{\"korvex-settings\": 1, \"keys\": {}, \"keys\": {}}",
         "line 1, column 36: /keys: the member \"keys\" is given twice"},
        {"{\"korvex-settings\": 1,\n \"keys\": {\"HKLM\": {\"values\": {\"PATH\": \"/a\",\n"
         "  \"PATH\": \"/b\"}}}}",
         "line 3, column 3: /keys/HKLM/values/PATH: the member \"PATH\" is given twice"},
        // Names that differ only in case are one name to the store.
        {"{\"korvex-settings\": 1, \"keys\": {\"HKEY_LOCAL_MACHINE\": {\"keys\": {\"A\": {}, "
         "\"a\": {}}}}}",
         "HKEY_LOCAL_MACHINE\\a: key appears twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::ofstream(file_) << c.text;
        SettingsStore store(file_);
        try {
            (void)store.load();
            ADD_FAILURE() << "a document with a member given twice was read";
        } catch (const SettingsError& error) {
            EXPECT_EQ(error.fault(), SettingsFault::Corrupt);
            EXPECT_NE(std::string(error.what()).find(c.where), std::string::npos) << error.what();
        }
        // As with other corrupt files, a write is refused too, since keeping one of the two
        // members would silently lose the other.
        EXPECT_EQ(writeError(store).fault(), SettingsFault::Corrupt);
        EXPECT_EQ(fileText(), c.text);
    }
}

TEST_F(SettingsFaultsTest, TemporariesOfKilledWritersAreRemovedByTheNextWrite) {
    // Creates a file last changed ageSeconds before now; a negative age puts the time in the
    // future.
    auto leave = [&](const std::string& name, int ageSeconds) {
        std::ofstream(folder_ / name) << "partial";
        const timespec when{::time(nullptr) - ageSeconds, 0};
        const timespec times[2] = {when, when};
        ::utimensat(AT_FDCWD, (folder_ / name).c_str(), times, 0);
    };
    leave("settings.json.tmp-Ab12Cd", 3600); // a writer killed an hour ago
    leave("settings.json.tmp-x9Y8z7", 0);
    leave("settings.json.tmp-late00", -3600); // changed after this write began: not stale
    // Five characters follow the dash here, where the names the store cleans up have six.
    leave("settings.json.tmp-short", 3600);   // not the store's naming
    leave("other.json.tmp-Ab12Cd", 3600);     // another file's
    SettingsStore store(file_);
    // The first write is made to fail at the Write step, to show that cleaning up belongs to a
    // write that succeeds.
    setSettingsFaultInjector(
        [](SettingsFileStep s) { return s == SettingsFileStep::Write ? ENOSPC : 0; });
    (void)writeError(store);
    setSettingsFaultInjector({});
    EXPECT_TRUE(fs::exists(folder_ / "settings.json.tmp-Ab12Cd"))
        << "a failed write cleans nothing";
    store.writeValue(kOrvaneKey, "PATH", std::string("/clean"));
    // The two stale temporaries are gone, even the one with age 0. What stays is the one dated an
    // hour ahead, the one named differently and the one belonging to another file.
    EXPECT_EQ(folderEntries(),
              (std::vector<std::string>{"other.json.tmp-Ab12Cd", "settings.json",
                                        "settings.json.tmp-late00", "settings.json.tmp-short"}));
}

TEST_F(SettingsFaultsTest, TheErrorLogFallsBackToItsDefaultFolderWhenTheStoreIsAFifo) {
    ASSERT_EQ(::mkfifo(file_.c_str(), 0600), 0);
    // configuredFolder takes no store, so the test has to point the process-wide one at the FIFO
    // and undo that before it ends.
    SettingsStore& store = SettingsStore::processDefault();
    store.setFile(file_);
    auto folder =
        std::async(std::launch::async, [] { return control::ErrorLog::configuredFolder(); });
    // The outcome is kept instead of asserted at once, because the cleanup below has to run even
    // after a timeout.
    const bool ready = folder.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!ready) {
        // Releases a reader stuck in its open, as in the FIFO test above, so the future can
        // finish.
        const int writer = ::open(file_.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
    }
    // Ends the redirection before the assertions, so a failure here doesn't leave later tests with
    // this path.
    store.followEnvironment();
    ASSERT_TRUE(ready) << "a block run's error report would hang";
    // An exception from the store would be rethrown by get(), so this also shows that the fault
    // was handled inside and came out as no configured folder.
    EXPECT_FALSE(folder.get());
}

} // namespace
} // namespace korvex::host
