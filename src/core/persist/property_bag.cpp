/*
 * Keeps stored values as members of one ordered JSON object and converts them to and from typed
 * StoredValue objects. Text comes in through fromJson, which applies the size, depth and count
 * limits and turns reader errors into PersistError. The form of a member is checked only later,
 * when read is called with the type the caller expects, because the JSON itself records no type.
 * The reading helpers take the member name so that refuse can put it in the message. write refuses
 * what read or toJson could not give back, such as text that is not UTF-8.
 */
#include "core/persist/property_bag.h"

#include "core/persist/json_reader.h"
#include "core/persist/persist_error.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <span>
#include <stdexcept>

namespace korvex::persist {

using Json = nlohmann::ordered_json;

// The document starts as an empty object, not as JSON null, so a new bag dumps as {} and fromJson
// accepts that text again.
struct PropertyBag::Impl {
    Json doc = Json::object();
};

namespace {

constexpr const char* kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs three bytes at a time into 24 bits and cuts them into four 6-bit indexes. The single byte
// 0x4D gives n = 0x4D0000, indexes 19 and 16, and so "TQ==". Empty input gives an empty string.
std::string base64(const std::vector<std::uint8_t>& b) {
    std::string s;
    s.reserve((b.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < b.size(); i += 3) {
        const std::uint32_t n = (std::uint32_t{b[i]} << 16) |
                                (i + 1 < b.size() ? std::uint32_t{b[i + 1]} << 8 : 0) |
                                (i + 2 < b.size() ? std::uint32_t{b[i + 2]} : 0);
        s += kBase64[(n >> 18) & 63];
        s += kBase64[(n >> 12) & 63];
        s += i + 1 < b.size() ? kBase64[(n >> 6) & 63] : '=';
        s += i + 2 < b.size() ? kBase64[n & 63] : '=';
    }
    return s;
}

// Being noreturn, it can stand as the last statement of a function that returns a value, as in
// boolFromJson.
[[noreturn]] void refuse(std::string_view name, const std::string& what) {
    throw PersistError("stored property '" + std::string(name) + "': " + what);
}

// Decodes strictly: whitespace, a missing pad or a character outside the alphabet is refused. An
// empty string gives an empty blob.
std::vector<std::uint8_t> unbase64(const std::string& s, std::string_view name, std::size_t limit) {
    if (s.size() % 4 != 0) refuse(name, "not base64");
    // Padding is not known yet, so the estimate may be up to two bytes too high. With limit 4,
    // eight characters estimate to 6 and pass; the exact test after the loop decides. Testing here
    // keeps the reserve below bounded.
    if (s.size() / 4 * 3 > limit + 2) refuse(name, "blob beyond the limit");
    std::vector<std::uint8_t> out;
    out.reserve(s.size() / 4 * 3);
    for (std::size_t i = 0; i < s.size(); i += 4) {
        std::uint32_t n = 0;
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = s[i + k];
            std::uint32_t v = 0;
            // Padding counts only in the last two places of the last group. An '=' elsewhere
            // reaches the alphabet search and fails there, and a character after a pad, as in
            // "AB=C", is refused by the next branch. A pad leaves v at 0, so n is still shifted
            // into place.
            if (c == '=' && i + 4 == s.size() && k >= 2) {
                ++pad;
            } else if (pad) {
                refuse(name, "not base64");
            } else {
                // Searching exactly 64 characters leaves out the terminating zero, so a zero byte
                // in the input is not taken for a match.
                const char* p = std::char_traits<char>::find(kBase64, 64, c);
                if (!p) refuse(name, "not base64");
                v = static_cast<std::uint32_t>(p - kBase64);
            }
            n = (n << 6) | v;
        }
        out.push_back(static_cast<std::uint8_t>(n >> 16));
        if (pad < 2) out.push_back(static_cast<std::uint8_t>(n >> 8));
        if (pad < 1) out.push_back(static_cast<std::uint8_t>(n));
    }
    if (out.size() > limit) refuse(name, "blob beyond the limit");
    return out;
}

// JSON numbers have no NaN or infinity, so these become strings that floatFromJson knows. Widening
// to double is exact, so narrowing on the way back gives the same float.
Json floatToJson(float f) {
    if (std::isnan(f)) return "NaN";
    if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
    return static_cast<double>(f);
}

float floatFromJson(const Json& j, std::string_view name) {
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "NaN") return std::numeric_limits<float>::quiet_NaN();
        if (s == "Infinity") return std::numeric_limits<float>::infinity();
        if (s == "-Infinity") return -std::numeric_limits<float>::infinity();
        refuse(name, "not a number");
    }
    if (!j.is_number()) refuse(name, "not a number");
    const double d = j.get<double>();
    // Converting a double outside float's range is undefined, so 1e39 must be refused before the
    // cast.
    if (std::fabs(d) > std::numeric_limits<float>::max()) refuse(name, "number out of range");
    return static_cast<float>(d);
}

// Accepts integers and also floats with a whole value, so 3.0 reads as 3 and 3.5 is refused. hi
// must not be negative, since it is cast to unsigned below, and both bounds must be exact as
// doubles; the ranges passed in this file meet both.
std::int64_t integerFromJson(const Json& j, std::string_view name, std::int64_t lo,
                             std::int64_t hi) {
    std::int64_t v = 0;
    if (j.is_number_integer()) {
        if (j.is_number_unsigned()) {
            const auto u = j.get<std::uint64_t>();
            // Compared while still unsigned: a value of 2^63 or more would turn negative in the
            // cast and could slip under hi.
            if (u > static_cast<std::uint64_t>(hi)) refuse(name, "number out of range");
            v = static_cast<std::int64_t>(u);
        } else {
            v = j.get<std::int64_t>();
        }
    } else if (j.is_number_float()) {
        const double d = j.get<double>();
        // Written as a negated equality so that NaN fails too. The range test has to come before
        // the cast, which is undefined for values that do not fit.
        if (!(d == std::floor(d)) || d < static_cast<double>(lo) || d > static_cast<double>(hi))
            refuse(name, "not a whole number in range");
        v = static_cast<std::int64_t>(d);
    } else {
        refuse(name, "not a whole number");
    }
    if (v < lo || v > hi) refuse(name, "number out of range");
    return v;
}

bool boolFromJson(const Json& j, std::string_view name) {
    if (j.is_boolean()) return j.get<bool>();
    if (j.is_number_integer()) {
        // Only 0 and 1 pass; 2 is refused as out of range. A float such as 1.0 does not get here
        // and is not a boolean.
        const auto v = integerFromJson(j, name, 0, 1);
        return v == 1;
    }
    refuse(name, "not a boolean");
}

// The result refers into the document, so it is valid only while j exists unchanged. The limit
// counts bytes, not characters.
const std::string& stringFromJson(const Json& j, std::string_view name, std::size_t limit) {
    if (!j.is_string()) refuse(name, "not a string");
    const auto& s = j.get_ref<const std::string&>();
    if (s.size() > limit) refuse(name, "string beyond the limit");
    return s;
}

Json fontToJson(const gfx::FontDescription& f) {
    // Checked here because toJson replaces invalid bytes instead of failing, which would silently
    // change the name.
    if (!isValidUtf8(f.name)) throw PersistError("font name to store is not UTF-8");
    Json j = Json::object();
    j["Name"] = f.name;
    j["Size"] = f.sizePoints;
    j["Weight"] = f.weight;
    j["Charset"] = f.charset;
    j["Italic"] = f.italic;
    j["Underline"] = f.underline;
    j["Strikethrough"] = f.strikethrough;
    return j;
}

// Starts from a default description and overwrites what it finds; members with other names are
// ignored. Errors inside the font are reported under the property's name. Size is only tested for
// being a number here, and checkStoredFont then sees the finished description, defaults included.
gfx::FontDescription fontFromJson(const Json& j, std::string_view name) {
    if (!j.is_object()) refuse(name, "not a font");
    gfx::FontDescription f;
    if (auto it = j.find("Name"); it != j.end())
        f.name = stringFromJson(*it, name, StoreLimits::kMaxFontNameBytes);
    if (auto it = j.find("Size"); it != j.end()) {
        if (!it->is_number()) refuse(name, "font size not a number");
        f.sizePoints = it->get<double>();
    }
    if (auto it = j.find("Weight"); it != j.end())
        f.weight = static_cast<std::int16_t>(integerFromJson(*it, name, 0, 1000));
    if (auto it = j.find("Charset"); it != j.end())
        f.charset = static_cast<std::int16_t>(integerFromJson(*it, name, INT16_MIN, INT16_MAX));
    if (auto it = j.find("Italic"); it != j.end()) f.italic = boolFromJson(*it, name);
    if (auto it = j.find("Underline"); it != j.end()) f.underline = boolFromJson(*it, name);
    if (auto it = j.find("Strikethrough"); it != j.end()) f.strikethrough = boolFromJson(*it, name);
    checkStoredFont(f, name);
    return f;
}

} // namespace

PropertyBag::PropertyBag() : impl_(std::make_unique<Impl>()) {}
// Clones the whole document, so the two bags share nothing afterwards.
PropertyBag::PropertyBag(const PropertyBag& o) : impl_(std::make_unique<Impl>(*o.impl_)) {}
PropertyBag& PropertyBag::operator=(const PropertyBag& o) {
    // The copy is complete before the old document is released, so a failed allocation leaves this
    // bag as it was.
    if (this != &o) impl_ = std::make_unique<Impl>(*o.impl_);
    return *this;
}
// A moved-from bag has no Impl, and the other members dereference it unchecked. It may only be
// assigned to or destroyed.
PropertyBag::PropertyBag(PropertyBag&&) noexcept = default;
PropertyBag& PropertyBag::operator=(PropertyBag&&) noexcept = default;
PropertyBag::~PropertyBag() = default;

PropertyBag PropertyBag::fromJson(std::string_view text) {
    if (text.size() > StoreLimits::kMaxStoreBytes) throw PersistError("property bag too large");
    // One linear pass; a bag with too many values is refused as soon as it has them.
    persist::JsonLimits limits;
    limits.maxDepth = StoreLimits::kMaxJsonDepth;
    // An empty path is the root, so only the number of stored names is limited while parsing.
    // Arrays inside it are measured in read.
    limits.lengthAt = [](std::span<const JsonStep> path) {
        return path.empty() ? StoreLimits::kMaxValues : std::numeric_limits<std::size_t>::max();
    };
    Json doc;
    try {
        doc = readJson(text, limits);
    } catch (const JsonReadError& e) {
        using Kind = JsonReadError::Kind;
        if (e.kind() == Kind::TooDeep) throw PersistError("property bag nested too deeply");
        // Only the root has a length limit, so TooLong can only mean too many names.
        if (e.kind() == Kind::TooLong) throw PersistError("property bag holds too many values");
        throw PersistError(std::string("property bag is not valid JSON: ") +
                           (e.pointer().empty() ? "" : e.pointer() + ": ") + e.what());
    }
    // A root such as 3 or [1] is valid JSON and passes the reader, but lookup by name needs an
    // object.
    if (!doc.is_object()) throw PersistError("property bag is not a JSON object");
    PropertyBag bag;
    bag.impl_->doc = std::move(doc);
    return bag;
}

std::string PropertyBag::toJson(int indent) const {
    // The replace handler writes U+FFFD for invalid UTF-8 where the default handler would throw.
    return impl_->doc.dump(indent, ' ', false, Json::error_handler_t::replace);
}

bool PropertyBag::contains(std::string_view name) const {
    return impl_->doc.contains(name);
}
std::size_t PropertyBag::size() const {
    return impl_->doc.size();
}

std::vector<std::string> PropertyBag::names() const {
    std::vector<std::string> r;
    for (const auto& item : impl_->doc.items())
        r.push_back(item.key());
    return r;
}

// A missing name gives nullopt, but a member holding null is refused, since no conversion accepts
// it. Reading leaves the document unchanged, so a name can be read again.
std::optional<StoredValue> PropertyBag::read(std::string_view name, ValueType type) {
    // ordered_json keeps its members in a sequence, so each lookup is a linear scan.
    auto it = impl_->doc.find(name);
    if (it == impl_->doc.end()) return std::nullopt;
    const Json& j = *it;
    StoredValue v;
    v.type = type;
    switch (type) {
    case ValueType::Version:
    case ValueType::Color:
        v.data = static_cast<std::uint32_t>(integerFromJson(j, name, 0, UINT32_MAX));
        break;
    case ValueType::Bool:
        v.data = boolFromJson(j, name);
        break;
    case ValueType::Short:
        v.data = static_cast<std::int16_t>(integerFromJson(j, name, INT16_MIN, INT16_MAX));
        break;
    case ValueType::Long:
        v.data = static_cast<std::int32_t>(integerFromJson(j, name, INT32_MIN, INT32_MAX));
        break;
    case ValueType::Float:
        v.data = floatFromJson(j, name);
        break;
    case ValueType::String:
        v.data = stringFromJson(j, name, StoreLimits::kMaxStringBytes);
        break;
    case ValueType::Font:
        v.data = fontFromJson(j, name);
        break;
    case ValueType::FloatArray: {
        if (!j.is_array()) refuse(name, "not an array");
        if (j.size() > StoreLimits::kMaxArrayCount) refuse(name, "array beyond the limit");
        std::vector<float> a;
        a.reserve(j.size());
        for (const Json& e : j)
            a.push_back(floatFromJson(e, name));
        v.data = std::move(a);
        break;
    }
    case ValueType::Blob:
        // The text limit leaves room for a last padded group: for 10 bytes it is 10 / 3 * 4 + 4 =
        // 16 characters, just what they encode to. unbase64 then applies the exact byte limit.
        v.data = unbase64(stringFromJson(j, name, StoreLimits::kMaxArrayCount / 3 * 4 + 4), name,
                          StoreLimits::kMaxArrayCount);
        break;
    }
    return v;
}

// Caller mistakes throw logic_error and unsuitable data throws PersistError. The checks come
// before the document is touched, so a refused value leaves no trace. value.data must hold the
// alternative that belongs to value.type, or std::get throws.
void PropertyBag::write(std::string_view name, const StoredValue& value) {
    if (name.empty() || name.size() > StoreLimits::kMaxNameBytes)
        throw std::logic_error("bad stored property name");
    if (impl_->doc.contains(name))
        throw std::logic_error("property '" + std::string(name) + "' stored twice");
    if (impl_->doc.size() >= StoreLimits::kMaxValues) throw PersistError("too many stored values");
    Json j;
    switch (value.type) {
    case ValueType::Version:
    case ValueType::Color:
        j = std::get<std::uint32_t>(value.data);
        break;
    case ValueType::Bool:
        j = std::get<bool>(value.data);
        break;
    case ValueType::Short:
        j = std::get<std::int16_t>(value.data);
        break;
    case ValueType::Long:
        j = std::get<std::int32_t>(value.data);
        break;
    case ValueType::Float:
        j = floatToJson(std::get<float>(value.data));
        break;
    case ValueType::String: {
        const auto& s = std::get<std::string>(value.data);
        if (s.size() > StoreLimits::kMaxStringBytes) throw PersistError("string too long to store");
        if (!isValidUtf8(s)) throw PersistError("text to store is not UTF-8");
        j = s;
        break;
    }
    case ValueType::Font:
        j = fontToJson(std::get<gfx::FontDescription>(value.data));
        break;
    case ValueType::FloatArray: {
        const auto& a = std::get<std::vector<float>>(value.data);
        if (a.size() > StoreLimits::kMaxArrayCount) throw PersistError("array too long to store");
        // Set explicitly so that an empty array is stored as [] and not as null, which read would
        // refuse.
        j = Json::array();
        for (float f : a)
            j.push_back(floatToJson(f));
        break;
    }
    case ValueType::Blob: {
        const auto& b = std::get<std::vector<std::uint8_t>>(value.data);
        if (b.size() > StoreLimits::kMaxArrayCount) throw PersistError("blob too long to store");
        j = base64(b);
        break;
    }
    }
    // The name is known to be new, so this appends it and names() keeps the order of writing.
    impl_->doc[std::string(name)] = std::move(j);
}

} // namespace korvex::persist
