/*
 * Gives access to a settings file that is decoded into a tree for the length of one call. Reads go
 * through load(), which resolves the path and decodes the file; changes go through modify(), which
 * edits a fresh tree and writes it back if it differs. The mutex guards the chosen path and makes
 * changes through one store take turns, while the file lock covers the whole read, edit and write.
 */
#include "core/host/settings_store.h"

#include "core/host/settings_file.h"
#include "core/host/settings_json.h"
#include "core/host/settings_location.h"

namespace korvex::host {

namespace {

SettingsTree loadTree(const std::filesystem::path& file) {
    std::optional<std::string> text = readSettingsFile(file);
    // The test is for a missing file, not for empty text: an existing file with no content still
    // goes to the decoder.
    return text ? decodeSettings(*text, file.string()) : SettingsTree{};
}

} // namespace

SettingsStore& SettingsStore::processDefault() {
    static SettingsStore store;
    return store;
}

std::filesystem::path SettingsStore::file() const {
    std::lock_guard lock(mutex_);
    return file_ ? *file_ : defaultSettingsLocation();
}

void SettingsStore::setFile(std::filesystem::path file) {
    std::lock_guard lock(mutex_);
    file_ = std::move(file);
}

void SettingsStore::followEnvironment() {
    std::lock_guard lock(mutex_);
    file_.reset();
}

SettingsTree SettingsStore::load() const {
    // The mutex is held just while file() picks the path, not while the file is read.
    return loadTree(file());
}

void SettingsStore::modify(const std::function<void(SettingsTree&)>& edit) {
    // file() locks mutex_ itself, and the mutex is not recursive, so the path must be resolved
    // before the lock below. For the same reason `edit` must not call back into this store.
    const std::filesystem::path target = file();
    std::lock_guard lock(mutex_);
    withSettingsFileLock(target, [&] {
        SettingsTree tree = loadTree(target);
        const SettingsTree before = tree;
        edit(tree);
        // An edit that changes nothing leaves the file alone, and does not create a missing one.
        if (tree != before) replaceSettingsFile(target, encodeSettings(tree));
    });
}

bool SettingsStore::keyExists(std::string_view keyPath) const {
    return load().keyExists(keyPath);
}

std::vector<std::string> SettingsStore::subkeys(std::string_view keyPath) const {
    return load().subkeys(keyPath);
}

std::vector<std::string> SettingsStore::valueNames(std::string_view keyPath) const {
    return load().valueNames(keyPath);
}

std::optional<SettingValue> SettingsStore::readValue(std::string_view keyPath,
                                                     std::string_view name) const {
    SettingsTree tree = load();
    const SettingValue* value = tree.value(keyPath, name);
    // The pointer leads into the local tree, so the value is copied out before that tree is
    // destroyed.
    return value ? std::optional<SettingValue>(*value) : std::nullopt;
}

std::optional<std::string> SettingsStore::readString(std::string_view keyPath,
                                                     std::string_view name) const {
    std::optional<SettingValue> value = readValue(keyPath, name);
    if (value) {
        if (auto* text = std::get_if<std::string>(&*value)) return std::move(*text);
    }
    return std::nullopt;
}

std::optional<std::int32_t> SettingsStore::readInteger(std::string_view keyPath,
                                                       std::string_view name) const {
    std::optional<SettingValue> value = readValue(keyPath, name);
    if (value) {
        if (auto* number = std::get_if<std::int32_t>(&*value)) return *number;
    }
    return std::nullopt;
}

void SettingsStore::createKey(std::string_view keyPath) {
    modify([&](SettingsTree& tree) { tree.createKey(keyPath); });
}

bool SettingsStore::deleteKey(std::string_view keyPath) {
    bool deleted = false;
    modify([&](SettingsTree& tree) { deleted = tree.deleteKey(keyPath); });
    return deleted;
}

bool SettingsStore::deleteValue(std::string_view keyPath, std::string_view name) {
    bool deleted = false;
    modify([&](SettingsTree& tree) { deleted = tree.deleteValue(keyPath, name); });
    return deleted;
}

void SettingsStore::writeValue(std::string_view keyPath, std::string_view name,
                               SettingValue value) {
    // The value is moved into the tree, so this edit is good for a single run.
    modify([&](SettingsTree& tree) { tree.setValue(keyPath, name, std::move(value)); });
}

} // namespace korvex::host
