#pragma once
// Dialog descriptions of the property pages: the page captions (string resources 200-222) and
// one template per page, listing its items with their ids, kinds, captions and places in
// dialog units.

#include "core/gfx/geometry.h"

#include <span>
#include <string_view>

namespace korvex::resources {

// Page captions.
enum PageCaptionId : unsigned {
    kCapOther = 200,
    kCapGeneral = 201,
    kCapThreeDframeOther = 202,
    kCapScale = 205,
    kCapAlarms = 206,
    kCapTicks = 207,
    kCapLabels = 208,
    kCapPointer = 209,
    kCapAnalogMeterOther = 210,
    kCapDvmScale = 211,
    kCapAxesAppearance = 212,
    kCapAxesScale = 213,
    kCapAxesTicks = 214,
    kCapAxesLabels = 215,
    kCapHistory = 216,
    kCapNotUsed = 218,
    kCapPlots = 221,
    kCapFirGeneral = 222,
};

// The caption text of a page; empty for a number that is not a page caption.
std::string_view pageCaption(unsigned id);

enum class DialogItemKind {
    Static,
    Group,
    Edit,
    Check,
    DropList, // a drop-down list that only selects
    DropEdit, // an editable drop-down list
    ListBox,  // a plain selection list
    Button,
    ColorButton, // owner-drawn: face, text and a swatch of the current colour
    FontButton,
    LineStyleList, // owner-drawn drop-down of the five pen styles
    Spin,          // up-down buddy of the edit before it
    ListView,      // report list with columns
};

struct DialogItem {
    int id;
    DialogItemKind kind;
    std::string_view caption;
    gfx::Rect box; // dialog units
};

struct DialogTemplate {
    gfx::Size size; // dialog units
    std::span<const DialogItem> items;
};

// Item ids. Static texts that nothing refers to use kStaticId.
enum DialogItemId : int {
    kStaticId = -1,
    // general
    kIdCaption = 1001,
    kIdFont,
    kIdBorder,
    kIdBackground,
    kIdEnabled,
    // Led
    kIdOnLabel = 1010,
    kIdOnFont,
    kIdOnColor,
    kIdOffLabel,
    kIdOffFont,
    kIdOffColor,
    kIdStyle,
    // scales
    kIdMin = 1020,
    kIdMax,
    kIdRotation,
    kIdFromAngle,
    kIdToAngle,
    kIdInverted,
    kIdLog,
    // alarms
    kIdLowAlarm = 1030,
    kIdHighAlarm,
    kIdLowColor,
    kIdNormalColor,
    kIdHighColor,
    kIdAlarmOptions,
    kIdLowMessage,
    kIdHighMessage,
    // ticks
    kIdMajorCount = 1040,
    kIdMajorSpin,
    kIdMajorWidth,
    kIdMajorColor,
    kIdMinorCount,
    kIdMinorSpin,
    kIdMinorWidth,
    kIdMinorColor,
    kIdMajorGrid,
    kIdMajorStyle,
    kIdMinorGrid,
    kIdMinorStyle,
    // labels
    kIdLabelFont = 1060,
    kIdUnit,
    kIdPrecision,
    kIdPrecisionSpin,
    kIdLabelList,
    // pointers
    kIdPointerStyle = 1070,
    kIdPointerColor,
    kIdMovement,
    kIdShowValue,
    kIdPointerList,
    kIdPointerVisible,
    // Knob, AnalogMeter, DVM
    kIdFaceColor = 1080,
    kIdCenterX,
    kIdCenterY,
    kIdRadius,
    kIdResolution,
    // FIRFilter, ThreeDframe
    kIdFilterType = 1090,
    kIdWindowType,
    kIdNumOfCoeff,
    kIdCaptionPosition,
    kIdInsideBorder,
    // charts
    kIdAxis = 1100,
    kIdAxisVisible,
    kIdAxisPosition,
    kIdXSpacing,
    kIdXSpacingLabel,
    kIdPlotList,
    kIdPlotVisible,
    kIdPlotUses,
    kIdPlotStyle,
    kIdPlotWidth,
    kIdPlotColor,
    kIdPlotBackground,
    kIdHistoryOn,
    kIdHistorySize,
    kIdHistoryUnit,
    kIdHistoryHint,
};

// The name of an item id without its prefix ("Caption" for kIdCaption), as scripts address
// the fields; empty for kStaticId and unknown ids.
std::string_view dialogItemName(int id);
// The id of an item name (case-sensitive); kStaticId when there is none.
int dialogItemId(std::string_view name);

// The templates.
const DialogTemplate& generalDialog();
const DialogTemplate& notUsedDialog();
const DialogTemplate& ledDialog();
const DialogTemplate& circularScaleDialog();
const DialogTemplate& linearScaleDialog();
const DialogTemplate& alarmDialog();
const DialogTemplate& tickDialog();
const DialogTemplate& labelDialog();
const DialogTemplate& pointerDialog();
const DialogTemplate& multiPointerDialog();
const DialogTemplate& knobDialog();
const DialogTemplate& analogMeterDialog();
const DialogTemplate& dvmDialog();
const DialogTemplate& dvmAlarmDialog();
const DialogTemplate& firFilterDialog();
const DialogTemplate& threeDframeDialog();
const DialogTemplate& axesAppearanceDialog();
const DialogTemplate& axesScaleDialog();
const DialogTemplate& axesTickDialog();
const DialogTemplate& axesLabelDialog();
const DialogTemplate& plotDialog();
const DialogTemplate& historyDialog();

} // namespace korvex::resources
