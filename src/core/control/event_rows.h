#pragma once
// Event-table rows of the block events every block control shares, placed at the DISPIDs each
// control's event table gives them:
//
//   EventTable("_DLedEvents", "...")
//       ...
//       .event(events::errorOut(6))
//       .event(events::validateGroup(7))

#include "core/automation/events.h"

namespace korvex::control::events {

// ErrorOut(IDispatch* pObject, long nErrorCode, BSTR bstrErrorString)
automation::EventInfo errorOut(automation::DispId dispid);
// ValidateGroup(long nGroup), help "Indicates output is valid."
automation::EventInfo validateGroup(automation::DispId dispid);
// InvalidateGroup(long nGroup)
automation::EventInfo invalidateGroup(automation::DispId dispid);

} // namespace korvex::control::events
