// The Statistics block's entry in the module's class list and its types in the type library.
#include "analysis/statistics_ctrl.h"
#include "core/automation/typelib.h"
#include "core/registry/class_table.h"
#include "resources/signal_pictures.h"

namespace korvex::analysis {

// The dual interface name is written twice, as the coclass's default interface and as the name
// given to addAutomationClass, and the two must stay equal for the coclass to refer to the
// interface added here.
void CStatisticsCtrl::registerTypes(automation::TypeLibrary& library) {
    automation::CoclassInfo coclass;
    coclass.name = "Statistics";
    coclass.help = "Statistics Control";
    coclass.defaultInterface = "_DualStatistics";
    coclass.dispatchInterface = "_DStatistics";
    coclass.sourceInterface = "_DStatisticsEvents";
    // The coclass is moved away in this call, so its fields have to be filled in before it.
    library.addAutomationClass(statisticsInterface(), "_DualStatistics",
                               "Dual interface for CStatistics", &statisticsEvents(),
                               std::move(coclass));
}

namespace {

const registry::ClassRegistration kStatisticsRegistration{{
    .progId = "KVX.StatisticsCtrl.1",
    .className = "CStatisticsCtrl",
    .order = 14,
    .userTypeNameId = 224,
    .bitmapId = resources::kBitmapStatistics,
    .insertable = false,
    .miscStatus = registry::kMiscStatusInvisibleAtRuntime,
    .create =
        [] {
            // Handing back a ControlBase reference lets the caller create the block without
            // knowing its concrete type.
            return automation::Ref<control::ControlBase>(automation::makeRef<CStatisticsCtrl>());
        },
    .registerTypes = &CStatisticsCtrl::registerTypes,
}};

} // namespace

} // namespace korvex::analysis
