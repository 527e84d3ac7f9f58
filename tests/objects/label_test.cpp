/*
 * Checks the text, colour and font of CLabel, the notes its owner receives, and how the values are
 * saved and loaded. Writes go in through the automation interface by name or id, and the label
 * reports each to the owner if it has one. Saving, loading and resetting all pass through the same
 * exchange() function.
 */
#include "core/automation/font.h"
#include "core/persist/property_bag.h"
#include "objects/label.h"
#include "objects/owner.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvex::objects {
namespace {

using namespace automation;

// Keeps every note in order and reports it as handled.
struct RecordingOwner : ObjectOwner {
    struct Note {
        unsigned command;
        int code;
        Dispatch* source;
    };
    std::vector<Note> notes;
    bool onCmdMsg(unsigned commandId, int code, Dispatch* source) override {
        notes.push_back({commandId, code, source});
        return true;
    }
};

TEST(LabelTest, EveryWriteNotifiesTheOwnerWithCommand256) {
    RecordingOwner owner;
    Ref<CLabel> label = makeRef<CLabel>(&owner);
    label->put("Text", "  ON  ");
    label->put("Color", 0x80000012);
    label->put("Font",
               Ref<Dispatch>(makeRef<FontObject>(gfx::FontDescription{"Courier New", 12.0})));
    // Id 0 is the default member, which for a label is its text, so this replaces the text written
    // first.
    label->put(DispId{0}, "OFF");
    ASSERT_EQ(owner.notes.size(), 4u);
    for (const auto& n : owner.notes) {
        EXPECT_EQ(n.command, 256u);
        EXPECT_EQ(n.code, 0);
        EXPECT_EQ(n.source, label.get());
    }
    EXPECT_EQ(label->text(), "OFF");
    EXPECT_EQ(label->color(), 0x80000012u) << "stored unchecked";
    EXPECT_EQ(label->fontDescription().name, "Courier New");

    // A change made through the font object itself reaches the owner too.
    Ref<Dispatch>(label->get("Font").dispatch())->put("Bold", true);
    // The font was changed through its own object and not through a write to the label, yet it
    // adds a fifth note.
    EXPECT_EQ(owner.notes.size(), 5u);
    EXPECT_EQ(label->fontDescription().weight, 700);
}

TEST(LabelTest, NullFontRestoresTheDefaultAndNoOwnerReportsNothing) {
    Ref<CLabel> label = makeRef<CLabel>(nullptr);
    label->put("Font",
               Ref<Dispatch>(makeRef<FontObject>(gfx::FontDescription{"Courier New", 20.0})));
    // An empty value is accepted in place of a font object and brings back the default
    // description.
    label->put("Font", Variant());
    EXPECT_EQ(label->fontDescription(), gfx::FontDescription{});
    label->put("Text", std::string(1000, 'x')); // no length limit
    EXPECT_EQ(label->text().size(), 1000u);
    EXPECT_EQ(label->get("text").bstr(), label->text()) << "names are case-insensitive";
}

TEST(LabelTest, ExchangeUsesThePrefixedNames) {
    Ref<CLabel> label = makeRef<CLabel>(nullptr);
    label->setText("RUN");
    label->setColor(0x00FFFFFF);
    persist::PropertyBag bag;
    // The prefix is put in front of each property name, so several labels can share one bag
    // without clashing.
    persist::saveTo(bag, [&](persist::PropertyExchange& px) { label->exchange(px, "OnLabel"); });
    EXPECT_EQ(bag.names(),
              (std::vector<std::string>{"OnLabelText", "OnLabelColor", "OnLabelFont"}));

    // A fresh label, so the values checked below can only come from the bag.
    Ref<CLabel> loaded = makeRef<CLabel>(nullptr);
    persist::loadAtomically(
        bag, [&](persist::PropertyExchange& px) { loaded->exchange(px, "OnLabel"); });
    EXPECT_EQ(loaded->text(), "RUN");
    EXPECT_EQ(loaded->color(), 0x00FFFFFFu);

    // Runs after a load on purpose: each property must drop its loaded value and return to the
    // default, 8 points for the font size.
    persist::resetAll([&](persist::PropertyExchange& px) { loaded->exchange(px, "OnLabel"); });
    EXPECT_EQ(loaded->text(), "");
    EXPECT_EQ(loaded->color(), 0u);
    EXPECT_EQ(loaded->fontDescription().sizePoints, 8.0);
}

} // namespace
} // namespace korvex::objects
