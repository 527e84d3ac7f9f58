#pragma once
// The storage a PropertyExchange reads from and writes to: the positional stream
// (PropertyStream) or the named bag (PropertyBag).

#include "core/persist/stored_value.h"

#include <optional>
#include <string_view>

namespace korvex::persist {

class PropertyStore {
public:
    virtual ~PropertyStore() = default;

    // The value stored for `name`, which must be of `type`. nullopt: the value is absent (the
    // exchange then takes the default). Throws PersistError for data that cannot be read: a
    // value of another type, a truncated or malformed store, a value beyond the limits.
    virtual std::optional<StoredValue> read(std::string_view name, ValueType type) = 0;
    virtual void write(std::string_view name, const StoredValue& value) = 0;

    // Called once a whole load has been read: throws PersistError when the store holds data the
    // load did not consume where that is an error (the stream's trailing bytes).
    virtual void finishLoad() {}
    // Moves back to the first value (a stream read again; the bag has nothing to do).
    virtual void rewind() {}
};

} // namespace korvex::persist
