/*
 * Encodes typed property values as a run of tagged little-endian records and decodes them in the
 * same order. write() builds each record through the put helpers and appends it to payload_, and
 * bytes() puts the header in front. Going the other way, fromBytes() verifies the header before it
 * copies the payload, read() decodes one record through a Cursor and moves position_ past it, and
 * finishLoad() confirms that nothing is left. A load must ask for the same types in the order they
 * were written, since only the tag can reveal a mismatch.
 */
#include "core/persist/property_stream.h"

#include "core/persist/persist_error.h"

#include <array>
#include <cstring>

namespace korvex::persist {

namespace {

constexpr std::array<std::uint8_t, 4> kMagic{'K', 'V', 'X', 'P'};

// Entry i is the remainder of byte i after eight shift-and-xor steps, so crc32() can take a whole
// byte per lookup. The static is built once, on the first call.
const std::array<std::uint32_t, 256>& crcTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    return table;
}

void putU8(std::vector<std::uint8_t>& out, std::uint8_t v) {
    out.push_back(v);
}
// Low byte first, whatever the machine's own order: 0x1234 goes out as 34 12.
void putU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void putU64(std::vector<std::uint8_t>& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void putBytes(std::vector<std::uint8_t>& out, const void* data, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    out.insert(out.end(), p, p + n);
}
// The bit pattern is copied, not converted, so negative zero keeps its sign.
void putFloat(std::vector<std::uint8_t>& out, float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    putU32(out, bits);
}
// The limit is tested before the narrowing cast; the limits passed here are far below 2^32, so no
// count is cut short.
void putCount(std::vector<std::uint8_t>& out, std::size_t n, std::size_t limit, const char* what) {
    if (n > limit) throw PersistError(std::string(what) + " too long to store");
    putU32(out, static_cast<std::uint32_t>(n));
}
void putString(std::vector<std::uint8_t>& out, const std::string& s, std::size_t limit) {
    if (!isValidUtf8(s)) throw PersistError("text to store is not UTF-8");
    putCount(out, s.size(), limit, "string");
    putBytes(out, s.data(), s.size());
}

// Reads the payload of one stream; every read checks the remaining length first.
class Cursor {
public:
    // Holds references, so the data and the position must outlive the cursor; each read moves the
    // caller's own position. The name serves only for error messages.
    Cursor(const std::vector<std::uint8_t>& data, std::size_t& position, std::string_view name)
        : data_(data), pos_(position), name_(name) {}

    std::uint8_t u8() { return need(1), data_[pos_++]; }
    std::uint16_t u16() {
        need(2);
        const std::uint16_t v = static_cast<std::uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
        pos_ += 2;
        return v;
    }
    std::uint32_t u32() {
        need(4);
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(data_[pos_ + i]) << (8 * i);
        pos_ += 4;
        return v;
    }
    std::uint64_t u64() {
        need(8);
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i)
            v |= static_cast<std::uint64_t>(data_[pos_ + i]) << (8 * i);
        pos_ += 8;
        return v;
    }
    float f32() {
        const std::uint32_t bits = u32();
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    // A count of elements of elementSize bytes that must fit in the limit and the rest.
    std::size_t count(std::size_t limit, std::size_t elementSize) {
        // The limit comes first, which also keeps the product small: at most 2^24 elements of 4
        // bytes. A count of 3 floats needs 12 bytes, so with 11 left it fails before the caller
        // allocates anything.
        const std::size_t n = u32();
        if (n > limit) fail("a length of " + std::to_string(n) + " beyond the limit");
        if (n * elementSize > data_.size() - pos_) fail("a length beyond the end of the data");
        return n;
    }
    std::string string(std::size_t limit) {
        const std::size_t n = count(limit, 1);
        std::string s(reinterpret_cast<const char*>(data_.data() + pos_), n);
        pos_ += n;
        if (!isValidUtf8(s)) fail("text that is not UTF-8");
        return s;
    }
    [[noreturn]] void fail(const std::string& what) const {
        throw PersistError("stored stream: " + what + " at '" + std::string(name_) + "'");
    }

private:
    void need(std::size_t n) const {
        // pos_ never passes the end, so the subtraction cannot wrap, however large n is.
        if (data_.size() - pos_ < n) fail("data ends early (truncated)");
    }
    const std::vector<std::uint8_t>& data_;
    std::size_t& pos_;
    std::string_view name_;
};

} // namespace

// Starts from all ones and inverts at the end, so an empty payload gives 0.
std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
    const auto& table = crcTable();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::uint8_t b : bytes)
        c = table[(c ^ b) & 0xff] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

PropertyStream PropertyStream::fromBytes(std::span<const std::uint8_t> bytes) {
    // The code below indexes the first 16 bytes directly, so this test has to come first.
    if (bytes.size() < kHeaderBytes) throw PersistError("stored stream: shorter than its header");
    if (!std::equal(kMagic.begin(), kMagic.end(), bytes.begin()))
        throw PersistError("stored stream: not a property stream");
    auto u16at = [&](std::size_t i) {
        return static_cast<std::uint16_t>(bytes[i] | (bytes[i + 1] << 8));
    };
    auto u32at = [&](std::size_t i) {
        std::uint32_t v = 0;
        for (int k = 0; k < 4; ++k)
            v |= static_cast<std::uint32_t>(bytes[i + k]) << (8 * k);
        return v;
    };
    if (u16at(4) != kFormat || u16at(6) != 0)
        throw PersistError("stored stream: unknown format " + std::to_string(u16at(4)));
    const std::size_t length = u32at(8);
    if (length > StoreLimits::kMaxStoreBytes) throw PersistError("stored stream: too large");
    // The size is at least 16 here, so the subtraction cannot wrap. Input of 20 bytes has room for
    // 4: a stored length of 5 is truncated, 3 leaves trailing bytes, and only 4 passes, so the
    // rest of the input is exactly the payload.
    if (length > bytes.size() - kHeaderBytes) throw PersistError("stored stream: truncated");
    if (length < bytes.size() - kHeaderBytes)
        throw PersistError("stored stream: trailing bytes after the data");
    const auto payload = bytes.subspan(kHeaderBytes);
    if (crc32(payload) != u32at(12))
        throw PersistError("stored stream: checksum mismatch (corrupted)");
    // Reading starts at position 0. valueCount_ stays 0, as it counts writes and not the records
    // found in the input.
    PropertyStream s;
    s.payload_.assign(payload.begin(), payload.end());
    return s;
}

std::vector<std::uint8_t> PropertyStream::bytes() const {
    // Header: magic, format, reserved u16, payload length, payload checksum; then the payload.
    std::vector<std::uint8_t> header;
    header.reserve(kHeaderBytes);
    putBytes(header, kMagic.data(), kMagic.size());
    putU16(header, kFormat);
    putU16(header, 0);
    putU32(header, static_cast<std::uint32_t>(payload_.size()));
    putU32(header, crc32(payload_));
    std::vector<std::uint8_t> out(kHeaderBytes + payload_.size());
    std::memcpy(out.data(), header.data(), kHeaderBytes);
    // An empty vector may have a null data(), which memcpy must not be given even for zero bytes.
    if (!payload_.empty()) std::memcpy(out.data() + kHeaderBytes, payload_.data(), payload_.size());
    return out;
}

// The record is built apart and appended only when complete and within the limits, so a write that
// throws leaves the payload and the count as they were.
void PropertyStream::write(std::string_view name, const StoredValue& value) {
    if (valueCount_ >= StoreLimits::kMaxValues) throw PersistError("too many stored values");
    std::vector<std::uint8_t> record;
    putU8(record, static_cast<std::uint8_t>(value.type));
    switch (value.type) {
    case ValueType::Version:
    case ValueType::Color:
        // std::get throws std::bad_variant_access when the data held does not match value.type, so
        // the two must agree; the factory functions of StoredValue see to that.
        putU32(record, std::get<std::uint32_t>(value.data));
        break;
    case ValueType::Bool:
        putU8(record, std::get<bool>(value.data) ? 1 : 0);
        break;
    case ValueType::Short:
        // The sign survives as two's complement: -2 is stored as FE FF after the tag 3.
        putU16(record, static_cast<std::uint16_t>(std::get<std::int16_t>(value.data)));
        break;
    case ValueType::Long:
        putU32(record, static_cast<std::uint32_t>(std::get<std::int32_t>(value.data)));
        break;
    case ValueType::Float:
        putFloat(record, std::get<float>(value.data));
        break;
    case ValueType::String:
        putString(record, std::get<std::string>(value.data), StoreLimits::kMaxStringBytes);
        break;
    case ValueType::Font: {
        const auto& f = std::get<gfx::FontDescription>(value.data);
        putString(record, f.name, StoreLimits::kMaxFontNameBytes);
        std::uint64_t bits;
        std::memcpy(&bits, &f.sizePoints, 8);
        putU64(record, bits);
        putU16(record, static_cast<std::uint16_t>(f.weight));
        putU16(record, static_cast<std::uint16_t>(f.charset));
        // One bit per style: italic with strikethrough gives 1 + 4 = 5.
        putU8(record, static_cast<std::uint8_t>((f.italic ? 1 : 0) | (f.underline ? 2 : 0) |
                                                (f.strikethrough ? 4 : 0)));
        break;
    }
    case ValueType::FloatArray: {
        const auto& a = std::get<std::vector<float>>(value.data);
        putCount(record, a.size(), StoreLimits::kMaxArrayCount, "array");
        for (float f : a)
            putFloat(record, f);
        break;
    }
    case ValueType::Blob: {
        const auto& b = std::get<std::vector<std::uint8_t>>(value.data);
        putCount(record, b.size(), StoreLimits::kMaxArrayCount, "blob");
        putBytes(record, b.data(), b.size());
        break;
    }
    }
    // The limit covers the payload alone; the 16 header bytes come on top.
    if (payload_.size() + record.size() > StoreLimits::kMaxStoreBytes)
        throw PersistError("stored stream too large: '" + std::string(name) + "'");
    payload_.insert(payload_.end(), record.begin(), record.end());
    ++valueCount_;
}

// Decodes the next record in line; the name is not looked up and appears only in errors. The
// result is never nullopt, because a positional stream cannot mark a value as absent: running out
// of data throws.
std::optional<StoredValue> PropertyStream::read(std::string_view name, ValueType type) {
    // The cursor moves this copy. position_ is set only after the whole record has decoded, so a
    // failed read leaves it at the start of the record.
    std::size_t pos = position_;
    Cursor in(payload_, pos, name);
    if (pos >= payload_.size()) in.fail("data ends before this value (truncated)");
    // write() accepts the same number of values, so a full stream of 65536 still loads.
    if (++readCount_ > StoreLimits::kMaxValues) in.fail("too many values");
    const std::uint8_t tag = in.u8();
    if (tag != static_cast<std::uint8_t>(type)) {
        // Tells a misplaced record from a byte that is no type at all, for the message. The range
        // relies on Version being 1 and Blob staying the last enumerator.
        const bool known = tag >= 1 && tag <= static_cast<std::uint8_t>(ValueType::Blob);
        in.fail(std::string("a ") +
                (known ? std::string(valueTypeName(static_cast<ValueType>(tag)))
                       : "value of unknown type " + std::to_string(tag)) +
                " where a " + std::string(valueTypeName(type)) + " was expected");
    }
    StoredValue v;
    v.type = type;
    switch (type) {
    case ValueType::Version:
    case ValueType::Color:
        v.data = in.u32();
        break;
    case ValueType::Bool: {
        const std::uint8_t b = in.u8();
        // Each boolean has just one encoding; 2 is not taken as true.
        if (b > 1) in.fail("a boolean other than 0 or 1");
        v.data = b == 1;
        break;
    }
    case ValueType::Short:
        v.data = static_cast<std::int16_t>(in.u16());
        break;
    case ValueType::Long:
        v.data = static_cast<std::int32_t>(in.u32());
        break;
    case ValueType::Float:
        v.data = in.f32();
        break;
    case ValueType::String:
        v.data = in.string(StoreLimits::kMaxStringBytes);
        break;
    case ValueType::Font: {
        gfx::FontDescription f;
        f.name = in.string(StoreLimits::kMaxFontNameBytes);
        const std::uint64_t bits = in.u64();
        std::memcpy(&f.sizePoints, &bits, 8);
        f.weight = static_cast<std::int16_t>(in.u16());
        f.charset = static_cast<std::int16_t>(in.u16());
        const std::uint8_t flags = in.u8();
        // Bits 3 to 7 have no meaning in this format, so a byte such as 8 is refused rather than
        // having its extra bit dropped.
        if (flags & ~7u) in.fail("unknown font flags");
        f.italic = flags & 1;
        f.underline = flags & 2;
        f.strikethrough = flags & 4;
        checkStoredFont(f, name);
        v.data = std::move(f);
        break;
    }
    case ValueType::FloatArray: {
        const std::size_t n = in.count(StoreLimits::kMaxArrayCount, 4);
        std::vector<float> a(n);
        for (float& f : a)
            f = in.f32();
        v.data = std::move(a);
        break;
    }
    case ValueType::Blob: {
        const std::size_t n = in.count(StoreLimits::kMaxArrayCount, 1);
        // pos is the variable the cursor advances, so after count() it stands on the first blob
        // byte, and the range is known to lie inside the payload.
        std::vector<std::uint8_t> b(payload_.begin() + static_cast<std::ptrdiff_t>(pos),
                                    payload_.begin() + static_cast<std::ptrdiff_t>(pos + n));
        pos += n;
        v.data = std::move(b);
        break;
    }
    }
    position_ = pos;
    return v;
}

// Belongs after the last read() of a load: called earlier, it takes the unread records for
// surplus. An empty payload passes without any read.
void PropertyStream::finishLoad() {
    if (position_ != payload_.size())
        throw PersistError("stored stream: " + std::to_string(payload_.size() - position_) +
                           " bytes of data after the last value");
}

} // namespace korvex::persist
