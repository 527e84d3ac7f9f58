/*
 * Translates a page class entry to and from string values in a settings tree. Writing fills two
 * branches, one under the class identifier and one under the ProgID, and removal takes both away.
 * Reading starts from the class identifier and uses its branch alone.
 */
#include "core/registry/page_class_registry.h"

#include "core/registry/registry_keys.h"

namespace korvex::registry {

namespace {

// Null means either that the value is absent or that it holds something other than a string;
// callers treat both alike.
const std::string* stringValue(const host::SettingsTree& tree, const std::string& key,
                               std::string_view name = kDefaultValue) {
    const host::SettingValue* value = tree.value(key, name);
    return value ? std::get_if<std::string>(value) : nullptr;
}

} // namespace

void writePageClass(host::SettingsTree& tree, const PageClassEntry& entry) {
    const std::string classPath = classKey(entry.classId);
    const std::string progIdPath = progIdKey(entry.progId);

    tree.setValue(classPath, kDefaultValue, entry.name);
    tree.setValue(subkey(classPath, "ProgID"), kDefaultValue, entry.progId);
    tree.setValue(subkey(classPath, "InprocServer32"), kDefaultValue, entry.module.string());
    tree.setValue(subkey(classPath, "InprocServer32"), "ThreadingModel", entry.threadingModel);

    // The ProgID's branch points back to the class identifier, so a lookup can start from either
    // one.
    tree.setValue(progIdPath, kDefaultValue, entry.name);
    tree.setValue(subkey(progIdPath, "CLSID"), kDefaultValue, entry.classId.toString());
}

bool removePageClass(host::SettingsTree& tree, const Guid& classId, std::string_view progId) {
    return removeControlClass(tree, classId, progId); // the same two keys
}

std::optional<PageClassEntry> readPageClass(const host::SettingsTree& tree, const Guid& classId) {
    const std::string classPath = classKey(classId);
    // A "Control" subkey marks the class as a control, which must not be read as a page.
    if (tree.keyExists(subkey(classPath, "Control"))) return std::nullopt;
    const std::string* name = stringValue(tree, classPath);
    const std::string* progId = stringValue(tree, subkey(classPath, "ProgID"));
    const std::string* module = stringValue(tree, subkey(classPath, "InprocServer32"));
    const std::string* threading =
        stringValue(tree, subkey(classPath, "InprocServer32"), "ThreadingModel");
    // One missing value rejects the whole entry, but an empty string still counts as present.
    if (!name || !progId || !module || !threading) return std::nullopt;
    return PageClassEntry{classId, *progId, *name, *module, *threading};
}

} // namespace korvex::registry
