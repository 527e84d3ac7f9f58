/*
 * Gives Python a read-only view of the settings store. A SettingsReader chooses between a store of
 * its own and the process's store, and the bound methods go through its store() and turn what they
 * read into Python values. Faults leave the store as host::SettingsError, and a translator turns
 * them into the Python exception SettingsError with a `fault` attribute. bindSettings() creates
 * that exception type before it registers the translator, which depends on it.
 */
#include "settings_binding.h"

#include "core/host/settings_store.h"
#include "core/registry/control_class_registry.h"

#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <filesystem>
#include <optional>
#include <string>

namespace korvex::python {

namespace {

// These strings are what Python code compares `fault` with, so changing one breaks callers. The
// switch has no default, which lets the compiler warn about a new enumerator left out; a value
// outside the enumeration reads as "io".
const char* faultName(host::SettingsFault fault) {
    switch (fault) {
    case host::SettingsFault::Io:
        return "io";
    case host::SettingsFault::Corrupt:
        return "corrupt";
    case host::SettingsFault::ReadOnly:
        return "read-only";
    case host::SettingsFault::NotRegular:
        return "not-regular";
    case host::SettingsFault::TooLarge:
        return "too-large";
    case host::SettingsFault::NoLocation:
        return "no-location";
    }
    return "io";
}

// A store at a file, or the process's store; every read goes to the file afresh.
class SettingsReader {
public:
    explicit SettingsReader(std::optional<std::filesystem::path> file) {
        if (file) own_.emplace(std::move(*file));
    }
    // The process's store is asked for on each call and not kept in the reader. With a file given,
    // the reference points into this object and is valid only as long as the reader is.
    const host::SettingsStore& store() const {
        return own_ ? *own_ : host::SettingsStore::processDefault();
    }

private:
    // Empty means the process's store.
    std::optional<host::SettingsStore> own_;
};

// Text becomes str, a 32-bit number int, and anything else must be SettingBytes: std::get throws
// std::bad_variant_access for another alternative, so a new value type needs its own branch before
// that line.
py::object toPython(const host::SettingValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return py::str(*text);
    if (const auto* number = std::get_if<std::int32_t>(&value)) return py::int_(*number);
    const auto& bytes = std::get<host::SettingBytes>(value);
    return py::bytes(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// A borrowed pointer: the static `error` in bindSettings() owns the type. It sits at namespace
// scope because the translator is a lambda without captures.
PyObject* settingsErrorType = nullptr;

} // namespace

void bindSettings(py::module_& module) {
    static py::exception<host::SettingsError> error(module, "SettingsError", PyExc_OSError);
    settingsErrorType = error.ptr();
    // An exception of another type is rethrown out of this function, and pybind11 then offers it
    // to the other translators.
    py::register_exception_translator([](std::exception_ptr p) {
        try {
            if (p) std::rethrow_exception(p);
        } catch (const host::SettingsError& e) {
            py::object type = py::reinterpret_borrow<py::object>(settingsErrorType);
            // OSError fills errno and strerror only when it gets two arguments. With system error
            // 13 Python sees errno == 13; without an error code just the message is passed and
            // errno is None.
            py::object instance =
                e.errorCode() ? type(e.errorCode().value(), e.what()) : type(e.what());
            instance.attr("fault") = faultName(e.fault());
            PyErr_SetObject(settingsErrorType, instance.ptr());
        }
    });

    py::class_<SettingsReader>(module, "Settings", R"doc(
The settings store, read-only: keys and named values as registration and the error log keep
them, in a file (``KORVEX_SETTINGS``, else ``$XDG_CONFIG_HOME/korvex/settings.json``, else
``~/.config/korvex/settings.json``). Key paths read as registry paths,
``r"HKEY_CLASSES_ROOT\KORVEX.LedCtrl\CLSID"``, and compare without regard to case. Every call
reads the file afresh. A missing file reads as an empty store; a damaged one raises
SettingsError.)doc")
        .def(py::init<std::optional<std::filesystem::path>>(), py::arg("file") = py::none(),
             "The store in `file`, or the process's store when no file is given.")
        .def_property_readonly(
            "file", [](const SettingsReader& self) { return self.store().file().string(); },
            "The file the next read uses.")
        .def(
            "exists",
            [](const SettingsReader& self, std::string_view key) {
                return self.store().keyExists(key);
            },
            py::arg("key"), "Whether the key exists.")
        .def(
            "subkeys",
            [](const SettingsReader& self, std::string_view key) {
                return self.store().subkeys(key);
            },
            py::arg("key"), "Names of the key's direct subkeys, in the order they were made.")
        .def(
            "values",
            [](const SettingsReader& self, std::string_view key) {
                // Names and values come from this one loaded tree. That is why each value can be
                // dereferenced without a test: a second read of the file between listing and
                // lookup could find a name gone.
                const host::SettingsTree tree = self.store().load();
                py::dict values;
                for (const std::string& name : tree.valueNames(key))
                    values[py::str(name)] = toPython(*tree.value(key, name));
                return values;
            },
            py::arg("key"),
            "The key's values by name (\"\" is the default value): str, int or bytes.")
        .def(
            "value",
            [](const SettingsReader& self, std::string_view key,
               std::string_view name) -> py::object {
                // None means that there is no such value. A stored empty string is still a value
                // and comes back as "".
                const std::optional<host::SettingValue> value = self.store().readValue(key, name);
                return value ? toPython(*value) : py::none();
            },
            py::arg("key"), py::arg("name") = "",
            "One value (the default value when no name is given), or None.")
        .def(
            "class_id",
            [](const SettingsReader& self, std::string_view progId) -> std::optional<std::string> {
                // The tree is a temporary that lives to the end of this statement, while the
                // identifier is held by value and can be used after it. An empty result becomes
                // None in Python.
                const std::optional<registry::Guid> id =
                    registry::classIdFromProgId(self.store().load(), progId);
                return id ? std::optional<std::string>(id->toString()) : std::nullopt;
            },
            py::arg("prog_id"),
            "The class identifier registered for a ProgID (\"{...}\"), or None.")
        .def("__repr__", [](const SettingsReader& self) {
            return "<korvex.Settings " + self.store().file().string() + ">";
        });
}

} // namespace korvex::python
