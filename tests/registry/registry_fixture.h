#pragma once
// A settings store of its own in a fresh folder, the module message boxes it raises, and a
// registration target over both.

#include "core/host/module_message_box.h"
#include "core/host/settings_store.h"
#include "core/registry/registration_target.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace korvex::testing {

class RegistryFixture : public ::testing::Test {
protected:
    RegistryFixture()
        : folder_(std::filesystem::temp_directory_path() /
                  ("korvex-registry-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name())),
          store(folder_ / "settings.json"), target{store, "/opt/korvex/lib/libkorvex.so",
                                                   registry::storeCategoryManagerFactory(store)} {
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        previousHandler_ =
            host::setModuleMessageBoxHandler([this](const host::MessageBoxRequest& r) {
                messageBoxes.push_back(r);
                return host::IDOK;
            });
    }

    ~RegistryFixture() override {
        host::setModuleMessageBoxHandler(std::move(previousHandler_));
        std::filesystem::remove_all(folder_);
    }

    // Replaces the store's file with text that is not a settings document.
    void corruptStore() { std::ofstream(store.file()) << "{ not a settings document"; }
    std::string storeText() const {
        std::ifstream in(store.file());
        return {std::istreambuf_iterator<char>(in), {}};
    }

    std::filesystem::path folder_;
    host::MessageBoxHandler previousHandler_;

public:
    host::SettingsStore store;
    registry::RegistrationTarget target;
    std::vector<host::MessageBoxRequest> messageBoxes;
};

} // namespace korvex::testing
