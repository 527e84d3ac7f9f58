/*
 * Checks the identifier type and the module's table of fixed class identifiers. The first two
 * tests cover the text form: what is parsed must print back in upper case with braces, and near
 * misses must be refused. The last test walks the fixed identifiers for nulls and duplicates, then
 * checks that the linked classes can be looked up in them.
 */
#include "core/registry/class_ids.h"
#include "core/registry/class_table.h"
#include "core/registry/guid.h"

#include <gtest/gtest.h>

#include <set>

namespace korvex::testing {
namespace {

using registry::Guid;

TEST(GuidTest, TextRoundTripsInTheRegistryForm) {
    constexpr Guid scripting = Guid::fromString("{7dd95801-9882-11cf-9fa9-00aa006c42c4}");
    // The last two text groups fill data4 in reading order: 9f of "9fa9" is byte 0 and the final
    // c4 is byte 7.
    static_assert(scripting.data1 == 0x7DD95801u && scripting.data2 == 0x9882u &&
                  scripting.data3 == 0x11CFu && scripting.data4[0] == 0x9F &&
                  scripting.data4[7] == 0xC4);
    EXPECT_EQ(scripting.toString(), "{7DD95801-9882-11CF-9FA9-00AA006C42C4}");
    EXPECT_EQ(Guid::parse(scripting.toString()), scripting);
    EXPECT_TRUE(Guid{}.isNull());
    EXPECT_EQ(Guid{}.toString(), "{00000000-0000-0000-0000-000000000000}");
}

TEST(GuidTest, RefusesEverythingButTheBracedForm) {
    // Several of these have the right length and differ in one place, such as a moved dash or a
    // space for a digit, so a length check alone would let them through.
    for (const char* text :
         {"", "7DD95801-9882-11CF-9FA9-00AA006C42C4", "{7DD95801-9882-11CF-9FA9-00AA006C42C4",
          "{7DD95801-9882-11CF-9FA9-00AA006C42C4}x", "{7DD95801_9882-11CF-9FA9-00AA006C42C4}",
          "{7DD9580G-9882-11CF-9FA9-00AA006C42C4}", "{7DD95801-9882-11CF-9FA900-AA006C42C4}",
          "{7DD95801-9882-11CF-9FA9-00AA006C42C }"})
        EXPECT_FALSE(Guid::parse(text)) << text;
    EXPECT_THROW(Guid::fromString("{nope}"), std::invalid_argument);
}

TEST(ClassIdTest, EveryModuleClassHasItsOwnFixedIdentifier) {
    // Starting from the type library's identifier makes a class that reuses it fail the insertion
    // too.
    std::set<Guid> ids{registry::kTypeLibraryId};
    for (const registry::FixedClassId& entry : registry::fixedClassIds()) {
        EXPECT_FALSE(entry.classId.isNull()) << entry.progId;
        EXPECT_TRUE(ids.insert(entry.classId).second) << entry.progId << " shares an identifier";
    }
    EXPECT_EQ(registry::fixedClassIds().size(), 27u);
    // Each class linked into the module can be registered and handed out.
    for (const registry::ClassInfo* info : registry::ClassTable::instance().classes())
        EXPECT_TRUE(registry::fixedClassId(info->progId)) << info->progId;
    // Lookup by ProgID ignores case.
    EXPECT_EQ(registry::fixedClassId("korvex.ledctrl"), registry::fixedClassId("KORVEX.LedCtrl"));
    EXPECT_FALSE(registry::fixedClassId("KORVEX.NoSuchCtrl"));
}

} // namespace
} // namespace korvex::testing
