#pragma once
// The named store: one JSON object whose members are the stored names.
//
// Value forms: Version and Color as unsigned integers, Bool as true/false (0 and 1 read as
// well), Short and Long as integers in range, Float as a number or "NaN", "Infinity",
// "-Infinity", String as a string, FloatArray as an array of such floats, Blob as a base64
// string, Font as an object {"Name", "Size", "Weight", "Charset", "Italic", "Underline",
// "Strikethrough"} whose missing members take the default font's values. A missing name reads
// as absent (the exchange takes the default); a member of the wrong form, a document that is not
// a JSON object, deeper than StoreLimits::kMaxJsonDepth or larger than the limits is refused
// with PersistError. Writing a name twice is a programming error (std::logic_error).

#include "core/persist/property_store.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace korvex::persist {

class PropertyBag : public PropertyStore {
public:
    PropertyBag();
    PropertyBag(const PropertyBag& other);
    PropertyBag& operator=(const PropertyBag& other);
    PropertyBag(PropertyBag&&) noexcept;
    PropertyBag& operator=(PropertyBag&&) noexcept;
    ~PropertyBag() override;

    // Parses a JSON document (PersistError when it is malformed or beyond the limits).
    static PropertyBag fromJson(std::string_view json);
    // The document; indent < 0 gives one line, otherwise pretty-printed with that indent.
    std::string toJson(int indent = -1) const;

    bool contains(std::string_view name) const;
    std::size_t size() const;
    std::vector<std::string> names() const; // in document order

    std::optional<StoredValue> read(std::string_view name, ValueType type) override;
    void write(std::string_view name, const StoredValue& value) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace korvex::persist
