// The page templates. Places are in dialog units: x, y, width, height.
#include "resources/page_dialogs.h"

#include <array>

namespace korvex::resources {
namespace {

using K = DialogItemKind;

// Converts a place given as position and size into the edges that Rect stores: the caption edit at
// 40, 7 with size 121 by 12 becomes {40, 7, 161, 19}. The caption is a view, so it must refer to
// text that outlives the item, as the literals below do.
constexpr DialogItem item(int id, K kind, std::string_view caption, int x, int y, int w, int h) {
    return DialogItem{id, kind, caption, gfx::Rect{x, y, x + w, y + h}};
}
// A label that no code can find again, because it carries the shared kStaticId. A static text that
// must be reached by id is made with item() instead. The default height of 8 is for one line;
// longer texts pass 16 or 24.
constexpr DialogItem text(std::string_view caption, int x, int y, int w, int h = 8) {
    return item(kStaticId, K::Static, caption, x, y, w, h);
}

// Accepts an array of any length, so a page can gain or lose items without a count to update.
template <std::size_t N>
DialogTemplate dialog(int w, int h, const std::array<DialogItem, N>& items) {
    // The span only points at the array and copies nothing, so the array must have static storage.
    // A local array passed here would leave the template dangling.
    return DialogTemplate{gfx::Size{w, h}, std::span<const DialogItem>(items)};
}

// DialogItem has no place for list entries, so the border list must be filled by the code that
// uses the page. The list's box is 60 high although the next row starts 20 units below it, so
// boxes in one template may overlap and cannot be assumed to be disjoint.
constexpr std::array kGeneral = std::to_array<DialogItem>({
    text("&Caption", 7, 9, 30),
    item(kIdCaption, K::Edit, "", 40, 7, 121, 12),
    item(kIdFont, K::FontButton, "&Font ...", 40, 25, 60, 14),
    text("Border", 7, 46, 30),
    item(kIdBorder, K::DropList, "", 40, 44, 121, 60),
    item(kIdBackground, K::ColorButton, "&Background ...", 40, 64, 80, 14),
    item(kIdEnabled, K::Check, "&Enabled", 40, 86, 60, 10),
});

// Holds nothing but a label with kStaticId, so this page has no item to look up or fill.
constexpr std::array kNotUsed = std::to_array<DialogItem>({
    text("No Properites", 60, 50, 80),
});

// Two groups of equal size, at x 7 to 119 and 127 to 239, repeat the same fields for the two
// states. The letter after each '&' differs across the whole page, which is why the second group
// marks other letters in the same words ("&Label" and "La&bel").
constexpr std::array kLed = std::to_array<DialogItem>({
    item(kStaticId, K::Group, "On State", 7, 4, 112, 72),
    text("&Label", 14, 20, 24),
    item(kIdOnLabel, K::Edit, "", 40, 18, 72, 12),
    item(kIdOnFont, K::FontButton, "&Font...", 40, 36, 60, 14),
    item(kIdOnColor, K::ColorButton, "&Color...", 40, 55, 60, 14),
    item(kStaticId, K::Group, "Off State", 127, 4, 112, 72),
    text("La&bel", 134, 20, 24),
    item(kIdOffLabel, K::Edit, "", 160, 18, 72, 12),
    item(kIdOffFont, K::FontButton, "Fon&t...", 160, 36, 60, 14),
    item(kIdOffColor, K::ColorButton, "C&olor...", 160, 55, 60, 14),
    text("Style:", 7, 88, 24),
    item(kIdStyle, K::DropList, "", 40, 86, 80, 40),
});

// The Min and Max fields have the same ids and places as on the linear scale page, so code that
// handles those two can serve both. The angle fields exist only here.
constexpr std::array kCircularScale = std::to_array<DialogItem>({
    item(kStaticId, K::Group, "Value", 7, 4, 112, 50),
    text("&Min", 14, 20, 24),
    item(kIdMin, K::Edit, "", 44, 18, 64, 12),
    text("Ma&x", 14, 36, 24),
    item(kIdMax, K::Edit, "", 44, 34, 64, 12),
    item(kStaticId, K::Group, "Rotation", 127, 4, 112, 76),
    item(kIdRotation, K::DropList, "", 134, 18, 98, 40),
    text("from", 134, 38, 20),
    item(kIdFromAngle, K::Edit, "", 160, 36, 36, 12),
    text("to", 134, 56, 20),
    item(kIdToAngle, K::Edit, "", 160, 54, 36, 12),
    text("degrees", 200, 56, 32),
});

// Takes the left group from the circular page and puts two check boxes where that page has its
// rotation group. The ids of both checks appear again on the axis scale page.
constexpr std::array kLinearScale = std::to_array<DialogItem>({
    item(kStaticId, K::Group, "Value", 7, 4, 112, 50),
    text("&Min", 14, 20, 24),
    item(kIdMin, K::Edit, "", 44, 18, 64, 12),
    text("Ma&x", 14, 36, 24),
    item(kIdMax, K::Edit, "", 44, 34, 64, 12),
    item(kIdInverted, K::Check, "&Inverted", 134, 18, 80, 10),
    item(kIdLog, K::Check, "&Logarithmic", 134, 36, 80, 10),
});

// The options list spans x 64 to 239 and so ends level with the right group (127 + 112). Its box
// reaches down to 84 + 50 = 134, past the page height of 110, so the template size is no limit for
// the boxes of lists.
constexpr std::array kAlarm = std::to_array<DialogItem>({
    item(kStaticId, K::Group, "Values", 7, 4, 112, 50),
    text("&Low", 14, 20, 24),
    item(kIdLowAlarm, K::Edit, "", 44, 18, 64, 12),
    text("&High", 14, 36, 24),
    item(kIdHighAlarm, K::Edit, "", 44, 34, 64, 12),
    item(kStaticId, K::Group, "Colors", 127, 4, 112, 72),
    item(kIdLowColor, K::ColorButton, "Lo&w...", 134, 16, 70, 14),
    item(kIdNormalColor, K::ColorButton, "&Normal...", 134, 36, 70, 14),
    item(kIdHighColor, K::ColorButton, "Hi&gh...", 134, 56, 70, 14),
    text("Alarm Options:", 7, 86, 56),
    item(kIdAlarmOptions, K::DropList, "", 64, 84, 175, 50),
});

// Each Spin must directly follow its Edit, because it belongs to the edit before it in the array.
// The places match too: the major edit ends at 14 + 30 = 44, where its spin begins. Inserting an
// item between the two would break the pair.
constexpr std::array kTick = std::to_array<DialogItem>({
    item(kStaticId, K::Group, "Major", 7, 4, 112, 80),
    item(kIdMajorCount, K::Edit, "", 14, 16, 30, 12),
    item(kIdMajorSpin, K::Spin, "", 44, 16, 10, 12),
    text("Majo&r ticks between two end ticks.", 58, 14, 58, 24), // three lines
    text("W&idth", 14, 44, 24),
    item(kIdMajorWidth, K::DropList, "", 44, 42, 40, 50),
    item(kIdMajorColor, K::ColorButton, "Co&lor...", 14, 62, 60, 14),
    item(kStaticId, K::Group, "Minor", 127, 4, 112, 80),
    item(kIdMinorCount, K::Edit, "", 134, 16, 30, 12),
    item(kIdMinorSpin, K::Spin, "", 164, 16, 10, 12),
    text("&Minor ticks between major ticks", 178, 14, 58, 24),
    text("&Width", 134, 44, 24),
    item(kIdMinorWidth, K::DropList, "", 164, 42, 40, 50),
    item(kIdMinorColor, K::ColorButton, "&Color...", 134, 62, 60, 14),
});

// The list view's caption is not a plain title but three names divided by '|'. The axis label page
// repeats the same string, so a change to the columns concerns both. The precision edit and its
// spin must stay neighbours here as well.
constexpr std::array kLabel = std::to_array<DialogItem>({
    item(kIdLabelFont, K::FontButton, "&Font...", 7, 7, 60, 14),
    text("&Unit", 76, 10, 20),
    item(kIdUnit, K::Edit, "", 98, 8, 50, 12),
    text("&Precision", 156, 10, 36),
    item(kIdPrecision, K::Edit, "", 194, 8, 26, 12),
    item(kIdPrecisionSpin, K::Spin, "", 220, 8, 10, 12),
    item(kIdLabelList, K::ListView, "Label|MajorTick|Value", 7, 28, 232, 90),
});

// For a control with a single pointer: there is no pointer list and no visibility check, and
// Movement is offered only on this page.
constexpr std::array kPointer = std::to_array<DialogItem>({
    text("&Style", 7, 10, 30),
    item(kIdPointerStyle, K::DropList, "", 44, 8, 80, 50),
    item(kIdPointerColor, K::ColorButton, "&Color", 134, 7, 60, 14),
    text("&Movement", 7, 30, 36),
    item(kIdMovement, K::DropList, "", 44, 28, 110, 50),
    item(kIdShowValue, K::Check, "Show &Value", 44, 48, 70, 10),
});

// The list box at the left selects the pointer that the other fields describe. Show value, style
// and color reuse the ids of the single pointer page, though at other places, so code should find
// them by id and not by position.
constexpr std::array kMultiPointer = std::to_array<DialogItem>({
    item(kIdPointerList, K::ListBox, "", 7, 7, 60, 50),
    item(kIdPointerVisible, K::Check, "&Visible", 80, 8, 60, 10),
    item(kIdShowValue, K::Check, "Sho&w value", 80, 24, 60, 10),
    text("&Style", 80, 42, 24),
    item(kIdPointerStyle, K::DropList, "", 108, 40, 80, 50),
    item(kIdPointerColor, K::ColorButton, "&Color", 108, 60, 60, 14),
});

// One button is the whole page; the other knob settings have no item here.
constexpr std::array kKnob = std::to_array<DialogItem>({
    item(kIdFaceColor, K::ColorButton, "&Face color", 7, 7, 80, 14),
});

// These are DropEdit items, so a value can be typed as well as picked, and code reading them must
// expect text that is not in the list. The rows are 20 units apart.
constexpr std::array kAnalogMeter = std::to_array<DialogItem>({
    text("Center &X", 7, 10, 40),
    item(kIdCenterX, K::DropEdit, "", 50, 8, 100, 50),
    text("Center &Y", 7, 30, 40),
    item(kIdCenterY, K::DropEdit, "", 50, 28, 100, 50),
    text("&Radius", 7, 50, 40),
    item(kIdRadius, K::DropEdit, "", 50, 48, 100, 50),
});

// The unit field shares its id with the label pages, so scripts address it as "Unit" on each of
// them.
constexpr std::array kDvm = std::to_array<DialogItem>({
    text("&Resolution", 7, 10, 40),
    item(kIdResolution, K::DropList, "", 50, 8, 90, 60),
    text("&Unit", 7, 30, 40),
    item(kIdUnit, K::Edit, "", 50, 28, 90, 12),
});

// Uses the value, color and option ids of the plain alarm page and adds a message for each side.
// There is no normal color here, so code shared with that page must cope with kIdNormalColor being
// absent.
constexpr std::array kDvmAlarm = std::to_array<DialogItem>({
    item(kStaticId, K::Group, "Low", 7, 4, 112, 70),
    text("&Value", 14, 18, 30),
    item(kIdLowAlarm, K::Edit, "", 48, 16, 64, 12),
    text("&Message", 14, 34, 30),
    item(kIdLowMessage, K::Edit, "", 48, 32, 64, 12),
    item(kIdLowColor, K::ColorButton, "&Color", 48, 52, 50, 14),
    item(kStaticId, K::Group, "High", 127, 4, 112, 70),
    text("V&alue", 134, 18, 30),
    item(kIdHighAlarm, K::Edit, "", 168, 16, 64, 12),
    text("M&essage", 134, 34, 30),
    item(kIdHighMessage, K::Edit, "", 168, 32, 64, 12),
    item(kIdHighColor, K::ColorButton, "C&olor", 168, 52, 50, 14),
    text("Alarm Options:", 7, 86, 56),
    item(kIdAlarmOptions, K::DropList, "", 64, 84, 175, 50),
});

// The two cutoff frequencies are stored under the alarm ids, so on this page the names "LowAlarm"
// and "HighAlarm" address cutoffs. The sentence about 0.0 to 0.5 and Low < High is only displayed;
// nothing in the template enforces it, and the check belongs to the code that reads the fields.
constexpr std::array kFirFilter = std::to_array<DialogItem>({
    text("&Filter type", 7, 10, 50),
    item(kIdFilterType, K::DropList, "", 60, 8, 80, 60),
    text("&Window type", 7, 28, 50),
    item(kIdWindowType, K::DropList, "", 60, 26, 80, 80),
    item(kStaticId, K::Group, "Normalized cutoff frequencies", 7, 46, 150, 52),
    text("&Low", 14, 60, 20),
    item(kIdLowAlarm, K::Edit, "", 36, 58, 40, 12),
    text("&High", 84, 60, 20),
    item(kIdHighAlarm, K::Edit, "", 106, 58, 40, 12),
    text("Must be between 0.0 and 0.5 and Low < High", 14, 78, 140, 16),
    text("Filter &coeffecients", 7, 106, 70),
    item(kIdNumOfCoeff, K::Edit, "", 80, 104, 30, 12),
});

// Both lists start without entries. The box of the first runs from 8 to 78 and covers the row of
// the second at 28, as with the other drop lists.
constexpr std::array kThreeDframe = std::to_array<DialogItem>({
    text("&Caption position", 7, 10, 60),
    item(kIdCaptionPosition, K::DropList, "", 70, 8, 100, 70),
    text("&Inside border", 7, 30, 60),
    item(kIdInsideBorder, K::DropList, "", 70, 28, 100, 70),
});

// The axis pages start with the axis selector.
constexpr DialogItem axisSelectorLabel = text("A&xis", 7, 10, 20);
// The label and this list are copied into all four axis pages, so a change here moves or resizes
// the selector on each of them. It occupies the row at the top, and the items specific to a page
// start at y 24 or lower, except for the X spacing pair that sits to its right.
constexpr DialogItem axisSelector = item(kIdAxis, K::DropList, "", 30, 8, 40, 90);

// The fields below the selector describe one axis at a time, so they have to be reloaded when
// another axis is chosen.
constexpr std::array kAxesAppearance = std::to_array<DialogItem>({
    axisSelectorLabel,
    axisSelector,
    item(kIdAxisVisible, K::Check, "&Visible", 7, 30, 60, 10),
    text("&Position", 7, 48, 36),
    item(kIdAxisPosition, K::DropList, "", 46, 46, 80, 50),
});

// Joins the scale and alarm fields of an axis on one page, under the same ids as the separate
// pages. The spacing label is made with item() because it needs an id of its own, by which code
// can reach it together with its edit. The three color buttons are 68 wide and start at 14, 89 and
// 164, a step of 75 that leaves gaps of 7.
constexpr std::array kAxesScale = std::to_array<DialogItem>({
    axisSelectorLabel,
    axisSelector,
    item(kStaticId, K::Group, "Scale", 7, 24, 112, 66),
    text("Mi&n.", 14, 38, 24),
    item(kIdMin, K::Edit, "", 44, 36, 64, 12),
    text("&Max.", 14, 54, 24),
    item(kIdMax, K::Edit, "", 44, 52, 64, 12),
    item(kIdLog, K::Check, "Lo&garithmic", 14, 68, 60, 10),
    item(kIdInverted, K::Check, "&In&verted", 14, 78, 60, 10),
    item(kIdXSpacingLabel, K::Static, "&XSpacing", 80, 10, 36, 8),
    item(kIdXSpacing, K::Edit, "", 118, 8, 50, 12),
    item(kStaticId, K::Group, "Alarm values", 127, 24, 112, 66),
    text("&Low", 134, 38, 24),
    item(kIdLowAlarm, K::Edit, "", 164, 36, 64, 12),
    text("&High", 134, 52, 24),
    item(kIdHighAlarm, K::Edit, "", 164, 50, 64, 12),
    item(kStaticId, K::Group, "Alarm colors", 7, 94, 232, 26),
    item(kIdLowColor, K::ColorButton, "Lo&w", 14, 104, 68, 12),
    item(kIdNormalColor, K::ColorButton, "No&rmal", 89, 104, 68, 12),
    item(kIdHighColor, K::ColorButton, "Hi&gh", 164, 104, 68, 12),
    text("Alarm Options:", 7, 128, 56),
    item(kIdAlarmOptions, K::DropList, "", 64, 126, 175, 50),
});

// Extends the tick page by a grid check and a line style for major and minor ticks, and drops the
// explanatory texts. Here too each Spin comes right after its Edit. The marked letters are spread
// over both groups so that none is used twice, which limits the choice for a new caption.
constexpr std::array kAxesTick = std::to_array<DialogItem>({
    axisSelectorLabel,
    axisSelector,
    item(kStaticId, K::Group, "Major", 7, 24, 112, 92),
    item(kIdMajorCount, K::Edit, "", 14, 36, 30, 12),
    item(kIdMajorSpin, K::Spin, "", 44, 36, 10, 12),
    text("&Width", 14, 56, 24),
    item(kIdMajorWidth, K::DropList, "", 44, 54, 40, 50),
    item(kIdMajorColor, K::ColorButton, "Co&lor...", 14, 70, 60, 14),
    item(kIdMajorGrid, K::Check, "&Grid", 14, 90, 30, 10),
    text("&Style", 50, 90, 20),
    item(kIdMajorStyle, K::LineStyleList, "", 72, 88, 40, 60),
    item(kStaticId, K::Group, "Minor", 127, 24, 112, 92),
    item(kIdMinorCount, K::Edit, "", 134, 36, 30, 12),
    item(kIdMinorSpin, K::Spin, "", 164, 36, 10, 12),
    text("W&idth", 134, 56, 24),
    item(kIdMinorWidth, K::DropList, "", 164, 54, 40, 50),
    item(kIdMinorColor, K::ColorButton, "&Color...", 134, 70, 60, 14),
    item(kIdMinorGrid, K::Check, "Gri&d", 134, 90, 30, 10),
    text("St&yle", 170, 90, 20),
    item(kIdMinorStyle, K::LineStyleList, "", 192, 88, 40, 60),
});

// The label page moved down by about 19 units to make room for the selector; the list view is 80
// high here instead of 90.
constexpr std::array kAxesLabel = std::to_array<DialogItem>({
    axisSelectorLabel,
    axisSelector,
    item(kIdLabelFont, K::FontButton, "&Font...", 7, 26, 60, 14),
    text("&Unit", 76, 29, 20),
    item(kIdUnit, K::Edit, "", 98, 27, 50, 12),
    text("&Precision", 156, 29, 36),
    item(kIdPrecision, K::Edit, "", 194, 27, 26, 12),
    item(kIdPrecisionSpin, K::Spin, "", 220, 27, 10, 12),
    item(kIdLabelList, K::ListView, "Label|MajorTick|Value", 7, 46, 232, 80),
});

// The list box selects the plot that the fields beside it describe. The note is written as two
// adjacent literals, which the compiler joins, and gets a height of 16 because it does not fit on
// one line.
constexpr std::array kPlot = std::to_array<DialogItem>({
    item(kIdPlotList, K::ListBox, "", 7, 7, 60, 80),
    item(kIdPlotVisible, K::Check, "&Visible", 80, 8, 60, 10),
    text("&Uses", 80, 26, 30),
    item(kIdPlotUses, K::DropList, "", 112, 24, 60, 80),
    text("&Style", 80, 44, 30),
    item(kIdPlotStyle, K::DropList, "", 112, 42, 80, 40),
    text("&Width", 80, 62, 30),
    item(kIdPlotWidth, K::Edit, "", 112, 60, 30, 12),
    item(kIdPlotColor, K::ColorButton, "&Color", 180, 7, 60, 14),
    item(kIdPlotBackground, K::ColorButton, "Plot bac&kground", 150, 78, 90, 14),
    text("Note: A plot is an individual series of x-y values that appear as a line in the "
         "graph.",
         7, 96, 232, 16),
});

// The unit and the hint are static texts with empty captions but with ids of their own, so code
// can find them and set their text at run time. Made with text(), they would share kStaticId and
// could not be told apart.
constexpr std::array kHistory = std::to_array<DialogItem>({
    item(kIdHistoryOn, K::Check, "&Allocate history buffer", 7, 8, 100, 10),
    text("&History buffer size", 7, 28, 70),
    item(kIdHistorySize, K::Edit, "", 80, 26, 60, 12),
    item(kIdHistoryUnit, K::Static, "", 144, 28, 40, 8),
    item(kIdHistoryHint, K::Static, "", 7, 46, 232, 16),
});

// Links ids and names in both directions. Every DialogItemId except kStaticId has a row, and a new
// id needs one too: nothing checks this at compile time, and without a row the id has no name and
// cannot be found by one. Ids and names must each be unique, since both searches stop at the first
// match. The order of rows does not matter.
constexpr struct {
    DialogItemId id;
    std::string_view name;
} kItemNames[] = {
    {kIdCaption, "Caption"},
    {kIdFont, "Font"},
    {kIdBorder, "Border"},
    {kIdBackground, "Background"},
    {kIdEnabled, "Enabled"},
    {kIdOnLabel, "OnLabel"},
    {kIdOnFont, "OnFont"},
    {kIdOnColor, "OnColor"},
    {kIdOffLabel, "OffLabel"},
    {kIdOffFont, "OffFont"},
    {kIdOffColor, "OffColor"},
    {kIdStyle, "Style"},
    {kIdMin, "Min"},
    {kIdMax, "Max"},
    {kIdRotation, "Rotation"},
    {kIdFromAngle, "FromAngle"},
    {kIdToAngle, "ToAngle"},
    {kIdInverted, "Inverted"},
    {kIdLog, "Log"},
    {kIdLowAlarm, "LowAlarm"},
    {kIdHighAlarm, "HighAlarm"},
    {kIdLowColor, "LowColor"},
    {kIdNormalColor, "NormalColor"},
    {kIdHighColor, "HighColor"},
    {kIdAlarmOptions, "AlarmOptions"},
    {kIdLowMessage, "LowMessage"},
    {kIdHighMessage, "HighMessage"},
    {kIdMajorCount, "MajorCount"},
    {kIdMajorSpin, "MajorSpin"},
    {kIdMajorWidth, "MajorWidth"},
    {kIdMajorColor, "MajorColor"},
    {kIdMinorCount, "MinorCount"},
    {kIdMinorSpin, "MinorSpin"},
    {kIdMinorWidth, "MinorWidth"},
    {kIdMinorColor, "MinorColor"},
    {kIdMajorGrid, "MajorGrid"},
    {kIdMajorStyle, "MajorStyle"},
    {kIdMinorGrid, "MinorGrid"},
    {kIdMinorStyle, "MinorStyle"},
    {kIdLabelFont, "LabelFont"},
    {kIdUnit, "Unit"},
    {kIdPrecision, "Precision"},
    {kIdPrecisionSpin, "PrecisionSpin"},
    {kIdLabelList, "LabelList"},
    {kIdPointerStyle, "PointerStyle"},
    {kIdPointerColor, "PointerColor"},
    {kIdMovement, "Movement"},
    {kIdShowValue, "ShowValue"},
    {kIdPointerList, "PointerList"},
    {kIdPointerVisible, "PointerVisible"},
    {kIdFaceColor, "FaceColor"},
    {kIdCenterX, "CenterX"},
    {kIdCenterY, "CenterY"},
    {kIdRadius, "Radius"},
    {kIdResolution, "Resolution"},
    {kIdFilterType, "FilterType"},
    {kIdWindowType, "WindowType"},
    {kIdNumOfCoeff, "NumOfCoeff"},
    {kIdCaptionPosition, "CaptionPosition"},
    {kIdInsideBorder, "InsideBorder"},
    {kIdAxis, "Axis"},
    {kIdAxisVisible, "AxisVisible"},
    {kIdAxisPosition, "AxisPosition"},
    {kIdXSpacing, "XSpacing"},
    {kIdXSpacingLabel, "XSpacingLabel"},
    {kIdPlotList, "PlotList"},
    {kIdPlotVisible, "PlotVisible"},
    {kIdPlotUses, "PlotUses"},
    {kIdPlotStyle, "PlotStyle"},
    {kIdPlotWidth, "PlotWidth"},
    {kIdPlotColor, "PlotColor"},
    {kIdPlotBackground, "PlotBackground"},
    {kIdHistoryOn, "HistoryOn"},
    {kIdHistorySize, "HistorySize"},
    {kIdHistoryUnit, "HistoryUnit"},
    {kIdHistoryHint, "HistoryHint"},
};

} // namespace

// Scans the table from the top; kStaticId has no row and so falls through to the empty result. The
// returned view refers to a literal and stays valid for the whole run.
std::string_view dialogItemName(int id) {
    for (const auto& row : kItemNames)
        if (row.id == id) return row.name;
    return {};
}

// The reverse of dialogItemName, comparing whole names exactly: "Caption" gives 1001, while
// "caption" or an empty name gives kStaticId.
int dialogItemId(std::string_view name) {
    for (const auto& row : kItemNames)
        if (row.name == name) return row.id;
    // All plain labels carry this value as their id, so a caller must test for it before searching
    // a template, or the search would stop at the first label.
    return kStaticId;
}

// Like the getters below, builds its template on the first call and returns the same object from
// then on, so callers may keep the reference. The items are constexpr, so a call during static
// initialization works too. The width of 168 is the right edge of the fields, 40 + 121 = 161, plus
// the left margin of 7.
const DialogTemplate& generalDialog() {
    static const DialogTemplate t = dialog(168, 117, kGeneral);
    return t;
}
const DialogTemplate& notUsedDialog() {
    static const DialogTemplate t = dialog(250, 110, kNotUsed);
    return t;
}
const DialogTemplate& ledDialog() {
    static const DialogTemplate t = dialog(250, 110, kLed);
    return t;
}
const DialogTemplate& circularScaleDialog() {
    static const DialogTemplate t = dialog(250, 110, kCircularScale);
    return t;
}
const DialogTemplate& linearScaleDialog() {
    static const DialogTemplate t = dialog(250, 110, kLinearScale);
    return t;
}
const DialogTemplate& alarmDialog() {
    static const DialogTemplate t = dialog(250, 110, kAlarm);
    return t;
}
const DialogTemplate& tickDialog() {
    static const DialogTemplate t = dialog(250, 110, kTick);
    return t;
}
// Taller than the usual 110 because the list view ends at 28 + 90 = 118.
const DialogTemplate& labelDialog() {
    static const DialogTemplate t = dialog(250, 125, kLabel);
    return t;
}
const DialogTemplate& pointerDialog() {
    static const DialogTemplate t = dialog(250, 110, kPointer);
    return t;
}
const DialogTemplate& multiPointerDialog() {
    static const DialogTemplate t = dialog(250, 110, kMultiPointer);
    return t;
}
const DialogTemplate& knobDialog() {
    static const DialogTemplate t = dialog(250, 110, kKnob);
    return t;
}
const DialogTemplate& analogMeterDialog() {
    static const DialogTemplate t = dialog(250, 110, kAnalogMeter);
    return t;
}
const DialogTemplate& dvmDialog() {
    static const DialogTemplate t = dialog(250, 110, kDvm);
    return t;
}
const DialogTemplate& dvmAlarmDialog() {
    static const DialogTemplate t = dialog(250, 110, kDvmAlarm);
    return t;
}
// The coefficient edit ends at 104 + 12 = 116, hence 125.
const DialogTemplate& firFilterDialog() {
    static const DialogTemplate t = dialog(250, 125, kFirFilter);
    return t;
}
const DialogTemplate& threeDframeDialog() {
    static const DialogTemplate t = dialog(250, 110, kThreeDframe);
    return t;
}

const DialogTemplate& axesAppearanceDialog() {
    static const DialogTemplate t = dialog(250, 110, kAxesAppearance);
    return t;
}
// The tallest page: its last label ends at 128 + 8 = 136.
const DialogTemplate& axesScaleDialog() {
    static const DialogTemplate t = dialog(250, 145, kAxesScale);
    return t;
}
const DialogTemplate& axesTickDialog() {
    static const DialogTemplate t = dialog(250, 125, kAxesTick);
    return t;
}
// The list view ends at 46 + 80 = 126, so this page needs 10 units more than the plain label page.
const DialogTemplate& axesLabelDialog() {
    static const DialogTemplate t = dialog(250, 135, kAxesLabel);
    return t;
}
// The note at the bottom ends at 96 + 16 = 112, which 110 would cut off.
const DialogTemplate& plotDialog() {
    static const DialogTemplate t = dialog(250, 120, kPlot);
    return t;
}
const DialogTemplate& historyDialog() {
    static const DialogTemplate t = dialog(250, 110, kHistory);
    return t;
}

} // namespace korvex::resources
