/*
 * Checks that data the persistence layer must refuse raises PersistError and leaves the object
 * being loaded as it was. One exchange routine serves saving and loading alike. Stream cases
 * damage the bytes of a valid save: edits left unsealed meet the header, length and checksum
 * checks, while resealed ones reach the records behind them. Bag cases start from JSON text. Each
 * case loads into a fresh object, which is then compared with its initial values.
 */
#include "core/persist/property_bag.h"
#include "core/persist/property_exchange.h"
#include "core/persist/property_stream.h"

#include <gtest/gtest.h>

#include <string>

namespace korvex::persist {
namespace {

// A small object whose state must survive refused loads untouched.
struct Target {
    // The starting shape, text, level and data differ both from the defaults in exchange() and
    // from what validStream() stores, so a partial load and a reset to defaults would both show.
    std::int16_t shape = 3;
    std::string text = "before";
    float level = 1.5f;
    automation::FontHolder font;
    std::vector<float> data{4.0f};

    // The order of the calls fixes the order of the stream's records. The damage cases count on
    // Shape and Text coming first and Data last.
    void exchange(PropertyExchange& px) {
        px.exchangeShort("Shape", shape, 0);
        px.exchangeString("Text", text, "");
        px.exchangeFloat("Level", level, 0.0f);
        px.exchangeFont("Font", font, {});
        px.exchangeFloatArray("Data", data, {}, 8);
    }
    ExchangeRoutine routine() {
        return [this](PropertyExchange& px) { exchange(px); };
    }
};

std::vector<std::uint8_t> validStream() {
    Target t;
    t.shape = 1;
    t.text = "after";
    t.level = 9.0f;
    t.data = {1, 2, 3};
    PropertyStream s;
    saveTo(s, t.routine());
    return s.bytes();
}

// Writes little-endian on any host: 1000, or 0x3E8, becomes E8 03 00 00. The four bytes must
// already exist in b.
void putU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Re-seals a payload edited on purpose, so that the checks behind the checksum are reached.
std::vector<std::uint8_t> reseal(std::vector<std::uint8_t> b) {
    // The header holds the payload length at byte 8 and the checksum at byte 12. Neither covers
    // the header itself, so b must be at least kHeaderBytes long or the subtraction wraps.
    putU32(b, 8, static_cast<std::uint32_t>(b.size() - PropertyStream::kHeaderBytes));
    putU32(b, 12, crc32(std::span<const std::uint8_t>(b).subspan(PropertyStream::kHeaderBytes)));
    return b;
}

void expectUnchanged(const Target& t) {
    EXPECT_EQ(t.shape, 3);
    EXPECT_EQ(t.text, "before");
    EXPECT_EQ(t.level, 1.5f);
    EXPECT_EQ(t.font.description(), gfx::FontDescription{});
    EXPECT_EQ(t.data, std::vector<float>{4.0f});
}

struct StreamCase {
    const char* label;
    std::vector<std::uint8_t> bytes;
    const char* message; // part of the error text
};

TEST(RefusedStream, EveryDamageIsDetectedAndLeavesTheObjectAsItWas) {
    const std::vector<std::uint8_t> good = validStream();
    const std::size_t firstRecord = PropertyStream::kHeaderBytes;
    std::vector<StreamCase> cases;
    cases.push_back({"empty", {}, "header"});
    {
        auto b = good;
        // Not resealed, so the header still states the longer payload.
        b.resize(b.size() - 3);
        cases.push_back({"truncated", b, "truncated"});
    }
    {
        auto b = good;
        b.push_back(0);
        cases.push_back({"trailing garbage", b, "trailing"});
    }
    {
        auto b = good;
        b[firstRecord + 1] ^= 0x40;
        cases.push_back({"mangled byte", b, "checksum"});
    }
    {
        auto b = good;
        b[0] = 'X';
        cases.push_back({"wrong magic", b, "not a property stream"});
    }
    {
        auto b = good;
        b[firstRecord] = 5; // a float tag where the short is expected
        cases.push_back({"wrong type at a position", reseal(b), "float where a short"});
    }
    {
        auto b = good;
        // The Shape record takes 3 bytes, a tag and a 16-bit value, so the Text record has its tag
        // at +3, its length at +4 and its characters from +8.
        putU32(b, firstRecord + 4, 0x7FFFFFFF); // text length
        cases.push_back({"oversized length", reseal(b), "limit"});
    }
    {
        auto b = good;
        putU32(b, firstRecord + 4, 1000); // longer than the data left
        cases.push_back({"length past the end", reseal(b), "end of the data"});
    }
    {
        auto b = good;
        // Data holds three 4-byte floats behind a 4-byte count and a tag byte, 17 bytes in all.
        // The records before it are intact, so the load fails only at its last value.
        b.resize(b.size() - 4 * 3 - 4 - 1); // drop the whole Data record, then reseal
        cases.push_back({"record missing at the end", reseal(b), "truncated"});
    }
    {
        // One value too many: the last record of another stream appended.
        auto b = good;
        b.push_back(3);
        b.insert(b.end(), {1, 0, 0, 0});
        cases.push_back({"unread record", reseal(b), "after the last value"});
    }
    {
        auto b = good;
        // 0xC3 must be followed by a byte from 0x80 to 0xBF, which 0x28 is not. Two bytes replace
        // two, so the stored length stays right.
        b[firstRecord + 8] = 0xC3; // first text byte becomes a lone lead byte
        b[firstRecord + 9] = 0x28;
        cases.push_back({"text not UTF-8", reseal(b), "UTF-8"});
    }
    for (const StreamCase& c : cases) {
        Target t;
        try {
            PropertyStream s = PropertyStream::fromBytes(c.bytes);
            loadAtomically(s, t.routine());
            ADD_FAILURE() << c.label << ": accepted";
        } catch (const PersistError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.label << ": " << e.what();
        }
        expectUnchanged(t);
    }
}

// Shows that the refusals above come from the damage and not from a base stream that cannot load.
TEST(RefusedStream, TheIntactStreamLoads) {
    Target t;
    PropertyStream s = PropertyStream::fromBytes(validStream());
    loadAtomically(s, t.routine());
    EXPECT_EQ(t.text, "after");
    EXPECT_EQ(t.data, (std::vector<float>{1, 2, 3}));
}

TEST(RefusedBag, BadDocumentsAndValues) {
    const std::string deep = std::string(40, '[') + std::string(40, ']');
    // Shape is 16 bits wide and ends at 32767; 1e300 fits a double but not a float; Data may hold
    // 8 elements and gets 9. The late failure puts good values before the bad Data, so a loader
    // that stored them as it went would be caught.
    const struct {
        const char* label;
        std::string json;
    } cases[] = {
        {"not JSON", "{\"Shape\": 1"},
        {"not an object", "[1, 2]"},
        {"nested too deeply", "{\"Text\": " + deep + "}"},
        {"short out of range", R"({"Shape": 40000})"},
        {"short not whole", R"({"Shape": 1.5})"},
        {"string for a short", R"({"Shape": "1"})"},
        {"number for a string", R"({"Text": 12})"},
        {"float out of range", R"({"Level": 1e300})"},
        {"float words", R"({"Level": "high"})"},
        {"font size zero", R"({"Font": {"Name": "Arial", "Size": 0}})"},
        {"font without a name", R"({"Font": {"Name": ""}})"},
        {"font not an object", R"({"Font": "Arial"})"},
        {"array above its bound", R"({"Data": [1,2,3,4,5,6,7,8,9]})"},
        {"array of text", R"({"Data": ["a"]})"},
        {"late failure", R"({"Shape": 1, "Text": "changed", "Level": 2, "Data": {}})"},
    };
    for (const auto& c : cases) {
        Target t;
        try {
            PropertyBag bag = PropertyBag::fromJson(c.json);
            loadAtomically(bag, t.routine());
            ADD_FAILURE() << c.label << ": accepted";
        } catch (const PersistError& e) {
            EXPECT_NE(std::string(e.what()), "") << c.label;
        }
        expectUnchanged(t);
    }
}

TEST(RefusedSave, TextThatIsNotUtf8IsNotStored) {
    Target t;
    // Neither 0xFF nor 0xFE can occur in UTF-8, so both stores have to refuse the text while
    // saving.
    t.text = "\xff\xfe";
    PropertyStream s;
    EXPECT_THROW(saveTo(s, t.routine()), PersistError);
    PropertyBag b;
    EXPECT_THROW(saveTo(b, t.routine()), PersistError);
}

TEST(PropertyBag, WritingANameTwiceIsAProgrammingError) {
    PropertyBag bag;
    bag.write("A", StoredValue::longValue(1));
    // A different value does not excuse the repeated name; the bag throws instead of overwriting.
    EXPECT_THROW(bag.write("A", StoredValue::longValue(2)), std::logic_error);
}

} // namespace
} // namespace korvex::persist
