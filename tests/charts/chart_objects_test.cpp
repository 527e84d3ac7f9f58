#include "chart_fixture.h"

#include "charts/axis.h"
#include "charts/chart_commands.h"
#include "charts/chart_objects_typelib.h"
#include "charts/plot.h"
#include "core/automation/typelib.h"
#include "core/persist/property_bag.h"

#include <gtest/gtest.h>

namespace korvex::testing {
namespace {

using charts::CAxis;
using charts::CPlot;

TEST(AxisTest, RelaysSubObjectChangesAndRefusals) {
    RecordingOwner owner;
    Ref<CAxis> axis = makeRef<CAxis>(&owner);
    axis->scale().setMaxValue(5.0f);
    axis->majorTick().setPenWidth(2);
    axis->minorTick().setPenWidth(2);
    axis->setShowMajorGrid(true);
    axis->scale().setMinValue(9.0f); // above MaxValue: refused
    ASSERT_EQ(owner.notes.size(), 5u);
    const int expectedCodes[] = {257, 260, 259, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(owner.notes[static_cast<std::size_t>(i)].command, charts::kAxisChanged);
        EXPECT_EQ(owner.notes[static_cast<std::size_t>(i)].code, expectedCodes[i]);
        EXPECT_EQ(owner.notes[static_cast<std::size_t>(i)].source, axis.get());
    }
    EXPECT_EQ(owner.notes[4].command, 0u);
    EXPECT_EQ(owner.notes[4].code, 104);
    EXPECT_EQ(owner.notes[4].source, axis.get()) << "the axis, not the scale, is the source";
    EXPECT_EQ(axis->scale().minValue(), 0.0f);
}

TEST(AxisTest, ObjectPropertiesReturnTheSameSubObjects) {
    Ref<CAxis> axis = makeRef<CAxis>();
    EXPECT_EQ(axis->get("LinearScale").dispatch().get(), &axis->scale());
    EXPECT_EQ(axis->get("LinearScale").dispatch().get(), axis->get(1).dispatch().get());
    EXPECT_EQ(axis->get("MajorTick").dispatch().get(), &axis->majorTick());
    EXPECT_EQ(axis->get("MinorTick").dispatch().get(), &axis->minorTick());
    EXPECT_FALSE(
        axis->invoke(MemberRef("LinearScale"), InvokeKind::PropertyPut, std::span<Variant>()).ok());
}

TEST(AxisTest, PositionIsStoredUnchecked) {
    Ref<CAxis> axis = makeRef<CAxis>();
    for (std::int16_t p : {0, 3, -7, 12}) {
        axis->put("Position", p);
        EXPECT_EQ(axis->get("Position").i2(), p);
    }
    axis->put("Position", std::int16_t{0});
    EXPECT_FALSE(axis->onLowSide());
    EXPECT_FALSE(axis->onHighSide());
}

struct DecadeCase {
    float minValue, maxValue;
    int majorTicks;
};

TEST(AxisTest, LogarithmicAxisHasOneMajorIntervalPerDecade) {
    const DecadeCase cases[] = {
        {1.0f, 1000.0f, 2}, {0.01f, 10.0f, 2}, {1.0f, 10.0f, 0}, {0.1f, 1e6f, 6}, {1e-3f, 1e3f, 5}};
    for (const DecadeCase& c : cases) {
        RecordingOwner owner;
        Ref<CAxis> axis = makeRef<CAxis>(&owner);
        axis->scale().setMaxValue(c.maxValue);
        axis->scale().setMinValue(c.minValue);
        axis->scale().setLog(true);
        EXPECT_EQ(axis->majorTick().numOfTicks(), c.majorTicks) << c.minValue << ".." << c.maxValue;
        EXPECT_EQ(axis->minorTick().numOfTicks(), 8);
        EXPECT_EQ(axis->majorTick().customLabels().size(),
                  static_cast<std::size_t>(c.majorTicks) + 2);
        EXPECT_EQ(owner.notes.back().command, charts::kAxisChanged);
        EXPECT_EQ(owner.notes.back().code, 257) << "adjusting sends nothing of its own";
    }
}

TEST(AxisTest, TickCountWrittenOnALogarithmicAxisIsOverwritten) {
    Ref<CAxis> axis = makeRef<CAxis>();
    axis->scale().setMaxValue(10.0f);
    axis->scale().setMinValue(0.01f);
    axis->scale().setLog(true);
    axis->majorTick().setNumOfTicks(5);
    EXPECT_EQ(axis->majorTick().numOfTicks(), 2);
    axis->minorTick().setNumOfTicks(3);
    EXPECT_EQ(axis->minorTick().numOfTicks(), 8);
    axis->scale().setLog(false);
    axis->majorTick().setNumOfTicks(5);
    EXPECT_EQ(axis->majorTick().numOfTicks(), 5) << "a linear axis keeps what is written";
}

TEST(PlotTest, YAxisIndexOutsideZeroToSevenIsRefusedWith112) {
    RecordingOwner owner;
    Ref<CPlot> plot = makeRef<CPlot>(&owner);
    plot->put("YAxisIndex", std::int16_t{7});
    for (std::int16_t bad : {8, -1, 100}) {
        plot->put("YAxisIndex", bad);
        EXPECT_EQ(plot->yAxisIndex(), 7);
        EXPECT_EQ(owner.notes.back().command, 0u);
        EXPECT_EQ(owner.notes.back().code, 112);
    }
    EXPECT_EQ(owner.notes.front().command, charts::kPlotChanged);
}

TEST(PlotTest, UncheckedPropertiesAreStoredAndNotify) {
    RecordingOwner owner;
    Ref<CPlot> plot = makeRef<CPlot>(&owner);
    plot->put("Style", std::int16_t{9});
    plot->put("LineWidth", std::int16_t{-3});
    plot->put("Color", 0x80000005u);
    plot->put("Visible", true);
    EXPECT_EQ(plot->style(), 9);
    EXPECT_EQ(plot->lineWidth(), -3);
    EXPECT_EQ(plot->color(), 0x80000005u);
    EXPECT_TRUE(plot->visible());
    ASSERT_EQ(owner.notes.size(), 4u);
    for (const auto& note : owner.notes)
        EXPECT_EQ(note.command, charts::kPlotChanged);
}

TEST(PlotTest, SetPointCount) {
    RecordingOwner owner;
    Ref<CPlot> plot = makeRef<CPlot>(&owner);
    ASSERT_TRUE(plot->setPointCount(4));
    EXPECT_EQ(plot->xBuffer().size(), 4u);
    EXPECT_EQ(plot->yBuffer().size(), 4u);
    const float* x = plot->xBuffer().data();
    plot->xBuffer()[0] = 5.0f;
    EXPECT_TRUE(plot->setPointCount(4));
    EXPECT_EQ(plot->xBuffer().data(), x) << "the same count leaves the buffers alone";
    EXPECT_EQ(plot->xBuffer()[0], 5.0f);

    EXPECT_TRUE(plot->setPointCount(0));
    EXPECT_TRUE(plot->xBuffer().empty());
    EXPECT_TRUE(plot->yBuffer().empty());
    EXPECT_TRUE(owner.notes.empty());

    ASSERT_TRUE(plot->setPointCount(3));
    EXPECT_FALSE(plot->setPointCount(CPlot::kMaxPointCount + 1));
    EXPECT_EQ(plot->pointCount(), 0u);
    EXPECT_TRUE(plot->xBuffer().empty());
    ASSERT_EQ(owner.notes.size(), 1u);
    EXPECT_EQ(owner.notes[0].command, charts::kPlotAllocationFailed);
}

TEST(PlotTest, CopiesStayWithinBothBuffers) {
    Ref<CPlot> plot = makeRef<CPlot>();
    const std::vector<float> five{1, 2, 3, 4, 5};
    plot->copyX(five); // no buffer yet: nothing
    ASSERT_TRUE(plot->setPointCount(3));
    plot->copyX(five);
    plot->copyY(std::span<const float>(five).first(2));
    EXPECT_EQ(std::vector<float>(plot->xBuffer().begin(), plot->xBuffer().end()),
              (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(std::vector<float>(plot->yBuffer().begin(), plot->yBuffer().end()),
              (std::vector<float>{1, 2, 0}));
}

TEST(ChartObjectPersistenceTest, DefaultsAndRoundTrip) {
    Ref<CPlot> plot = makeRef<CPlot>();
    plot->setStyle(1);
    plot->setLineWidth(4);
    plot->setColor(0x123456);
    {
        auto px = persist::PropertyExchange::resetting();
        plot->exchange(px, "Plot3", true);
    }
    EXPECT_EQ(plot->yAxisIndex(), 0);
    EXPECT_EQ(plot->style(), 0);
    EXPECT_EQ(plot->lineWidth(), 1);
    EXPECT_EQ(plot->color(), 0u);
    EXPECT_TRUE(plot->visible());

    Ref<CAxis> axis = makeRef<CAxis>();
    axis->setPosition(3);
    axis->setShowMinorGrid(true);
    axis->scale().setMaxValue(50.0f);
    persist::PropertyBag bag;
    {
        auto px = persist::PropertyExchange::saving(bag);
        axis->exchange(px, "Y2", false, objects::kCurrentStoreVersion);
    }
    EXPECT_NE(bag.toJson().find("Y2.LinScaleMx"), std::string::npos);
    EXPECT_NE(bag.toJson().find("Y2.MajorTkNum"), std::string::npos);
    Ref<CAxis> loaded = makeRef<CAxis>();
    {
        persist::PropertyBag in = persist::PropertyBag::fromJson(bag.toJson());
        auto px = persist::PropertyExchange::loading(in);
        loaded->exchange(px, "Y2", true, objects::kCurrentStoreVersion);
    }
    EXPECT_EQ(loaded->position(), 3);
    EXPECT_TRUE(loaded->showMinorGrid());
    EXPECT_FALSE(loaded->visible());
    EXPECT_EQ(loaded->scale().maxValue(), 50.0f);
}

TEST(ChartObjectPersistenceTest, StoredYAxisIndexOutsideTheAxesIsRefused) {
    persist::PropertyBag bag;
    bag.write("Plot0.YIndex", persist::StoredValue{persist::ValueType::Short, std::int16_t{9}});
    Ref<CPlot> plot = makeRef<CPlot>();
    auto px = persist::PropertyExchange::loading(bag);
    EXPECT_THROW(plot->exchange(px, "Plot0", false), persist::PersistError);
}

TEST(ChartObjectTypesTest, TypeLibraryDescribesAxisPlotAndAxisPositions) {
    TypeLibrary library;
    charts::registerChartObjectTypes(library);
    for (const char* name : {"IAxis", "_DualAxis", "IPlot", "_DualPlot", "ILinearScale"})
        EXPECT_TRUE(library.hasInterface(name)) << name;
    ASSERT_TRUE(library.enumerations().contains("AXIS_POS"));
    const auto& constants = library.enumerations().at("AXIS_POS").constants;
    ASSERT_EQ(constants.size(), 4u);
    EXPECT_EQ(constants[3].name, "AXIS_POS_RIGHT");
    EXPECT_EQ(constants[3].value, 2);
    const CoclassInfo* plot = library.findCoclass("Plot");
    ASSERT_NE(plot, nullptr);
    EXPECT_TRUE(plot->noncreatable);
}

} // namespace
} // namespace korvex::testing
