/*
 * Exercises the settings store against real files, covering round trips, name matching, deletion,
 * path checks, file replacement, concurrent use, damaged files and the choice of the default
 * location. The fixture gives a test its own folder and a file path that does not exist yet, so
 * the first write also has to create the parent folder. Results are often checked from a second
 * side, by opening another store on the same path or by reading the raw text. That works because
 * stores share nothing but the file. The last test also changes process-wide state, namely
 * environment variables and the default store, and puts both back.
 */
#include "core/host/settings_json.h"
#include "core/host/settings_location.h"
#include "core/host/settings_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace korvex::host {
namespace {

constexpr const char* kOrvaneKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Quanmet Inc.\\Orvane";

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test processes running at the same time out of
        // each other's folders. The removal below clears what an earlier run with the same id may
        // have left.
        folder_ = std::filesystem::temp_directory_path() /
                  ("korvex-settings-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        file_ = folder_ / "nested" / "settings.json";
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Gives an empty string when the file cannot be opened, so a comparison with non-empty text
    // fails instead of throwing.
    std::string fileText() const {
        std::ifstream in(file_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void writeFileText(const std::string& text) const {
        std::filesystem::create_directories(file_.parent_path());
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before a store reads it.
        std::ofstream(file_) << text;
    }
    std::vector<std::filesystem::path> folderEntries() const {
        std::vector<std::filesystem::path> entries;
        for (const auto& e : std::filesystem::directory_iterator(file_.parent_path())) {
            entries.push_back(e.path().filename());
        }
        // Directory iteration has no defined order, so the names are sorted to make comparisons
        // stable.
        std::sort(entries.begin(), entries.end());
        return entries;
    }

    std::filesystem::path folder_;
    std::filesystem::path file_;
};

TEST_F(SettingsStoreTest, MissingFileReadsAsEmptyStoreWithRoots) {
    SettingsStore store(file_);
    EXPECT_FALSE(store.readString(kOrvaneKey, "PATH"));
    EXPECT_FALSE(store.keyExists(kOrvaneKey));
    EXPECT_TRUE(store.keyExists("HKEY_LOCAL_MACHINE"));
    // A key that does not exist has an empty subkey list; asking for it is no error.
    EXPECT_TRUE(store.subkeys("HKEY_LOCAL_MACHINE\\SOFTWARE").empty());
    // Reading must not create the file.
    EXPECT_FALSE(std::filesystem::exists(file_));
}

TEST_F(SettingsStoreTest, ValuesOfEveryTypeSurviveARoundTripThroughTheFile) {
    {
        SettingsStore store(file_);
        store.writeValue(kOrvaneKey, "PATH", std::string("/var/log/orvane"));
        // A negative number close to the 32-bit minimum shows that the sign survives the JSON
        // text; read as unsigned, the same bits would give 2147650720.
        store.writeValue(kOrvaneKey, "Count", std::int32_t{-2147316576});
        // The zero byte would end a C string and 0xff does not fit a signed char, so both ends of
        // the byte range are covered.
        store.writeValue(kOrvaneKey, "Blob", SettingBytes{0x00, 0x7f, 0xff});
        store.writeValue(kOrvaneKey, "", std::string("default value"));
        // Neither this key nor its parent holds a value, so keys without values must be saved as
        // well.
        store.createKey("HKEY_CLASSES_ROOT\\KORVEX.LedCtrl\\CLSID");
    }
    SettingsStore reopened(file_);
    EXPECT_EQ(reopened.readString(kOrvaneKey, "PATH"), "/var/log/orvane");
    EXPECT_EQ(reopened.readInteger(kOrvaneKey, "Count"), -2147316576);
    EXPECT_EQ(reopened.readValue(kOrvaneKey, "Blob"), SettingValue(SettingBytes{0x00, 0x7f, 0xff}));
    EXPECT_EQ(reopened.readString(kOrvaneKey, ""), "default value");
    // A value of another type is not read as a string or an integer.
    EXPECT_FALSE(reopened.readString(kOrvaneKey, "Count"));
    EXPECT_FALSE(reopened.readInteger(kOrvaneKey, "PATH"));
    // Names come back in the order they were written; sorting would put the empty name first.
    EXPECT_EQ(reopened.valueNames(kOrvaneKey),
              (std::vector<std::string>{"PATH", "Count", "Blob", ""}));
    EXPECT_EQ(reopened.subkeys("HKEY_CLASSES_ROOT\\KORVEX.LedCtrl"),
              std::vector<std::string>{"CLSID"});
    EXPECT_EQ(reopened.load(), SettingsStore(file_).load());
}

TEST_F(SettingsStoreTest, KeyAndValueNamesIgnoreCaseAndKeepTheirFirstSpelling) {
    SettingsStore store(file_);
    store.writeValue(kOrvaneKey, "PATH", std::string("/first"));
    // The short root name, the different case and the trailing backslash must all lead to the key
    // written above, so this replaces "/first" instead of adding a second value.
    store.writeValue("hklm\\software\\QUANMET INC.\\orvane\\", "path", std::string("/second"));

    EXPECT_EQ(store.readString("HKEY_local_machine\\Software\\quanmet inc.\\ORVANE", "Path"),
              "/second");
    EXPECT_EQ(store.subkeys("HKLM\\SOFTWARE"), std::vector<std::string>{"Quanmet Inc."});
    EXPECT_EQ(store.valueNames(kOrvaneKey), std::vector<std::string>{"PATH"});
}

TEST_F(SettingsStoreTest, DeletingValuesAndKeys) {
    SettingsStore store(file_);
    store.writeValue(kOrvaneKey, "PATH", std::string("/x"));
    store.writeValue(kOrvaneKey, "Other", std::int32_t{1});
    store.writeValue(std::string(kOrvaneKey) + "\\Sub\\Deeper", "v", std::int32_t{2});

    EXPECT_TRUE(store.deleteValue(kOrvaneKey, "path"));
    // The result tells whether something was removed, so repeating a deletion gives false, as does
    // a key that never existed.
    EXPECT_FALSE(store.deleteValue(kOrvaneKey, "PATH"));
    EXPECT_FALSE(store.deleteValue("HKLM\\SOFTWARE\\Nothing", "PATH"));
    EXPECT_EQ(store.valueNames(kOrvaneKey), std::vector<std::string>{"Other"});

    // A key goes with its subkeys; the roots cannot be deleted.
    EXPECT_TRUE(store.deleteKey("HKLM\\SOFTWARE\\Quanmet Inc."));
    EXPECT_FALSE(store.keyExists(std::string(kOrvaneKey) + "\\Sub"));
    EXPECT_FALSE(store.deleteKey("HKLM\\SOFTWARE\\Quanmet Inc."));
    EXPECT_FALSE(store.deleteKey("HKEY_LOCAL_MACHINE"));
    EXPECT_TRUE(store.keyExists("HKEY_LOCAL_MACHINE"));
}

TEST_F(SettingsStoreTest, InvalidKeyPathsAreRefused) {
    SettingsStore store(file_);
    // In order: an empty path, one without a root, an empty name in the middle, an empty name in
    // front and an unknown root. Only a trailing backslash is tolerated, as the test on spelling
    // shows.
    for (const char* path :
         {"", "SOFTWARE\\Quanmet Inc.", "HKLM\\\\Quanmet", "\\HKLM", "HKEY_NOWHERE\\x"}) {
        SCOPED_TRACE(path);
        EXPECT_THROW(store.writeValue(path, "v", std::int32_t{1}), std::invalid_argument);
        // Queries check the path too: a malformed one throws, whereas a well-formed path to an
        // absent key gives false.
        EXPECT_THROW(store.keyExists(path), std::invalid_argument);
    }
    EXPECT_THROW(store.createKey("HKLM\\" + std::string(256, 'k')), std::invalid_argument);
    EXPECT_FALSE(std::filesystem::exists(file_));
}

TEST_F(SettingsStoreTest, WritesReplaceTheFileAtomicallyAndLeaveNothingElseBehind) {
    SettingsStore store(file_);
    store.writeValue(kOrvaneKey, "PATH", std::string("/one"));
    // The second write replaces an existing file, and the replacement has to carry the same
    // permissions as the first.
    const auto permissionsBefore = std::filesystem::status(file_).permissions();
    store.writeValue(kOrvaneKey, "PATH", std::string("/two"));

    EXPECT_EQ(folderEntries(), (std::vector<std::filesystem::path>{"settings.json"}));
    EXPECT_EQ(std::filesystem::status(file_).permissions(), permissionsBefore);
    // Decodes the text directly, so the check does not depend on the store's own reading.
    EXPECT_EQ(*decodeSettings(fileText(), "test").value(kOrvaneKey, "PATH"),
              SettingValue{std::string("/two")});
}

// Two writers add values under distinct names while a reader keeps loading. If one writer saved a
// tree it had loaded before the other's last save, that other value would vanish and the final
// count would fall below 2 * 40 = 80.
TEST_F(SettingsStoreTest, ReadersNeverSeeAPartialFileAndConcurrentWritersLoseNothing) {
    constexpr int kWritesPerWriter = 40;
    std::atomic<bool> writing{true};
    std::atomic<int> partialReads{0};
    std::thread reader([&] {
        SettingsStore store(file_);
        while (writing) {
            // The reader may start before the file exists, which counts as an empty store and not
            // as an error. A SettingsError here therefore means that unfinished content was seen.
            try {
                (void)store.load();
            } catch (const SettingsError&) {
                ++partialReads;
            }
        }
    });
    auto writer = [&](const std::string& prefix) {
        SettingsStore store(file_); // a store of its own, as another process would have
        for (int i = 0; i < kWritesPerWriter; ++i) {
            store.writeValue(kOrvaneKey, prefix + std::to_string(i),
                             std::string(200, static_cast<char>('a' + i % 26)));
        }
    };
    std::thread first(writer, "first");
    std::thread second(writer, "second");
    first.join();
    second.join();
    // The flag may drop only after both writers are done, so that reading overlaps all writes, and
    // it must drop before the join, or the reader would loop forever.
    writing = false;
    reader.join();

    EXPECT_EQ(partialReads, 0);
    EXPECT_EQ(SettingsStore(file_).valueNames(kOrvaneKey).size(), 2u * kWritesPerWriter);
}

TEST_F(SettingsStoreTest, AFailingEditWritesNothing) {
    SettingsStore store(file_);
    store.writeValue(kOrvaneKey, "PATH", std::string("/kept"));
    const std::string before = fileText();
    // The edit changes the tree first and throws afterwards, so the test shows that the change
    // stays in memory and that the exception reaches the caller of modify.
    EXPECT_THROW(store.modify([](SettingsTree& tree) {
        tree.setValue(kOrvaneKey, "PATH", std::string("/lost"));
        throw std::runtime_error("edit failed");
    }),
                 std::runtime_error);
    EXPECT_EQ(fileText(), before);
}

TEST_F(SettingsStoreTest, ACorruptFileIsRefusedAndNeverOverwritten) {
    // The first four fail on the document itself: broken syntax, an array at the top, no format
    // number, an unsupported one. The others are valid JSON that breaks a rule of the tree: an
    // unknown root, a fraction, 4294967296 (2^32, too large for 32 bits), a non-hex digit, names
    // differing only in case, a backslash inside a key name and an unknown member.
    const std::string corrupt[] = {
        "{ not json",
        "[1, 2]",
        R"({"keys": {}})",
        R"({"korvex-settings": 2, "keys": {}})",
        R"({"korvex-settings": 1, "keys": {"HKEY_NOWHERE": {}}})",
        R"({"korvex-settings": 1, "keys": {"HKEY_LOCAL_MACHINE": {"values": {"v": 1.5}}}})",
        R"({"korvex-settings": 1, "keys": {"HKEY_LOCAL_MACHINE": {"values": {"v": 4294967296}}}})",
        R"({"korvex-settings": 1, "keys": {"HKEY_LOCAL_MACHINE": {"values": {"v": {"binary": "0g"}}}}})",
        R"({"korvex-settings": 1, "keys": {"HKEY_LOCAL_MACHINE": {"values": {"v": 1, "V": 2}}}})",
        R"({"korvex-settings": 1, "keys": {"HKEY_LOCAL_MACHINE": {"keys": {"A": {}, "a": {}}}}})",
        R"({"korvex-settings": 1, "keys": {"HKEY_LOCAL_MACHINE": {"keys": {"a\\b": {}}}}})",
        R"({"korvex-settings": 1, "keys": {"HKEY_LOCAL_MACHINE": {"colour": 3}}})",
    };
    for (const std::string& text : corrupt) {
        SCOPED_TRACE(text);
        writeFileText(text);
        // Constructing the store stands outside the try block because the error is expected from
        // the first access, not from here.
        SettingsStore store(file_);
        try {
            (void)store.readString(kOrvaneKey, "PATH");
            ADD_FAILURE() << "corrupt file was read";
        } catch (const SettingsError& error) {
            // The message has to name the file, so that a user can find what needs repair.
            EXPECT_NE(std::string(error.what()).find(file_.string()), std::string::npos)
                << error.what();
        }
        // A write must load the existing content first and fails on it, which leaves the damaged
        // text in place for recovery.
        EXPECT_THROW(store.writeValue(kOrvaneKey, "PATH", std::string("/new")), SettingsError);
        EXPECT_EQ(fileText(), text);
    }
}

TEST_F(SettingsStoreTest, AnUnreadableFileIsAnError) {
    // The path exists but cannot be read as a file, so it must not be taken for a missing file and
    // an empty store.
    std::filesystem::create_directories(file_); // a folder where the file should be
    SettingsStore store(file_);
    EXPECT_THROW(store.readValue(kOrvaneKey, "PATH"), SettingsError);
    EXPECT_THROW(store.writeValue(kOrvaneKey, "PATH", std::string("/x")), SettingsError);
    EXPECT_TRUE(std::filesystem::is_directory(file_));
}

// Sets or, for a null value, unsets an environment variable until the end of the scope. The name
// is kept as a pointer and must outlive the object.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        // Copied because a later setenv may invalidate the pointer that getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // An empty old_ means the variable was not set before, which differs from being set to an
    // empty string, so it is unset again.
    ~ScopedEnvironment() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST_F(SettingsStoreTest, TheLocationFollowsTheEnvironment) {
    {
        ScopedEnvironment settings(kSettingsEnvironmentVariable, file_.c_str());
        EXPECT_EQ(defaultSettingsLocation(), file_);

        // The process-wide store follows the variable until it is pointed elsewhere.
        SettingsStore& store = SettingsStore::processDefault();
        store.writeValue(kOrvaneKey, "PATH", std::string("/from-env"));
        EXPECT_EQ(SettingsStore(file_).readString(kOrvaneKey, "PATH"), "/from-env");
        const std::filesystem::path other = folder_ / "other.json";
        store.setFile(other);
        EXPECT_EQ(store.file(), other);
        // other.json was never written, so an absent value proves that the store has left the
        // first file.
        EXPECT_FALSE(store.readString(kOrvaneKey, "PATH"));
        // Also returns the shared store to its normal mode for code that runs later in this
        // process.
        store.followEnvironment();
        EXPECT_EQ(store.readString(kOrvaneKey, "PATH"), "/from-env");
    }
    {
        ScopedEnvironment settings(kSettingsEnvironmentVariable, nullptr);
        ScopedEnvironment config("XDG_CONFIG_HOME", "/xdg/config");
        EXPECT_EQ(defaultSettingsLocation(), "/xdg/config/korvex/settings.json");
    }
    {
        // An empty variable counts as unset and a relative XDG_CONFIG_HOME is passed over, so the
        // choice falls through to HOME.
        ScopedEnvironment settings(kSettingsEnvironmentVariable, "");
        ScopedEnvironment config("XDG_CONFIG_HOME", "relative/ignored");
        ScopedEnvironment home("HOME", "/home/someone");
        EXPECT_EQ(defaultSettingsLocation(), "/home/someone/.config/korvex/settings.json");
    }
}

} // namespace
} // namespace korvex::host
