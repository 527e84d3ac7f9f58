#pragma once
// Dispatch-table rows of the members every block control shares, placed at the DISPIDs each
// control's table gives them:
//
//   MemberTable<CLedCtrl>("_DLed", "...")
//       ...
//       .member(rows::controlIn(7))
//       .member(rows::invalidProperty(8))

#include "core/automation/interface_info.h"

#include <vector>

namespace korvex::control::rows {

// The protocol rows every block family places at consecutive DISPIDs from `first`: ControlIn,
// InvalidProperty, CancelBlock, StatusCode, UIActive.
std::vector<automation::MemberInfo> blockProtocol(automation::DispId first);
// PropertyValid and OrvaneInfo at `first` and `first` + 1.
std::vector<automation::MemberInfo> blockQuery(automation::DispId first);

// Block protocol (BlockControl).
automation::MemberInfo controlIn(automation::DispId dispid);       // VARIANT, hidden
automation::MemberInfo invalidProperty(automation::DispId dispid); // long, put only, hidden
automation::MemberInfo cancelBlock(automation::DispId dispid);     // VARIANT_BOOL
automation::MemberInfo statusCode(automation::DispId dispid);      // long, get only, hidden
automation::MemberInfo uiActive(automation::DispId dispid);        // VARIANT_BOOL, get, hidden
automation::MemberInfo propertyValid(automation::DispId dispid);   // (long) VARIANT_BOOL
automation::MemberInfo orvaneInfo(automation::DispId dispid);      // (VARIANT) VARIANT

// Help and property pages (ControlBase).
automation::MemberInfo showHelp(automation::DispId dispid);
automation::MemberInfo quickHelp(automation::DispId dispid);
automation::MemberInfo showPropertyPages(automation::DispId dispid); // returns VARIANT_BOOL
// VARIANT_BOOL, put only, hidden; type-library name "ShowCtrl" (ToggleSwitch, DVM).
automation::MemberInfo showControl(automation::DispId dispid);

} // namespace korvex::control::rows
