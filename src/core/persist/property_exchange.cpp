/*
 * Moves an object's fields to and from a PropertyStore, or sets them to defaults, by running one
 * caller-supplied routine in a chosen mode. The typed methods hand name, type tag, field and
 * default to exchangeValue, where the mode is acted on; some go through a local so that the field
 * changes only after the value is accepted. The functions at the end build a PropertyExchange and
 * run the routine. loadAtomically runs it twice, or three times when the load fails, so the
 * routine must ask for the same names and types on each run.
 */
#include "core/persist/property_exchange.h"

#include "core/persist/property_bag.h"

#include <stdexcept>

namespace korvex::persist {

// The store is not owned and must outlive this object. Refusing null here lets exchangeValue use
// store_ untested in Load and Save.
PropertyExchange::PropertyExchange(Mode mode, PropertyStore* store) : mode_(mode), store_(store) {
    if (mode != Mode::Reset && !store) throw std::logic_error("load and save need a store");
}

// T must be exactly one of the alternatives of StoredValue::data, which is why callers convert
// other field types first. On Load the field is assigned last, so a refused value leaves it
// unchanged.
template <class T>
void PropertyExchange::exchangeValue(std::string_view name, ValueType type, T& field,
                                     const T& defaultValue) {
    switch (mode_) {
    case Mode::Reset:
        field = defaultValue;
        return;
    case Mode::Save:
        store_->write(name, StoredValue{type, field});
        return;
    case Mode::Load: {
        std::optional<StoredValue> v = store_->read(name, type);
        if (!v) {
            field = defaultValue;
            return;
        }
        // Both tests are needed: Color and Version share std::uint32_t, so only the tag tells them
        // apart, while a right tag with another payload gives a null pointer.
        const T* value = std::get_if<T>(&v->data);
        if (v->type != type || !value)
            throw PersistError("stored property '" + std::string(name) + "' has the wrong type");
        field = *value;
        return;
    }
    }
}

void PropertyExchange::exchangeVersion(std::uint32_t& version, std::uint32_t current) {
    // Save also changes the caller's variable, which holds current afterwards.
    if (mode_ == Mode::Save) version = current;
    exchangeValue(kVersionName, ValueType::Version, version, current);
}

void PropertyExchange::exchangeBool(std::string_view name, bool& field, bool defaultValue) {
    exchangeValue(name, ValueType::Bool, field, defaultValue);
}

void PropertyExchange::exchangeBool(std::string_view name, std::int32_t& field, bool defaultValue) {
    bool b = field != 0;
    exchangeValue(name, ValueType::Bool, b, defaultValue);
    // Save leaves the field alone, so a 5 is stored as true and stays 5 in the object; loading it
    // back gives 1.
    if (mode_ != Mode::Save) field = b ? 1 : 0;
}

void PropertyExchange::exchangeShort(std::string_view name, std::int16_t& field, std::int16_t d) {
    exchangeValue(name, ValueType::Short, field, d);
}

void PropertyExchange::exchangeLong(std::string_view name, std::int32_t& field, std::int32_t d) {
    exchangeValue(name, ValueType::Long, field, d);
}

void PropertyExchange::exchangeFloat(std::string_view name, float& field, float d) {
    exchangeValue(name, ValueType::Float, field, d);
}

void PropertyExchange::exchangeColor(std::string_view name, gfx::OleColor& field, gfx::OleColor d) {
    std::uint32_t value = field;
    exchangeValue(name, ValueType::Color, value, std::uint32_t{d});
    field = value;
}

void PropertyExchange::exchangeString(std::string_view name, std::string& field,
                                      const std::string& d) {
    exchangeValue(name, ValueType::String, field, d);
}

void PropertyExchange::exchangeFont(std::string_view name, automation::FontHolder& font,
                                    const gfx::FontDescription& d) {
    gfx::FontDescription value = font.description();
    exchangeValue(name, ValueType::Font, value, d);
    // Reached only when the value was accepted, so a refused font leaves the holder as it was.
    // Saving does not re-initialise it.
    if (mode_ != Mode::Save) font.initialize(value);
}

// maxCount is applied only on Load, and to the default as well when the name is absent. With
// maxCount 4, a stored array of 5 is dropped with the local and the field keeps its old contents.
void PropertyExchange::exchangeFloatArray(std::string_view name, std::vector<float>& field,
                                          const std::vector<float>& d, std::size_t maxCount) {
    if (mode_ == Mode::Load) {
        std::vector<float> value;
        exchangeValue(name, ValueType::FloatArray, value, d);
        if (value.size() > maxCount)
            throw PersistError("stored property '" + std::string(name) + "' holds " +
                               std::to_string(value.size()) + " values, at most " +
                               std::to_string(maxCount) + " allowed");
        field = std::move(value);
        return;
    }
    exchangeValue(name, ValueType::FloatArray, field, d);
}

void PropertyExchange::exchangeBlob(std::string_view name, std::vector<std::uint8_t>& field,
                                    const std::vector<std::uint8_t>& d, std::size_t maxCount) {
    // Uses a local for the same reason as exchangeFloatArray, with maxCount counting bytes.
    if (mode_ == Mode::Load) {
        std::vector<std::uint8_t> value;
        exchangeValue(name, ValueType::Blob, value, d);
        if (value.size() > maxCount)
            throw PersistError("stored property '" + std::string(name) + "' holds " +
                               std::to_string(value.size()) + " bytes, at most " +
                               std::to_string(maxCount) + " allowed");
        field = std::move(value);
        return;
    }
    exchangeValue(name, ValueType::Blob, field, d);
}

void loadAtomically(PropertyStore& store, const ExchangeRoutine& routine) {
    PropertyBag snapshot;
    {
        PropertyExchange save(PropertyExchange::Mode::Save, &snapshot);
        // Outside the try block: if saving fails, nothing has been loaded and there is nothing to
        // restore. The snapshot is a PropertyBag, so a routine that uses one name twice throws
        // here.
        routine(save);
    }
    try {
        PropertyExchange load(PropertyExchange::Mode::Load, &store);
        routine(load);
        // Inside the try block, so an error raised at the end of the load also restores the
        // object.
        store.finishLoad();
    } catch (...) {
        PropertyExchange restore(PropertyExchange::Mode::Load, &snapshot);
        // If this run throws, its error replaces the original one.
        routine(restore);
        throw;
    }
}

// Nothing here undoes writes made before the routine throws.
void saveTo(PropertyStore& store, const ExchangeRoutine& routine) {
    PropertyExchange save(PropertyExchange::Mode::Save, &store);
    routine(save);
}

void resetAll(const ExchangeRoutine& routine) {
    // Reset does not touch the store, so null is allowed; a routine that calls store() gets null
    // in this mode.
    PropertyExchange reset(PropertyExchange::Mode::Reset, nullptr);
    routine(reset);
}

} // namespace korvex::persist
