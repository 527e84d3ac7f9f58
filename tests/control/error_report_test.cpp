/*
 * Follows a refused value from the property put to its report. Without wired mode the put raises
 * an AutomationError; in wired mode it returns normally and leaves a status code, which the next
 * run passes to ErrorOut, writes to the log file and clears. ErrorReportTest sets up a wired
 * control, an event recorder and a log folder of its own, while the ErrorLogTest and
 * SystemMessagesTest cases check the log and the message texts without a control. The settings
 * store and the environment belong to the whole process, so tests that change them have to put
 * them back.
 */
#include "test_controls.h"

#include "core/control/error_log.h"
#include "core/control/system_messages.h"
#include "core/host/headless_container.h"
#include "core/host/settings_store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace korvex::testing {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, so a missing log shows up as a failed
// expectation on the text.
std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The process's settings store in a file of this test's own, so that test processes running
// side by side do not see each other's "PATH".
class PrivateSettings {
public:
    // The file name is built from the running test's name, so an object of this class can be made
    // only while a test runs; current_test_info() is null otherwise.
    PrivateSettings()
        : file_(fs::temp_directory_path() /
                ("korvex-settings-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json")) {
        // Removes a file left by an earlier process with the same id, so that the store starts
        // without a "PATH" value.
        fs::remove(file_);
        host::SettingsStore::processDefault().setFile(file_);
    }
    ~PrivateSettings() {
        // The store is turned away from the file before the file is deleted, so that later tests
        // in this process do not go on using it.
        host::SettingsStore::processDefault().followEnvironment();
        fs::remove(file_);
    }

private:
    fs::path file_;
};

// Points the error log at a fresh folder through the settings store.
class ErrorReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("korvex-errorlog-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        // Goes to the private file, because the settings member has been constructed before SetUp
        // runs.
        host::SettingsStore::processDefault().writeValue(control::kErrorLogKey, "PATH",
                                                         folder.string());
        site = container.createSite("Led1");
        control->setSite(site);
        control->events().connect(log.sink());
        // OrvaneInfo with index 6 switches wired mode on; tests that want exceptions switch it off
        // again.
        control->put("OrvaneInfo", 6, true);
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path logFile() const { return folder / "Error.txt"; }

    PrivateSettings settings;
    fs::path folder;
    host::HeadlessContainer container;
    std::shared_ptr<host::Site> site;
    Ref<TestBlock> control = makeRef<TestBlock>();
    EventLog log;
};

TEST_F(ErrorReportTest, NotWiredRaisesMessageWithHelpContext) {
    // Undoes the wired mode from SetUp.
    control->put("OrvaneInfo", 6, false);
    try {
        control->put("BorderStyle", 7);
        FAIL() << "no error raised";
    } catch (const AutomationError& e) {
        EXPECT_EQ(e.scode(), CTL_E_INVALIDPROPERTYVALUE);
        EXPECT_EQ(e.helpContext(), 101u);
        EXPECT_EQ(e.description(), "Border style must be one of\n0 (none), 1 (simple), 2 "
                                   "(sunken)\n3 (raised), 4 (Three D).");
    }
    EXPECT_EQ(control->borderStyle(), 0);
    // Through invoke the same values arrive in the result.
    Variant args[1] = {Variant(-1)};
    // invoke does not throw; the refusal's code and help context come back in the InvokeResult.
    InvokeResult r = control->invoke(MemberRef("BorderStyle"), InvokeKind::PropertyPut, args);
    EXPECT_EQ(r.hr, CTL_E_INVALIDPROPERTYVALUE);
    EXPECT_EQ(r.helpContext, 101u);
}

TEST_F(ErrorReportTest, WiredFailureIsReportedByTheNextRunAndLogged) {
    control->put("BorderStyle", 7); // returns normally
    // The signed reading of 0x80028CA0, TYPE_E_TYPEMISMATCH: -2147483648 + 167072 = -2147316576.
    EXPECT_EQ(control->get("StatusCode").i4(), -2147316576);
    EXPECT_EQ(control->borderStyle(), 0);

    control->put("Level", 1); // runs
    // The refused put ran nothing, so all four events come from the Level put, with ErrorOut
    // second. Its arguments are the control, the code and the text.
    ASSERT_EQ(log.events.size(), 4u);
    EXPECT_EQ(log.events[1], "ErrorOut");
    const std::vector<Variant>& a = log.args[1];
    EXPECT_EQ(a[0].dispatch().get(), static_cast<Dispatch*>(control.get()));
    EXPECT_EQ(a[1].i4(), -2147316576);
    EXPECT_EQ(a[2].bstr(), "Type mismatch.");
    // Reporting resets the status, so the following run starts without an error.
    EXPECT_EQ(control->get("StatusCode").i4(), 0);

    const std::string text = readFile(logFile());
    // The line adds the control's own words for the refused value to the system's text.
    EXPECT_NE(text.find(", Led1, -2147316576, Type mismatch. (Border style must be one of 0 "
                        "(none)"),
              std::string::npos)
        << text;
    // The refusal message contains line breaks, which the log turns into spaces to keep one report
    // on one line.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
}

TEST_F(ErrorReportTest, CleanRunSaysNoErrorsAndLogsNothing) {
    // setLevel refuses the value and does not mark the input as written, so this put starts no run
    // and the error waits for the next one.
    control->put("Level", -1); // refused: status set
    control->put("Level", 1);  // run with the error
    log.clear();
    control->put("Level", 2); // clean run
    // Stops the test before index 1 is read from a list that is too short.
    ASSERT_GE(log.events.size(), 2u);
    EXPECT_EQ(log.args[1][1].i4(), 0);
    EXPECT_EQ(log.args[1][2].bstr(), "No Errors");
    EXPECT_EQ(control->errorText(), "No Errors");
    const std::string text = readFile(logFile());
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << "only the failed run logged";
}

TEST_F(ErrorReportTest, CodeWithoutTextIsUnknownAndPositiveKeepsText) {
    // TestBlock sets this status from inside doBlockWork, and the ErrorOut of the same run already
    // carries it.
    control->statusInRun = static_cast<std::int32_t>(0x80041234u);
    control->put("Level", 1);
    EXPECT_EQ(log.args[1][2].bstr(), "Unknown error");

    control->statusInRun = 5; // positive: the earlier text stays
    log.clear();
    control->put("Level", 2);
    EXPECT_EQ(log.args[1][1].i4(), 5);
    EXPECT_EQ(log.args[1][2].bstr(), "Unknown error");
    // A positive code is logged as well, together with the text kept from the run before.
    EXPECT_NE(readFile(logFile()).find(", Led1, 5, Unknown error\n"), std::string::npos);
}

TEST_F(ErrorReportTest, CancelledReportFiresValidateGroupTwoInsteadOfErrorOut) {
    // Status and cancel flag are set on the block directly and errorReport is called by hand, so
    // no run adds events of its own and the list can be compared as a whole. The status is still
    // cleared and the error still logged.
    control->block().setStatusCode(TYPE_E_TYPEMISMATCH);
    control->block().setCancelBlock(true);
    control->errorReport();
    EXPECT_EQ(log.events, (std::vector<std::string>{"ValidateGroup(2)"}));
    EXPECT_EQ(control->statusCode(), 0);
    EXPECT_NE(readFile(logFile()).find(", Led1, -2147316576, "), std::string::npos);
}

TEST(ErrorLogTest, ConfiguredFolderIsNeverCreated) {
    PrivateSettings settings;
    const fs::path missing = fs::temp_directory_path() / "korvex-no-such-folder" / "deeper";
    // Removes both levels, so that neither "korvex-no-such-folder" nor "deeper" exists when write
    // is called.
    fs::remove_all(missing.parent_path());
    host::SettingsStore::processDefault().writeValue(control::kErrorLogKey, "PATH",
                                                     missing.string());
    control::ErrorLog log;
    // A folder named in the settings is used as it is: if it is missing, write returns false and
    // creates nothing. The default folder in the next test is created on demand.
    EXPECT_FALSE(log.write("Led1", -1, "text"));
    EXPECT_FALSE(fs::exists(missing));
}

TEST(ErrorLogTest, DefaultFolderFollowsXdgStateHomeAndIsCreated) {
    PrivateSettings settings; // no "PATH" value
    const fs::path state =
        fs::temp_directory_path() / ("korvex-state-" + std::to_string(::getpid()));
    fs::remove_all(state);
    const char* old = std::getenv("XDG_STATE_HOME");
    // Copied because the pointer from getenv may no longer be valid once setenv has changed the
    // variable.
    const std::string saved = old ? old : "";
    ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    EXPECT_EQ(control::ErrorLog::filePath(), state / "QM" / "Orvane" / "Error.txt");
    EXPECT_TRUE(control::ErrorLog().write("Led1", 0x80028CA1, "Invalid number of arguments."));
    // The code passed as 0x80028CA1 is written in signed form, one above that of
    // TYPE_E_TYPEMISMATCH.
    EXPECT_NE(readFile(state / "QM" / "Orvane" / "Error.txt").find(", Led1, -2147316575, "),
              std::string::npos);
    // A variable that was unset is removed again and not left as an empty string, which would be a
    // different state for later tests.
    if (old)
        ::setenv("XDG_STATE_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_STATE_HOME");
    fs::remove_all(state);
}

TEST(ErrorLogTest, LineFormat) {
    // The time is handed in as text, so the whole line can be compared without depending on the
    // clock.
    EXPECT_EQ(control::ErrorLog::formatLine("Tue Dec 22 18:00:00 2026", "Led1", -2147316576,
                                            "Type mismatch."),
              "Tue Dec 22 18:00:00 2026, Led1, -2147316576, Type mismatch.\n");
}

TEST(SystemMessagesTest, TextsOfReportedCodes) {
    EXPECT_EQ(control::systemMessageTextOrUnknown(TYPE_E_TYPEMISMATCH), "Type mismatch.");
    EXPECT_EQ(control::systemMessageTextOrUnknown(TYPE_E_OUTOFBOUNDS),
              "Invalid number of arguments.");
    EXPECT_FALSE(control::systemMessageTextOrUnknown(E_OUTOFMEMORY).empty());
    // A code the system has no text for falls back to the same words that ErrorOut reports.
    EXPECT_EQ(control::systemMessageTextOrUnknown(0x12345678), "Unknown error");
}

} // namespace
} // namespace korvex::testing
