/*
 * Holds a constant table that pairs each page ProgID with its class identifier, and answers
 * lookups from it. One function exposes the whole table as a view, the other scans it for a single
 * ProgID. Nothing here changes at run time, so neither call needs any setup.
 */
#include "core/registry/page_class_ids.h"

#include "core/automation/interface_info.h"

#include <array>

namespace korvex::registry {

namespace {

// The array's length follows from the list and the identifiers are parsed at compile time. ProgIDs
// must be entered in full, since they share no single pattern: some end in ".1", others do not,
// and one starts with "THREEDFRAME.". The order of the entries is visible to callers through
// fixedPageClassIds.
constexpr std::array kPageClassIds = std::to_array<FixedClassId>({
    {"KORVEX.NOPPropPage.1", Guid::fromString("{711E67A4-5395-4516-BD06-7047AE79D508}")},
    {"Korvex.CPropPageGeneral", Guid::fromString("{AAB3F0CF-C558-4662-9225-DE3C53F676B6}")},
    {"KORVEX.LedPropPage.1", Guid::fromString("{B7CBEAA1-F7B6-407B-BACB-F1F3473C478C}")},
    {"Korvex.CCircScalePropPage", Guid::fromString("{C8275D38-FC9E-4280-8B63-1385F3584ECD}")},
    {"Korvex.CLinScalePropPage", Guid::fromString("{7FFE2D00-CFDD-4D09-B5C0-776794507147}")},
    {"Korvex.CAlarmPropPage", Guid::fromString("{DB9C7AB5-C26D-43CD-BC92-1D1802B1C14E}")},
    {"Korvex.CTickPropPage", Guid::fromString("{F02F9DD3-CC74-45AC-9482-4D9BB2313849}")},
    {"Korvex.CLabelPropPage", Guid::fromString("{62A53896-3A38-4FBD-89C9-C3EDB365CA60}")},
    {"Korvex.CPointerPropPage", Guid::fromString("{106FD77F-67F1-4532-A16A-F444DBFC9C51}")},
    {"Korvex.CAPointerPropPage", Guid::fromString("{A1EA7A1E-87A4-4796-9BA0-F0B1B91C8B08}")},
    {"Korvex.CKnobPropPage", Guid::fromString("{AC8FFD64-86DE-4D14-A88D-03A5C6B3A05D}")},
    {"KORVEX.AnalogMeterPropPage", Guid::fromString("{BA7F2AB4-4585-41DA-8C2D-0FDED5E98B88}")},
    {"KORVEX.DVMPropPage.1", Guid::fromString("{7A73E12A-746B-452F-ADFF-1819BA72266E}")},
    {"Korvex.CDVMAlarmPPg", Guid::fromString("{987B0527-4684-4122-BFB7-26D770D3CE2C}")},
    {"KORVEX.GraphPropPage.1", Guid::fromString("{ACE1BF36-BD34-4E3C-99A7-A7B84D0C0115}")},
    {"Korvex.CAxisScalePropPage", Guid::fromString("{2541D053-21E1-4E2E-819B-475F49DE8FFD}")},
    {"Korvex.CGraphTickPropPage", Guid::fromString("{78E8A510-38A8-4E0C-8B33-50CCACF9D4CC}")},
    {"Korvex.CAxisLabelPropPage", Guid::fromString("{F915C504-9DD8-4AA5-AC12-454FFBED2317}")},
    {"Korvex.CPlotPropPage", Guid::fromString("{BC49B57C-816A-45B2-A1A4-EA5E5D957917}")},
    {"KORVEX.StripChartPropPage.1", Guid::fromString("{AD2004A2-CEA9-4809-BE26-C583B9F44D7C}")},
    {"KORVEX.FIRFilterPropPage.1", Guid::fromString("{382835AB-77AF-4702-A5E5-DAD5593CFA7F}")},
    {"THREEDFRAME.ThreeDframePropPage.1",
     Guid::fromString("{77BDBF2A-10DE-4F89-8B06-414A0DBD1615}")},
    {"KORVEX.ConstantPropPage.1", Guid::fromString("{81ED49EF-4376-421E-951D-3A4831411B5A}")},
    {"KORVEX.ScaleOffsetPropPage.1", Guid::fromString("{DF217F32-1AEB-45FF-B668-0C7D1A17E24C}")},
    {"KORVEX.ComparePropPage.1", Guid::fromString("{0590E559-4E04-440E-895B-04EF6A18B408}")},
    {"KORVEX.FormulaPropPage.1", Guid::fromString("{EB7AD428-4176-4EC6-8D2B-2DC8616BF1F3}")},
    {"KORVEX.MovingAveragePropPage.1", Guid::fromString("{D3E9F708-B7F2-444D-A655-4E1052174FB0}")},
    {"KORVEX.LoggerPropPage.1", Guid::fromString("{3B68378D-0138-4AEA-A351-814C62923CA1}")},
});

} // namespace

// The span refers to the static table itself, so it stays valid for the life of the program and
// nothing is copied.
std::span<const FixedClassId> fixedPageClassIds() {
    return kPageClassIds;
}

// Case is ignored but the rest must match exactly: "korvex.ledproppage.1" finds the third entry,
// while "KORVEX.LedPropPage" without its ".1" finds none. The first match wins, so a ProgID
// repeated in another case further down would never be reached.
std::optional<Guid> fixedPageClassId(std::string_view progId) {
    for (const FixedClassId& entry : kPageClassIds)
        if (automation::equalsIgnoreCase(entry.progId, progId)) return entry.classId;
    return std::nullopt;
}

} // namespace korvex::registry
