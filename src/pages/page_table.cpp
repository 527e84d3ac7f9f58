/*
 * Keeps the table that ties each page class's two names to a caption id and a factory, and decides
 * which of those pages a control shows. A caller goes from a control's ProgID or kind to a list of
 * page ProgIDs, and from each of those through findPageClass() to createPage(), which calls the
 * entry's factory. The two halves are joined only by strings, so a page name in a list has to
 * match a table entry or no page is made for it. The tables are constant, so pointers and views
 * into them hold for the whole run.
 */
#include "pages/page_table.h"

#include "pages/alarm_page.h"
#include "pages/axes_appearance_page.h"
#include "pages/axes_label_page.h"
#include "pages/axes_scale_page.h"
#include "pages/axes_tick_page.h"
#include "pages/block_pages.h"
#include "pages/dvm_pages.h"
#include "pages/gauge_pages.h"
#include "pages/general_block_pages.h"
#include "pages/general_page.h"
#include "pages/history_page.h"
#include "pages/label_page.h"
#include "pages/led_page.h"
#include "pages/plot_page.h"
#include "pages/pointer_pages.h"
#include "pages/scale_pages.h"
#include "pages/tick_page.h"
#include "resources/page_dialogs.h"

#include <array>

namespace korvex::pages {

using namespace resources;

namespace {

// One instantiation per page class gives the table a plain function pointer of the type
// PageClass::create. Page must have a default constructor and derive from PropertyPage, or the
// conversion to the base pointer does not compile.
template <class Page> std::unique_ptr<PropertyPage> make() {
    return std::make_unique<Page>();
}

// findPageClass() scans from the top and takes the first row whose ProgID or class name matches,
// so both names have to stay unique. std::to_array works out the length, so a new page needs only
// a new row.
constexpr auto kPages = std::to_array<PageClass>({
    {"KORVEX.NOPPropPage.1", "CNOPPropPage", kCapNotUsed, &make<CNOPPropPage>},
    {"Korvex.CPropPageGeneral", "CPropPageGeneral", kCapGeneral, &make<CPropPageGeneral>},
    {"KORVEX.LedPropPage.1", "CLedPropPage", kCapOther, &make<CLedPropPage>},
    {"Korvex.CCircScalePropPage", "CCircScalePropPage", kCapScale, &make<CCircScalePropPage>},
    {"Korvex.CLinScalePropPage", "CLinScalePropPage", kCapScale, &make<CLinScalePropPage>},
    {"Korvex.CAlarmPropPage", "CAlarmPropPage", kCapAlarms, &make<CAlarmPropPage>},
    {"Korvex.CTickPropPage", "CTickPropPage", kCapTicks, &make<CTickPropPage>},
    {"Korvex.CLabelPropPage", "CLabelPropPage", kCapLabels, &make<CLabelPropPage>},
    {"Korvex.CPointerPropPage", "CPointerPropPage", kCapPointer, &make<CPointerPropPage>},
    {"Korvex.CAPointerPropPage", "CAPointerPropPage", kCapPointer, &make<CAPointerPropPage>},
    {"Korvex.CKnobPropPage", "CKnobPropPage", kCapOther, &make<CKnobPropPage>},
    {"KORVEX.AnalogMeterPropPage", "CAnalogMeterPropPage", kCapAnalogMeterOther,
     &make<CAnalogMeterPropPage>},
    {"KORVEX.DVMPropPage.1", "CDVMPropPage", kCapDvmScale, &make<CDVMPropPage>},
    {"Korvex.CDVMAlarmPPg", "CDVMAlarmPPg", kCapAlarms, &make<CDVMAlarmPPg>},
    {"KORVEX.GraphPropPage.1", "CGraphPropPage", kCapAxesAppearance, &make<CGraphPropPage>},
    {"Korvex.CAxisScalePropPage", "CAxisScalePropPage", kCapAxesScale, &make<CAxisScalePropPage>},
    {"Korvex.CGraphTickPropPage", "CGraphTickPropPage", kCapAxesTicks, &make<CGraphTickPropPage>},
    {"Korvex.CAxisLabelPropPage", "CAxisLabelPropPage", kCapAxesLabels, &make<CAxisLabelPropPage>},
    {"Korvex.CPlotPropPage", "CPlotPropPage", kCapPlots, &make<CPlotPropPage>},
    {"KORVEX.StripChartPropPage.1", "CStripChartPropPage", kCapHistory, &make<CStripChartPropPage>},
    {"KORVEX.FIRFilterPropPage.1", "CFIRFilterPropPage", kCapFirGeneral, &make<CFIRFilterPropPage>},
    {"THREEDFRAME.ThreeDframePropPage.1", "CThreeDframePropPage", kCapThreeDframeOther,
     &make<CThreeDframePropPage>},
    {"KORVEX.ConstantPropPage.1", "CConstantPropPage", kCapGeneral, &make<CConstantPropPage>},
    {"KORVEX.ScaleOffsetPropPage.1", "CScaleOffsetPropPage", kCapGeneral,
     &make<CScaleOffsetPropPage>},
    {"KORVEX.ComparePropPage.1", "CComparePropPage", kCapGeneral, &make<CComparePropPage>},
    {"KORVEX.FormulaPropPage.1", "CFormulaPropPage", kCapGeneral, &make<CFormulaPropPage>},
    {"KORVEX.MovingAveragePropPage.1", "CMovingAveragePropPage", kCapGeneral,
     &make<CMovingAveragePropPage>},
    {"KORVEX.LoggerPropPage.1", "CLoggerPropPage", kCapGeneral, &make<CLoggerPropPage>},
});

// Each of these must match a progId in kPages in all but case, since the lookup ignores case.
constexpr std::string_view kGeneral = "Korvex.CPropPageGeneral";
constexpr std::string_view kAlarms = "Korvex.CAlarmPropPage";
constexpr std::string_view kTicks = "Korvex.CTickPropPage";
constexpr std::string_view kLabels = "Korvex.CLabelPropPage";

// Copies the views into owned strings, so a caller can extend the result, as the StripChart case
// does.
std::vector<std::string> list(std::initializer_list<std::string_view> names) {
    return {names.begin(), names.end()};
}

// Graph and Scope use this list as it stands and StripChart adds one page at the end, so a change
// here reaches all three.
std::vector<std::string> chartPages() {
    return list({kGeneral, "KORVEX.GraphPropPage.1", "Korvex.CAxisScalePropPage",
                 "Korvex.CGraphTickPropPage", "Korvex.CAxisLabelPropPage", "Korvex.CPlotPropPage"});
}

} // namespace

// The span looks straight into the static table; nothing is copied and it does not expire.
std::span<const PageClass> pageClasses() {
    return kPages;
}

// Each row is tested under both names, so "korvex.ctickproppage" and "CTickPropPage" lead to the
// same entry.
const PageClass* findPageClass(std::string_view name) {
    for (const PageClass& page : kPages)
        if (automation::equalsIgnoreCase(page.progId, name) ||
            automation::equalsIgnoreCase(page.className, name))
            return &page;
    return nullptr;
}

std::unique_ptr<PropertyPage> createPage(std::string_view name) {
    const PageClass* page = findPageClass(name);
    // An unknown name and an entry without a factory both give null, so the caller needs a single
    // test, as in PropertyFrame's constructor.
    return page != nullptr && page->create != nullptr ? page->create() : nullptr;
}

// The order of names in a list is the order of the tabs. The four gauge kinds differ in their
// scale page and their pointer page: AnalogMeter and BarMeter take CAPointerPropPage, Knob and
// Slider take CPointerPropPage.
std::vector<std::string> pageListFor(ControlKind kind) {
    switch (kind) {
    case ControlKind::AnalogMeter:
        return list({kGeneral, "Korvex.CCircScalePropPage", kAlarms, kTicks, kLabels,
                     "Korvex.CAPointerPropPage", "KORVEX.AnalogMeterPropPage"});
    case ControlKind::BarMeter:
        return list({kGeneral, "Korvex.CLinScalePropPage", kAlarms, kTicks, kLabels,
                     "Korvex.CAPointerPropPage"});
    case ControlKind::Knob:
        return list({kGeneral, "Korvex.CCircScalePropPage", kAlarms, kTicks, kLabels,
                     "Korvex.CPointerPropPage", "Korvex.CKnobPropPage"});
    case ControlKind::Slider:
        return list({kGeneral, "Korvex.CLinScalePropPage", kAlarms, kTicks, kLabels,
                     "Korvex.CPointerPropPage"});
    case ControlKind::Led:
    case ControlKind::ToggleSwitch:
        return list({kGeneral, "KORVEX.LedPropPage.1"});
    case ControlKind::ThreeDframe:
        return list({kGeneral, "THREEDFRAME.ThreeDframePropPage.1"});
    case ControlKind::Dvm:
        return list({kGeneral, "KORVEX.DVMPropPage.1", "Korvex.CDVMAlarmPPg"});
    case ControlKind::Graph:
    case ControlKind::Scope:
        return chartPages();
    case ControlKind::StripChart: {
        std::vector<std::string> pages = chartPages();
        pages.emplace_back("KORVEX.StripChartPropPage.1");
        return pages;
    }
    // FirFilter, Fft and Statistics get one page each and do without the general page.
    case ControlKind::FirFilter:
        return list({"KORVEX.FIRFilterPropPage.1"});
    case ControlKind::Fft:
    case ControlKind::Statistics:
        return list({"KORVEX.NOPPropPage.1"});
    // Listed instead of a default label, so that a compiler which warns about unhandled
    // enumerators can point out a ControlKind added later.
    case ControlKind::Unknown:
        break;
    }
    return {};
}

// The whole ProgID is compared, version suffix included: "korvex.graphctrl.1" finds Graph, while
// "KORVEX.GraphCtrl" matches no row and goes on to the fallback.
std::vector<std::string> pageListForProgId(std::string_view controlProgId) {
    static const std::pair<std::string_view, ControlKind> kControls[] = {
        {"KORVEX.LedCtrl", ControlKind::Led},
        {"KORVEX.ToggleSwitchCtrl", ControlKind::ToggleSwitch},
        {"KORVEX.ThreeDframeCtrl", ControlKind::ThreeDframe},
        {"KORVEX.DVMCtrl", ControlKind::Dvm},
        {"KORVEX.BarMeterCtrl", ControlKind::BarMeter},
        {"KORVEX.sliderCtrl", ControlKind::Slider},
        {"KORVEX.AnalogMeterCtrl", ControlKind::AnalogMeter},
        {"KORVEX.KnobCtrl", ControlKind::Knob},
        {"KORVEX.GraphCtrl.1", ControlKind::Graph},
        {"KORVEX.ScopeCtrl.1", ControlKind::Scope},
        {"KORVEX.StripChartCtrl.1", ControlKind::StripChart},
        {"KORVEX.FIRFilterCtrl", ControlKind::FirFilter},
        {"KVX.FFTCtrl.1", ControlKind::Fft},
        {"KVX.StatisticsCtrl.1", ControlKind::Statistics},
    };
    for (const auto& [progId, kind] : kControls)
        if (automation::equalsIgnoreCase(progId, controlProgId)) return pageListFor(kind);
    // Names outside kControls are left to the block pages' own list, whose result is returned
    // unchanged.
    return generalBlockPageList(controlProgId);
}

} // namespace korvex::pages
