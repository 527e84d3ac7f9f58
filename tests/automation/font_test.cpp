/*
 * Tests the font holder, the font object it hands out and the values that object refuses. The
 * holder and its object share one description, so a write through automation shows in the holder
 * and fires its listener. Initializing from another object copies the values once, by reading its
 * members by name, and keeps no link to the source.
 */
#include "core/automation/events.h"
#include "core/automation/font.h"
#include "core/automation/member_table.h"

#include <gtest/gtest.h>

namespace korvex::automation {
namespace {

TEST(FontHolder, ChangeThroughTheFontObjectIsSeenByTheHolder) {
    FontHolder holder;
    int notified = 0;
    holder.setChangeListener([&] { ++notified; });
    Ref<FontObject> font = holder.dispatch();
    // The three writes take different routes: by name, by dispatch id with text that converts to
    // 12.0, and by a name in lower case. Each one must notify the listener once.
    font->put("Bold", true);
    font->put(DISPID_FONT_SIZE, "12");
    font->put("name", "Liberation Serif");
    EXPECT_TRUE(holder.description().bold());
    // Bold has no separate state to check here: setting it shows up as weight 700.
    EXPECT_EQ(holder.description().weight, 700);
    EXPECT_DOUBLE_EQ(holder.description().sizePoints, 12.0);
    EXPECT_EQ(holder.displayString(), "Liberation Serif");
    EXPECT_EQ(notified, 3);
    EXPECT_EQ(holder.dispatch(), font); // the same object each time
}

TEST(FontHolder, InitializeCopiesAnotherFontAndNullRestoresTheDefault) {
    FontHolder a, b;
    a.dispatch()->setItalic(true);
    b.initialize({}, a.dispatch().get());
    EXPECT_TRUE(b.description().italic);
    a.dispatch()->setItalic(false);
    EXPECT_TRUE(b.description().italic) << "a copy, not a shared font";
    gfx::FontDescription def;
    def.name = "Courier";
    // With a null source the given description replaces everything, including the italic flag
    // copied from the other font above.
    b.initialize(def, nullptr);
    EXPECT_EQ(b.description(), def);
}

TEST(FontHolder, InitializeFromAnyObjectWithFontMembers) {
    // A host's own font implementation, reached by name.
    class HostFont : public Dispatch {
    public:
        const InterfaceInfo& interfaceInfo() const override {
            using namespace types;
            // Built once and kept static, because the function returns a reference that must
            // outlive the call.
            static const InterfaceInfo info =
                MemberTable<HostFont>("IHostFont", "")
                    .getter(1, "Name", kBstr, [](HostFont&) { return std::string("Mono"); })
                    .getter(2, "Size", kDouble, [](HostFont&) { return 10.0; })
                    .getter(3, "Weight", kShort, [](HostFont&) { return std::int16_t{700}; })
                    .getter(4, "Charset", kShort, [](HostFont&) { return std::int16_t{0}; })
                    .getter(5, "Italic", kBool, [](HostFont&) { return false; })
                    .getter(6, "Underline", kBool, [](HostFont&) { return true; })
                    .getter(7, "Strikethrough", kBool, [](HostFont&) { return false; })
                    .build();
            return info;
        }
    };
    FontHolder holder;
    auto host = makeRef<HostFont>();
    holder.initialize({}, host.get());
    EXPECT_EQ(holder.description().name, "Mono");
    EXPECT_TRUE(holder.description().underline);
    // An object without the font members is refused and changes nothing.
    FontHolder other;
    // This is a valid Dispatch object that merely lacks the members looked up by name, so the
    // refusal comes from the lookup and not from a null source.
    auto notAFont = makeRef<CallbackSink>(nullptr);
    EXPECT_THROW(other.initialize({}, notAFont.get()), AutomationError);
    EXPECT_EQ(other.description(), gfx::FontDescription{});
}

TEST(FontObject, RefusesUnusableValues) {
    auto font = makeRef<FontObject>();
    struct Case {
        DispId id;
        Variant value;
    };
    // Covers a zero, a negative and a huge size, an empty name and a weight above the accepted
    // range.
    const Case cases[] = {{DISPID_FONT_SIZE, Variant(0.0)},
                          {DISPID_FONT_SIZE, Variant(-3)},
                          {DISPID_FONT_SIZE, Variant(1e9)},
                          {DISPID_FONT_NAME, Variant("")},
                          {DISPID_FONT_WEIGHT, Variant(std::int16_t{2000})}};
    for (const Case& c : cases) {
        // A fresh array for each case, since invoke takes a mutable span. It reports the refusal
        // in hr instead of throwing.
        Variant args[] = {c.value};
        EXPECT_EQ(font->invoke(c.id, InvokeKind::PropertyPut, args).hr, CTL_E_INVALIDPROPERTYVALUE)
            << c.value.debugString();
    }
    // All cases used the same font, so this one comparison shows that none of the refused writes
    // left a trace.
    EXPECT_EQ(font->description(), gfx::FontDescription{});
}

} // namespace
} // namespace korvex::automation
