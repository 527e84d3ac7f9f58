/*
 * Converts block values between three forms: the variants a host exchanges, the BlockValue the
 * blocks compute with, and the text kept in storage. Reading is all or nothing: one bad element or
 * stray character refuses the whole value, so a caller never gets part of an array. Both array
 * readers accept at least one sample and hold to an upper limit, while the writers also cope with
 * an empty value.
 */
#include "blocks/block_value.h"

#include "core/automation/convert.h"
#include "core/automation/numeric_array.h"
#include "core/automation/safearray.h"

#include <charconv>
#include <cmath>

namespace korvex::blocks {

using namespace automation;

Variant BlockValue::toVariant() const {
    // A scalar without samples is written as 0 instead of reading past the end of the vector.
    if (!array) return Variant(samples.empty() ? 0.0 : samples.front());
    return Variant(SafeArray::ofDoubles(samples));
}

std::optional<double> readNumber(const Variant& value) {
    const Variant& v = value.deref();
    switch (v.vt()) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_DISPATCH:
    case VT_ERROR:
        return std::nullopt;
    default:
        break;
    }
    if (v.isArray()) return std::nullopt;
    return toDouble(v);
}

std::optional<BlockValue> readBlockValue(const Variant& value) {
    const Variant& v = value.deref();
    if (!v.isArray()) {
        const std::optional<double> x = readNumber(v);
        if (!x) return std::nullopt;
        return BlockValue::scalar(*x);
    }
    const SafeArray& a = v.array();
    // The size is checked before the resize below, so an oversized array is refused without
    // allocating memory for a copy.
    if (a.dims() != 1 || a.elementCount() == 0 || a.elementCount() > kMaxBlockSamples)
        return std::nullopt;
    BlockValue out;
    out.array = true;
    out.samples.resize(a.elementCount());
    // Numeric storage is copied straight from its spans. When the visitor reports false, only an
    // array of variants gets a second chance, converted element by element below.
    const bool plain = visitNumericElements(a, 0, a.elementCount(), [&](auto span) {
        for (std::size_t i = 0; i < span.size(); ++i)
            out.samples[i] = static_cast<double>(span[i]);
    });
    if (plain) return out;
    if (a.elementType() != VT_VARIANT) return std::nullopt;
    for (std::size_t i = 0; i < a.elementCount(); ++i) {
        // readNumber refuses arrays, so an array nested in an element refuses the whole value, as
        // does an empty element.
        const std::optional<double> x = readNumber(a.elementAt(i));
        if (!x) return std::nullopt;
        out.samples[i] = *x;
    }
    return out;
}

bool allFinite(const BlockValue& value) {
    for (double x : value.samples)
        if (!std::isfinite(x)) return false;
    return true;
}

namespace {

void appendNumber(std::string& out, double x) {
    // The shortest form of a double that reads back exactly takes at most 24 characters, such as
    // -1.7976931348623157e+308, so 32 are enough and the result needs no error check.
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, x);
    out.append(buffer, r.ptr);
}

void skipBlanks(std::string_view& text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
}

// Takes one number and the blanks around it off the front of the text, so the caller next sees a
// separator or the end. from_chars ignores the locale and accepts no leading plus sign.
std::optional<double> takeNumber(std::string_view& text) {
    skipBlanks(text);
    double x = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), x);
    if (r.ec != std::errc()) return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(r.ptr - text.data()));
    skipBlanks(text);
    return x;
}

} // namespace

std::string valueText(const BlockValue& value) {
    std::string out;
    if (!value.array) {
        appendNumber(out, value.samples.empty() ? 0.0 : value.samples.front());
        return out;
    }
    out += '[';
    for (std::size_t i = 0; i < value.samples.size(); ++i) {
        if (i) out += ", ";
        appendNumber(out, value.samples[i]);
    }
    out += ']';
    return out;
}

// Without a leading bracket the text must be exactly one number, and maxCount does not come into
// it. With one, each pass of the loop takes a number and its separator: "[1, 2]" reads 1 and a
// comma, then 2 and the closing bracket. "[]" and "[1,]" fail because a number must follow each
// bracket or comma.
std::optional<BlockValue> parseValueText(std::string_view text, std::size_t maxCount) {
    skipBlanks(text);
    if (text.empty() || text.front() != '[') {
        const std::optional<double> x = takeNumber(text);
        if (!x || !text.empty()) return std::nullopt;
        return BlockValue::scalar(*x);
    }
    text.remove_prefix(1);
    BlockValue out;
    out.array = true;
    for (;;) {
        // Checked before the next number is read, so with a limit of 2 the text "[1, 2, 3]" is
        // refused at the start of the third pass.
        if (out.samples.size() >= maxCount) return std::nullopt;
        const std::optional<double> x = takeNumber(text);
        if (!x) return std::nullopt;
        out.samples.push_back(*x);
        if (text.empty()) return std::nullopt;
        const char separator = text.front();
        text.remove_prefix(1);
        if (separator == ']') break;
        if (separator != ',') return std::nullopt;
    }
    skipBlanks(text);
    if (!text.empty()) return std::nullopt;
    return out;
}

} // namespace korvex::blocks
