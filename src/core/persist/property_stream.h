#pragma once
// The positional binary store: values are written one after another and read back by position,
// names are not stored.
//
// Byte format (little-endian):
//   "KVXP"  u16 format (1)  u16 0  u32 payload length  u32 CRC-32 of the payload  payload
// The payload is a sequence of records, each a type tag (ValueType) followed by its data:
//   Version, Color: u32   Bool: u8 0 or 1   Short: i16   Long: i32   Float: IEEE-754 binary32
//   String, Blob: u32 byte count, bytes (strings are UTF-8)
//   FloatArray: u32 count, count binary32 values
//   Font: u32 name length, name, f64 size in points, i16 weight, i16 charset,
//         u8 flags (1 italic, 2 underline, 4 strikethrough)
// A wrong magic or format, a length that does not match, a CRC mismatch (mangled bytes), a tag
// other than the one expected at a position, a count beyond the limits or the remaining bytes,
// reading past the last record (truncation) and records left after a load (trailing data) are
// all refused with PersistError.

#include "core/persist/property_store.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace korvex::persist {

class PropertyStream : public PropertyStore {
public:
    static constexpr std::uint16_t kFormat = 1;
    static constexpr std::size_t kHeaderBytes = 16;

    // An empty stream to write into.
    PropertyStream() = default;
    // A stream to read; checks the header, the length and the CRC (PersistError).
    static PropertyStream fromBytes(std::span<const std::uint8_t> bytes);

    // The encoded stream: header and the records written so far.
    std::vector<std::uint8_t> bytes() const;

    std::optional<StoredValue> read(std::string_view name, ValueType type) override;
    void write(std::string_view name, const StoredValue& value) override;
    void finishLoad() override;
    void rewind() override {
        position_ = 0;
        readCount_ = 0;
    }

    std::size_t valueCount() const { return valueCount_; }

private:
    std::vector<std::uint8_t> payload_;
    std::size_t position_ = 0;
    std::size_t valueCount_ = 0; // records written
    std::size_t readCount_ = 0;
};

// CRC-32 (IEEE 802.3, reflected, as zlib computes it).
std::uint32_t crc32(std::span<const std::uint8_t> bytes);

} // namespace korvex::persist
