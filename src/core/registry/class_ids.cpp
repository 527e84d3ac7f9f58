#include "core/registry/class_ids.h"

#include "core/automation/interface_info.h"

#include <array>

namespace korvex::registry {

namespace {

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
});

} // namespace

std::span<const FixedClassId> fixedClassIds() {
    return kClassIds;
}

std::optional<Guid> fixedClassId(std::string_view progId) {
    for (const FixedClassId& entry : kClassIds)
        if (automation::equalsIgnoreCase(entry.progId, progId)) return entry.classId;
    return std::nullopt;
}

} // namespace korvex::registry
