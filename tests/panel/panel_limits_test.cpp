// Documents that say two things about one member, or ask for more than a run or a picture can
// give, are refused with the JSON path of the member at fault; documents at the limits load.
#include "panel_fixture.h"

#include <gtest/gtest.h>

namespace korvex::testing {
namespace {

using panel::DocumentLimits;
using panel::Panel;

// The index becomes part of the name, so L0, L1 and so on stay distinct as long as callers do not
// repeat an index; a repeated name would be a problem of its own.
std::string led(int i, const std::string& rect = "[0, 0, 32, 32]") {
    return R"({"name": "L)" + std::to_string(i) + R"(", "progId": "KORVEX.LedCtrl", "rect": )" +
           rect + "}";
}

// Gives every control the same rectangle on purpose: the pixel budget adds up the areas even where
// controls overlap. The comma goes before each element but the first, so the result fits straight
// between the brackets of a JSON array.
std::string leds(int count, const std::string& rect) {
    std::string controls;
    for (int i = 0; i < count; ++i)
        controls += (i ? "," : "") + led(i, rect);
    return controls;
}

// The problems of a document as "path: message" lines.
std::string problemsOf(const std::string& json) {
    // Stays empty for a document without problems, so a test can compare it with "" and get the
    // complaints in its failure output.
    std::string text;
    for (const panel::Problem& p : Panel::check(json))
        text += p.text() + "\n";
    return text;
}

TEST(PanelLimitsTest, EachRefusalNamesTheMemberAtFault) {
    // Unlike the table in the document tests, this one describes the first problem reported, so
    // the order in which problems are found matters here.
    struct Case {
        const char* what;
        std::string json;
        std::string path;    // where the first problem is
        std::string message; // part of its text
    };
    // Left open after a comma: each use must add at least one more member and the closing brace.
    const std::string base = R"({"format": "korvex-panel", "version": 1, )";
    // Paths are escaped as in JSON Pointer, "~" as "~0" and "/" as "~1", so the setting a/b~ is
    // reported as a~1b~0. The size 8192 x 8192 has 67108864 pixels against a panel limit of
    // 8388608. Five controls of 2048 x 2048 have 4194304 pixels each; four use up the 16777216
    // exactly, so the fifth, at index 4, is blamed. In the syntax error, base is 41 characters
    // long and the brace after the trailing comma is the 55th.
    const Case cases[] = {
        {"duplicate member of the document", base + R"("controls": [], "controls": []})",
         "/controls", "given twice"},
        {"duplicate member of a control",
         panelJson(R"({"name": "A", "name": "B", "progId": "KORVEX.LedCtrl", "rect": [0,0,9,9]})"),
         "/controls/0/name", "given twice"},
        {"duplicate stored property",
         panelJson(R"({"name": "A", "progId": "KORVEX.LedCtrl", "rect": [0,0,9,9],
                       "properties": {"Caption": "x", "Caption": "y"}})"),
         "/controls/0/properties/Caption", "given twice"},
        {"duplicate setting, with its name escaped",
         panelJson(R"({"name": "A", "progId": "KORVEX.LedCtrl", "rect": [0,0,9,9],
                       "set": {"a/b~": 1, "a/b~": 2}})"),
         "/controls/0/set/a~1b~0", "given twice"},
        {"an iteration count past 32 bits", base + R"("run": {"iterations": 2147483648}})",
         "/run/iterations", "between 0 and 2147483647"},
        {"a negative iteration count", base + R"("run": {"iterations": -1}})", "/run/iterations",
         "between 0 and 2147483647"},
        {"a rate that would never end an iteration", base + R"("run": {"rate": 1e-9}})",
         "/run/rate", "0.001"},
        {"a rate beyond any clock", base + R"("run": {"rate": 1e7}})", "/run/rate", "1000000"},
        {"a negative rate", base + R"("run": {"rate": -5}})", "/run/rate", "0 (as fast"},
        {"a panel beyond the pixel budget", base + R"("size": [8192, 8192]})", "/size", "8388608"},
        {"a control beyond the pixel budget", panelJson(led(0, "[0, 0, 8192, 8192]")),
         "/controls/0/rect", "more than a control may have"},
        {"controls that together exceed the budget", panelJson(leds(5, "[0, 0, 2048, 2048]")),
         "/controls/4/rect", "16777216 pixels"},
        {"a document nested too deeply",
         panelJson(R"({"name": "A", "progId": "KORVEX.LedCtrl", "rect": [0,0,9,9], "set": {"x": )" +
                   std::string(80, '[') + std::string(80, ']') + "}}"),
         "/controls/0/set/x/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/"
         "0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0",
         "deeper than 64"},
        {"a syntax error", base + R"("title": "x",})", "", "line 1, column 55"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<panel::Problem> problems = Panel::check(c.json);
        // Must be an ASSERT, since the next lines read problems[0]. It leaves the whole test, so
        // the cases after a wrongly accepted document are not tried.
        ASSERT_FALSE(problems.empty());
        // Further problems may follow the first. The setting a/b~, for one, must be reported as
        // given twice before anything else is said about it.
        EXPECT_EQ(problems[0].path, c.path) << problems[0].text();
        EXPECT_NE(problems[0].message.find(c.message), std::string::npos) << problems[0].text();
    }
}

TEST(PanelLimitsTest, DocumentsAtTheLimitsLoad) {
    const std::string base = R"({"format": "korvex-panel", "version": 1, )";
    // Boundary values are allowed themselves: 2147483647 is the largest signed 32-bit number, and
    // 4096 x 2048 and 8192 x 1024 are both exactly 8388608 pixels. The elements must all be
    // std::string for the list type to be deduced. Several documents have no "controls" member, so
    // that member is optional.
    for (const std::string& json : {
             base + R"("run": {"iterations": 2147483647, "rate": 1000000}})",
             base + R"("run": {"rate": 0.001}})",
             base + R"("run": {"rate": 0}})",
             base + R"("size": [4096, 2048]})",
             base + R"("size": [8192, 1024]})",
             panelJson(leds(4, "[0, 0, 2048, 2048]")), // exactly the budget
             // Signal blocks are not drawn: they do not count against it.
             panelJson(leds(4, "[0, 0, 2048, 2048]") + "," +
                       R"({"name": "S", "progId": "KVX.StatisticsCtrl.1",
                           "rect": [0, 0, 2048, 2048]})"),
         }) {
        EXPECT_EQ(problemsOf(json), "") << json;
    }
    // Builds the panel as well, to show that the largest count reaches the run settings unchanged
    // and is not merely accepted by check().
    auto p = Panel::fromJson(base + R"("run": {"iterations": 2147483647}})");
    EXPECT_EQ(p->runSettings().iterations, 2147483647);
    // An unknown control name is an error here too and not silently ignored.
    EXPECT_THROW(p->setRect("none", {0, 0, 1, 1}), panel::PanelError);
}

TEST(PanelLimitsTest, ListsOverTheirLimitAreRefusedWhileReading) {
    struct Case {
        const char* member;
        std::size_t limit;
        const char* element;
    };
    // The limits come from DocumentLimits, so this table follows when they are changed.
    const Case cases[] = {
        {"controls", DocumentLimits::kMaxControls, "{}"},
        {"wires", DocumentLimits::kMaxWires, "{}"},
        {"sources", DocumentLimits::kMaxSources, "{}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        std::string json =
            R"({"format": "korvex-panel", "version": 1, ")" + std::string(c.member) + R"(": [)";
        // Runs to c.limit inclusive and so writes one element more than allowed.
        for (std::size_t i = 0; i <= c.limit; ++i)
            json += (i ? "," : "") + std::string(c.element);
        // What follows the element over the limit is never read: it need not even be JSON.
        json += ", this is not read";
        const std::vector<panel::Problem> problems = Panel::check(json);
        // Exactly one problem shows that reading stopped at the limit. Neither the broken text
        // after the list nor the empty objects in it, which lack every member a control or wire
        // needs, are reported.
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].path, std::string("/") + c.member);
        EXPECT_EQ(problems[0].message, "more than " + std::to_string(c.limit) + " " + c.member);
    }
}

TEST(PanelLimitsTest, TheMostControlsAndWiresAPanelMayHaveLoad) {
    // 4096 controls, chained by wires into one long line and every trigger wire closing a loop:
    // the graph checks and the container's sites must not grow with the square of the count.
    std::string controls, wires;
    // The names below count from S0, so S4095 is the last control only while this limit is 4096.
    // The name is spelled out in the closing wire and in the last check, which have to change
    // together with the limit.
    const int count = static_cast<int>(DocumentLimits::kMaxControls);
    for (int i = 0; i < count; ++i)
        controls += std::string(i ? "," : "") + R"({"name": "S)" + std::to_string(i) +
                    R"(", "progId": "KVX.StatisticsCtrl.1", "rect": [0, 0, 16, 16]})";
    // Stops one short of the count because each wire leads to the next control: 4096 controls give
    // 4095 data wires.
    for (int i = 0; i + 1 < count; ++i)
        wires += std::string(i ? "," : "") + R"({"from": "S)" + std::to_string(i) +
                 R"(.DataReady", "value": "Mean", "to": "S)" + std::to_string(i + 1) +
                 R"(.Value"})";
    // The trigger wire brings the total to 4096, which is why the number of wires is compared with
    // the limit for controls below.
    wires += R"(, {"from": "S4095.ControlOut", "to": "S0.ControlIn"})";
    auto p = Panel::fromJson(panelJson(controls, wires));
    ASSERT_EQ(p->controls().size(), DocumentLimits::kMaxControls);
    ASSERT_EQ(p->wires().size(), DocumentLimits::kMaxControls);
    EXPECT_TRUE(p->wires().back().feedback) << "the trigger wire closes the loop of the chain";
    EXPECT_FALSE(p->wires().front().feedback);
    // The control is named S4095; finding it as s4095 shows that the lookup ignores case.
    EXPECT_EQ(p->indexOf("s4095"), std::size_t{4095});
}

TEST(PanelLimitsTest, LoopsOfDataWiresAreListedUpToALimit) {
    // 40 blocks, each a loop of two: the first loops are named, the rest counted.
    std::string controls, wires;
    for (int i = 0; i < 80; ++i)
        controls += std::string(i ? "," : "") + R"({"name": "S)" + std::to_string(i) +
                    R"(", "progId": "KVX.StatisticsCtrl.1", "rect": [0, 0, 16, 16]})";
    // Steps by two, so S0 and S1 feed each other, then S2 and S3, and so on. The loops share no
    // block and are found as 40 separate ones.
    for (int i = 0; i < 80; i += 2) {
        const std::string a = "S" + std::to_string(i), b = "S" + std::to_string(i + 1);
        wires += std::string(i ? "," : "") + R"({"from": ")" + a +
                 R"(.DataReady", "value": "Mean", "to": ")" + b + R"(.Value"},)" + R"({"from": ")" +
                 b + R"(.DataReady", "value": "Mean", "to": ")" + a + R"(.Value"})";
    }
    const std::vector<panel::Problem> problems = Panel::check(panelJson(controls, wires));
    // Sixteen loops are named and one closing message counts the rest: 40 - 16 = 24.
    ASSERT_EQ(problems.size(), 17u);
    EXPECT_EQ(problems[0].message,
              "the wires form a loop without a ControlIn wire to break it: S0 -> S1 -> S0");
    EXPECT_EQ(problems[16].message, "and 24 more such loops");
}

} // namespace
} // namespace korvex::testing
