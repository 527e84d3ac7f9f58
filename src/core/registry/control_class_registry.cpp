/*
 * Maps a ControlClassEntry to keys and string values in a settings tree and back. Writing fills
 * two branches, one under the class identifier and one under the ProgID, each naming the other.
 * Reading a registration uses the class branch alone, while a ProgID lookup uses only the ProgID
 * branch. Numbers are stored as decimal text, so the parsing helpers must accept exactly what the
 * writer formats.
 */
#include "core/registry/control_class_registry.h"

#include "core/registry/registry_keys.h"

#include <charconv>

namespace korvex::registry {

namespace {

// DVASPECT_CONTENT: the aspect the misc status is given for.
constexpr std::string_view kContentAspect = "1";

// Null both when the value is missing and when it holds something other than a string, so callers
// treat the two alike.
const std::string* stringValue(const host::SettingsTree& tree, const std::string& key,
                               std::string_view name = kDefaultValue) {
    const host::SettingValue* value = tree.value(key, name);
    return value ? std::get_if<std::string>(value) : nullptr;
}

// The whole text must be one decimal number: empty text, leading spaces, trailing characters and
// values out of Number's range all give nothing.
template <class Number> std::optional<Number> parseNumber(std::string_view text) {
    Number number{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

// "4.0" into its two numbers.
bool parseVersion(std::string_view text, int& major, int& minor) {
    // Splits at the first dot, so "4.0.1" fails because "0.1" is not a whole number. The outputs
    // are set only when both parts parse.
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos) return false;
    const auto a = parseNumber<int>(text.substr(0, dot));
    const auto b = parseNumber<int>(text.substr(dot + 1));
    if (!a || !b) return false;
    major = *a;
    minor = *b;
    return true;
}

// "<module>, <bitmap>" into the bitmap number (the module is written by us beside it).
std::optional<unsigned> parseToolboxBitmap(std::string_view text) {
    // Searches from the end because the module path may itself contain ", ": "/opt/a, b.so, 12"
    // gives 12.
    const std::size_t comma = text.rfind(", ");
    if (comma == std::string_view::npos) return std::nullopt;
    return parseNumber<unsigned>(text.substr(comma + 2));
}

// The Insertable mark below a class or ProgID key.
void setInsertable(host::SettingsTree& tree, const std::string& key, bool insertable) {
    // Clearing deletes the key, so registering again as not insertable removes a mark left by an
    // earlier registration.
    if (insertable)
        tree.createKey(subkey(key, "Insertable"));
    else
        tree.deleteKey(subkey(key, "Insertable"));
}

} // namespace

void writeControlClass(host::SettingsTree& tree, const ControlClassEntry& entry) {
    const std::string clsid = entry.classId.toString();
    const std::string classPath = classKey(entry.classId);
    // Both paths are built before the first write, so an exception for a ProgID that cannot name a
    // key leaves the tree unchanged.
    const std::string progIdPath = progIdKey(entry.progId);
    const std::string module = entry.module.string();

    tree.setValue(classPath, kDefaultValue, entry.userTypeName);
    tree.setValue(subkey(classPath, "ProgID"), kDefaultValue, entry.progId);
    tree.setValue(subkey(classPath, "InprocServer32"), kDefaultValue, module);
    tree.setValue(subkey(classPath, "InprocServer32"), "ThreadingModel", entry.threadingModel);
    tree.createKey(subkey(classPath, "Control"));
    setInsertable(tree, classPath, entry.insertable);
    tree.setValue(subkey(classPath, "ToolboxBitmap32"), kDefaultValue,
                  module + ", " + std::to_string(entry.bitmapId));
    // readControlClass ignores this default and takes the status from the aspect subkey written
    // next.
    tree.setValue(subkey(classPath, "MiscStatus"), kDefaultValue, std::string("0"));
    tree.setValue(subkey(subkey(classPath, "MiscStatus"), kContentAspect), kDefaultValue,
                  std::to_string(entry.miscStatus));
    tree.setValue(subkey(classPath, "TypeLib"), kDefaultValue, entry.typeLibraryId.toString());
    tree.setValue(subkey(classPath, "Version"), kDefaultValue,
                  std::to_string(entry.typeLibraryMajor) + "." +
                      std::to_string(entry.typeLibraryMinor));

    tree.setValue(progIdPath, kDefaultValue, entry.userTypeName);
    tree.setValue(subkey(progIdPath, "CLSID"), kDefaultValue, clsid);
    setInsertable(tree, progIdPath, entry.insertable);
}

bool removeControlClass(host::SettingsTree& tree, const Guid& classId, std::string_view progId) {
    // Both deletions run before the results are combined; joining the calls with || would skip the
    // ProgID key whenever the class key existed.
    const bool classRemoved = tree.deleteKey(classKey(classId));
    const bool progIdRemoved = tree.deleteKey(progIdKey(progId));
    return classRemoved || progIdRemoved;
}

std::optional<Guid> classIdFromProgId(const host::SettingsTree& tree, std::string_view progId) {
    try {
        // A missing CLSID value and text that is not a braced GUID both give nothing. The class
        // key itself is not checked, so a result does not prove that the class is registered.
        const std::string* text = stringValue(tree, subkey(progIdKey(progId), "CLSID"));
        return text ? Guid::parse(*text) : std::nullopt;
    } catch (const std::invalid_argument&) {
        return std::nullopt; // not a name a key can have
    }
}

std::optional<ControlClassEntry> readControlClass(const host::SettingsTree& tree,
                                                  const Guid& classId) {
    const std::string classPath = classKey(classId);
    // The Control key is what marks a class as a control; without it the other values are not
    // looked at.
    if (!tree.keyExists(subkey(classPath, "Control"))) return std::nullopt;
    const std::string* userType = stringValue(tree, classPath);
    const std::string* progId = stringValue(tree, subkey(classPath, "ProgID"));
    const std::string* module = stringValue(tree, subkey(classPath, "InprocServer32"));
    const std::string* threading =
        stringValue(tree, subkey(classPath, "InprocServer32"), "ThreadingModel");
    const std::string* bitmap = stringValue(tree, subkey(classPath, "ToolboxBitmap32"));
    const std::string* misc =
        stringValue(tree, subkey(subkey(classPath, "MiscStatus"), kContentAspect));
    const std::string* library = stringValue(tree, subkey(classPath, "TypeLib"));
    const std::string* version = stringValue(tree, subkey(classPath, "Version"));
    // Every value must be present as a string, though an empty one passes here. Insertable is the
    // exception, since its absence means false.
    if (!userType || !progId || !module || !threading || !bitmap || !misc || !library || !version)
        return std::nullopt;

    ControlClassEntry entry;
    entry.classId = classId;
    entry.progId = *progId;
    entry.userTypeName = *userType;
    entry.module = *module;
    entry.threadingModel = *threading;
    entry.insertable = tree.keyExists(subkey(classPath, "Insertable"));
    const auto bitmapId = parseToolboxBitmap(*bitmap);
    const auto miscStatus = parseNumber<std::uint32_t>(*misc);
    const auto libraryId = Guid::parse(*library);
    // parseVersion fills the entry directly, which is harmless on failure because the entry is
    // then discarded.
    if (!bitmapId || !miscStatus || !libraryId ||
        !parseVersion(*version, entry.typeLibraryMajor, entry.typeLibraryMinor))
        return std::nullopt;
    entry.bitmapId = *bitmapId;
    entry.miscStatus = *miscStatus;
    entry.typeLibraryId = *libraryId;
    return entry;
}

} // namespace korvex::registry
