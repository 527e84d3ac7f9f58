/*
 * Lays out and binds the settings pages of the general blocks, and maps a block's ProgID to its
 * page. Each page has a constant array of dialog items, wrapped once into a template that its
 * constructor hands to PropertyPage. When the dialog is initialised, the page ties its fields to
 * properties by name, so none of these classes needs load or apply code of its own.
 */
#include "pages/general_block_pages.h"

#include "core/automation/interface_info.h"

#include <array>

namespace korvex::pages {

using namespace resources;
using K = DialogItemKind;

namespace {

// Takes a position and a size but stores edges: x 50, y 8, w 190, h 12 becomes the rectangle 50,
// 8, 240, 20.
constexpr DialogItem item(int id, K kind, std::string_view caption, int x, int y, int w, int h) {
    return DialogItem{id, kind, caption, gfx::Rect{x, y, x + w, y + h}};
}
// Labels and hints all share kStaticId, so a single one cannot be addressed by id; a text that
// must change at run time needs an id of its own.
constexpr DialogItem text(std::string_view caption, int x, int y, int w, int h = 8) {
    return item(kStaticId, K::Static, caption, x, y, w, h);
}
// The template keeps a span over the items, not a copy. The array must therefore outlive it, which
// the namespace-scope arrays below do; a temporary array would leave the span dangling. The frame
// size is the same for all these pages, so items have to fit within 250 by 110.
template <std::size_t N> DialogTemplate dialog(const std::array<DialogItem, N>& items) {
    return DialogTemplate{gfx::Size{250, 110}, std::span<const DialogItem>(items)};
}

constexpr std::array kConstant = std::to_array<DialogItem>({
    text("&Value", 7, 10, 40),
    item(kIdValueText, K::Edit, "", 50, 8, 190, 12),
    text("A number, or numbers in brackets: [1, 2.5, 3]", 50, 26, 190),
});

constexpr std::array kScaleOffset = std::to_array<DialogItem>({
    text("&Gain", 7, 10, 40),
    item(kIdGain, K::Edit, "", 50, 8, 80, 12),
    text("&Offset", 7, 28, 40),
    item(kIdOffset, K::Edit, "", 50, 26, 80, 12),
    text("&Unit", 7, 46, 40),
    item(kIdUnit, K::Edit, "", 50, 44, 80, 12),
    text("ValueOut = ValueIn * Gain + Offset", 7, 66, 200),
});

constexpr std::array kCompare = std::to_array<DialogItem>({
    text("&Threshold", 7, 10, 40),
    item(kIdThreshold, K::Edit, "", 50, 8, 80, 12),
    text("&Hysteresis", 7, 28, 40),
    item(kIdHysteresis, K::Edit, "", 50, 26, 80, 12),
    text("&Direction", 7, 46, 40),
    item(kIdDirection, K::DropList, "", 50, 44, 80, 40),
    text("Hysteresis must not be negative", 7, 66, 200),
});

constexpr std::array kFormula = std::to_array<DialogItem>({
    text("&Expression", 7, 10, 40),
    item(kIdExpression, K::Edit, "", 50, 8, 190, 12),
    text("Over the inputs A, B, C and D, e.g. A * 2 + sin(B)", 50, 26, 190),
});

// The range in the last line is only a hint to the user; the page's onInitDialog binds both fields
// without setting a range.
constexpr std::array kMovingAverage = std::to_array<DialogItem>({
    text("&Window", 7, 10, 40),
    item(kIdWindowLength, K::Edit, "", 50, 8, 50, 12),
    text("&Decimation", 7, 28, 40),
    item(kIdDecimation, K::Edit, "", 50, 26, 50, 12),
    text("Each 1 to 1048576 samples", 7, 46, 200),
});

constexpr std::array kLogger = std::to_array<DialogItem>({
    text("&Path", 7, 10, 40),
    item(kIdPath, K::Edit, "", 50, 8, 190, 12),
    text("&Format", 7, 28, 40),
    item(kIdFormat, K::DropList, "", 50, 26, 80, 50),
    item(kIdAppend, K::Check, "&Append", 140, 28, 60, 10),
    text("&Names", 7, 46, 40),
    item(kIdNames, K::Edit, "", 50, 44, 190, 12),
    text("Column names of A, B, C and D, separated by commas", 50, 60, 190),
});

// The template is built on the first call and lives until the program ends, so the returned
// reference stays valid for each page constructed with it. The other dialog functions here work
// the same way.
const DialogTemplate& constantDialog() {
    static const DialogTemplate t = dialog(kConstant);
    return t;
}
const DialogTemplate& scaleOffsetDialog() {
    static const DialogTemplate t = dialog(kScaleOffset);
    return t;
}
const DialogTemplate& compareDialog() {
    static const DialogTemplate t = dialog(kCompare);
    return t;
}
const DialogTemplate& formulaDialog() {
    static const DialogTemplate t = dialog(kFormula);
    return t;
}
const DialogTemplate& movingAverageDialog() {
    static const DialogTemplate t = dialog(kMovingAverage);
    return t;
}
const DialogTemplate& loggerDialog() {
    static const DialogTemplate t = dialog(kLogger);
    return t;
}

} // namespace

CConstantPropPage::CConstantPropPage()
    : PropertyPage("CConstantPropPage", kCapGeneral, constantDialog()) {}

// The value is bound as plain text, since one field takes either a single number or a bracketed
// list such as [1, 2.5, 3].
void CConstantPropPage::onInitDialog() {
    bindText(kIdValueText, "ValueText");
}

CScaleOffsetPropPage::CScaleOffsetPropPage()
    : PropertyPage("CScaleOffsetPropPage", kCapGeneral, scaleOffsetDialog()) {}

// Only the unit is free text and gets a length limit; gain and offset are numbers typed into text
// fields and are bound as they stand.
void CScaleOffsetPropPage::onInitDialog() {
    setLimit(kIdUnit, 64);
    bindText(kIdGain, "Gain");
    bindText(kIdOffset, "Offset");
    bindText(kIdUnit, "Unit");
}

CComparePropPage::CComparePropPage()
    : PropertyPage("CComparePropPage", kCapGeneral, compareDialog()) {}

void CComparePropPage::onInitDialog() {
    // Above is entry 0 and Below entry 1. The list is bound to Direction, so the order of these
    // texts must keep matching the property's values.
    setEntries(kIdDirection, {"Above", "Below"});
    bindText(kIdThreshold, "Threshold");
    bindText(kIdHysteresis, "Hysteresis");
    bindList(kIdDirection, "Direction");
}

CFormulaPropPage::CFormulaPropPage()
    : PropertyPage("CFormulaPropPage", kCapGeneral, formulaDialog()) {}

void CFormulaPropPage::onInitDialog() {
    setLimit(kIdExpression, 1024);
    bindText(kIdExpression, "Expression");
}

CMovingAveragePropPage::CMovingAveragePropPage()
    : PropertyPage("CMovingAveragePropPage", kCapGeneral, movingAverageDialog()) {}

void CMovingAveragePropPage::onInitDialog() {
    bindText(kIdWindowLength, "WindowLength");
    bindText(kIdDecimation, "Decimation");
}

CLoggerPropPage::CLoggerPropPage() : PropertyPage("CLoggerPropPage", kCapGeneral, loggerDialog()) {}

// Each kind of field needs its own binding: text for the path and names, a list for the format and
// a check for Append.
void CLoggerPropPage::onInitDialog() {
    setLimit(kIdPath, 4096);
    // CSV is entry 0, NumPy 1 and HDF5 2; a new format belongs at the end so that these positions
    // do not shift.
    setEntries(kIdFormat, {"CSV", "NumPy .npy", "HDF5"});
    bindText(kIdPath, "Path");
    bindList(kIdFormat, "Format");
    bindCheck(kIdAppend, "Append");
    bindText(kIdNames, "Names");
}

// Searches the table in order, ignoring case, and returns a list of one page at the first match:
// "korvex.loggerctrl" gives "KORVEX.LoggerPropPage.1". The result owns its string, so the caller
// does not depend on the table.
std::vector<std::string> generalBlockPageList(std::string_view controlProgId) {
    // The keys carry no version suffix while the page names do, so a lookup of
    // "KORVEX.LoggerCtrl.1" finds nothing.
    static const std::pair<std::string_view, std::string_view> kPages[] = {
        {"KORVEX.ConstantCtrl", "KORVEX.ConstantPropPage.1"},
        {"KORVEX.ScaleOffsetCtrl", "KORVEX.ScaleOffsetPropPage.1"},
        {"KORVEX.CompareCtrl", "KORVEX.ComparePropPage.1"},
        {"KORVEX.SelectCtrl", "KORVEX.NOPPropPage.1"},
        {"KORVEX.FormulaCtrl", "KORVEX.FormulaPropPage.1"},
        {"KORVEX.MovingAverageCtrl", "KORVEX.MovingAveragePropPage.1"},
        {"KORVEX.LoggerCtrl", "KORVEX.LoggerPropPage.1"},
    };
    for (const auto& [progId, page] : kPages)
        if (automation::equalsIgnoreCase(progId, controlProgId)) return {std::string(page)};
    return {};
}

} // namespace korvex::pages
