#pragma once
// A signal block in a headless container, with its events recorded by name and the error log
// sent to a folder of the test's own.

#include "core/automation/events.h"
#include "core/automation/safearray.h"
#include "core/control/error_log.h"
#include "core/host/headless_container.h"
#include "core/host/settings_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace korvex::testing {

using namespace automation;
using Events = std::vector<std::string>;

// The error log in a fresh folder, named in a settings file of the test's own.
class ErrorLogFolder {
public:
    ErrorLogFolder()
        : folder_(std::filesystem::temp_directory_path() /
                  ("korvex-signals-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        host::SettingsStore& store = host::SettingsStore::processDefault();
        store.setFile(folder_ / "settings.json");
        store.writeValue(control::kErrorLogKey, control::kErrorLogValue, folder_.string());
    }
    ~ErrorLogFolder() {
        host::SettingsStore::processDefault().followEnvironment();
        std::filesystem::remove_all(folder_);
    }
    std::filesystem::path file() const { return folder_ / control::kErrorLogFileName; }

private:
    std::filesystem::path folder_;
};

// Events as "Name" or "Name(group)"; ErrorOut as "ErrorOut(code)".
template <class Control> struct SignalFixture {
    SignalFixture() {
        site = container.createSite("Block1");
        block->setSite(site);
        block->events().connect(makeRef<CallbackSink>([this](DispId id, std::span<Variant> a) {
            const EventInfo* info = block->eventInfo().find(id);
            std::string name = info ? info->name : "Event" + std::to_string(id);
            if (name == "ErrorOut" && a.size() == 3)
                name.append("(").append(std::to_string(a[1].i4())).append(")");
            else if (!a.empty() && a[0].vt() == VT_I4)
                name.append("(").append(std::to_string(a[0].i4())).append(")");
            events.push_back(name);
        }));
    }
    // Whenever RunBlock fires, sets CancelBlock.
    void cancelEveryRun() {
        block->events().connect(makeRef<CallbackSink>([this](DispId id, std::span<Variant>) {
            if (block->eventInfo().find(id)->name == "RunBlock") block->put("CancelBlock", true);
        }));
    }
    void wire() {
        block->put("OrvaneInfo", 6, true);
        events.clear();
    }

    ErrorLogFolder log;
    host::HeadlessContainer container;
    std::shared_ptr<host::Site> site;
    Ref<Control> block = makeRef<Control>();
    Events events;
};

inline std::vector<float> floatsOf(const Variant& v) {
    const std::span<const float> data = v.array().data<float>();
    return {data.begin(), data.end()};
}

inline constexpr std::int32_t kTypeMismatch = static_cast<std::int32_t>(TYPE_E_TYPEMISMATCH);

} // namespace korvex::testing
