/*
 * Ties each ProgID to the class identifier a host asks for. The table is built at compile time and
 * is read-only; fixedClassIds gives a view of it and fixedClassId searches it from the top,
 * ignoring case. ClassObjects::fromClassTable looks up each control class here by ProgID, and a
 * class without a row gets no factory.
 */
#include "core/registry/class_ids.h"

#include "core/automation/interface_info.h"

#include <array>

namespace korvex::registry {

namespace {

// A new control class needs a row whose ProgID matches the one in its ClassInfo, suffix included;
// to_array works out the size. The order of rows does not set the order of the factories, which
// follows ClassInfo::order.
constexpr std::array kClassIds = std::to_array<FixedClassId>({
    {"KORVEX.LedCtrl", Guid::fromString("{D7A87FBF-150C-434A-AAB1-130692289306}")},
    {"KORVEX.ThreeDframeCtrl", Guid::fromString("{0ACBDF3B-F0B7-43D6-9C31-C698F5FC6719}")},
    {"KORVEX.ToggleSwitchCtrl", Guid::fromString("{578A3FE1-125A-4B53-87F7-BDE90E73A8E5}")},
    {"KORVEX.KnobCtrl", Guid::fromString("{6FAB80BF-F3F9-4393-8366-567ABF58ED3E}")},
    {"KORVEX.AnalogMeterCtrl", Guid::fromString("{1F5F2E49-0B6A-4407-BBB6-1BA4EA2F6F62}")},
    {"KORVEX.BarMeterCtrl", Guid::fromString("{0413D0B1-13CC-40CE-8D55-9347D985BD24}")},
    {"KORVEX.sliderCtrl", Guid::fromString("{BFC2511B-5E15-4E41-AB6B-617B73E5B03D}")},
    {"KORVEX.DVMCtrl", Guid::fromString("{5F8DA4FC-9AFF-4369-8DA3-CD8CFFBE8646}")},
    {"KORVEX.GraphCtrl.1", Guid::fromString("{EB52CF4E-EDB2-458A-BFE2-428D63A814C3}")},
    {"KORVEX.ScopeCtrl.1", Guid::fromString("{FA7EA282-E98E-47B6-BCA6-BDEE533D3D55}")},
    {"KORVEX.StripChartCtrl.1", Guid::fromString("{BA759145-0946-4EC7-A4EA-A5FE99244C5D}")},
    {"KORVEX.FIRFilterCtrl", Guid::fromString("{732A747F-0DA8-4750-A490-3C7AF9052536}")},
    {"KVX.FFTCtrl.1", Guid::fromString("{0A2C2F29-E017-4E16-B703-8A92E887B383}")},
    {"KVX.StatisticsCtrl.1", Guid::fromString("{2A97D99E-AE20-4F77-8FB1-58999AD31DE7}")},
    {"KORVEX.SignalGeneratorCtrl", Guid::fromString("{4C1E7A52-9B3D-4F86-A0E5-7D2C9B61F3A8}")},
    {"KORVEX.MqttSubscriberCtrl", Guid::fromString("{F1287F75-8596-481A-A389-E26555179F03}")},
    {"KORVEX.MqttPublisherCtrl", Guid::fromString("{739234EB-CEB8-4CFE-86BA-37F232126038}")},
    {"KORVEX.ModbusPollerCtrl", Guid::fromString("{B7E01AD6-2AE3-4C2A-9A0A-35A846BB25AA}")},
    {"KORVEX.ModbusWriterCtrl", Guid::fromString("{A8240CED-2339-472B-8F88-A0C9ACF9D9B6}")},
    {"KORVEX.ScpiInstrumentCtrl", Guid::fromString("{90020BA5-E70F-4C40-A469-683BD6D600D7}")},
    {"KORVEX.ConstantCtrl", Guid::fromString("{AB3DB493-5BB6-4531-A184-BA1F099F0DCC}")},
    {"KORVEX.ScaleOffsetCtrl", Guid::fromString("{C8EB8729-8C82-4349-8C81-D4414142D2E8}")},
    {"KORVEX.CompareCtrl", Guid::fromString("{CD6E6BF0-EA1A-4134-8A96-1C25998A7B47}")},
    {"KORVEX.SelectCtrl", Guid::fromString("{62A5EBE0-EF62-436B-81F2-998494EEA463}")},
    {"KORVEX.FormulaCtrl", Guid::fromString("{6C37B0C9-EC76-473E-8E6F-CD25258F0308}")},
    {"KORVEX.MovingAverageCtrl", Guid::fromString("{CE2C7FD0-6ACD-4DB8-A436-324D89F87C1B}")},
    {"KORVEX.LoggerCtrl", Guid::fromString("{EB0A6749-13EF-40B3-8630-4887C7B64E09}")},
});

} // namespace

// The span points into static storage, so it stays valid for the life of the program.
std::span<const FixedClassId> fixedClassIds() {
    return kClassIds;
}

std::optional<Guid> fixedClassId(std::string_view progId) {
    // Whole strings are compared: korvex.ledctrl finds the first row, while KORVEX.GraphCtrl finds
    // nothing because its row ends in .1.
    for (const FixedClassId& entry : kClassIds)
        if (automation::equalsIgnoreCase(entry.progId, progId)) return entry.classId;
    return std::nullopt;
}

} // namespace korvex::registry
