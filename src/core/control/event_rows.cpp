/*
 * Builds the descriptions of the shared block events; name, typed parameters and help text are
 * fixed here, while the caller picks the DISPID, so one event can sit at different numbers in
 * different controls.
 */
#include "core/control/event_rows.h"

namespace korvex::control::events {

namespace types = automation::types;

automation::EventInfo errorOut(automation::DispId dispid) {
    return {dispid,
            "ErrorOut",
            {{"pObject", types::kDispatch},
             {"nErrorCode", types::kLong},
             {"bstrErrorString", types::kBstr}},
            {}};
}

automation::EventInfo validateGroup(automation::DispId dispid) {
    return {dispid, "ValidateGroup", {{"nGroup", types::kLong}}, "Indicates output is valid."};
}

automation::EventInfo invalidateGroup(automation::DispId dispid) {
    return {dispid, "InvalidateGroup", {{"nGroup", types::kLong}}, {}};
}

} // namespace korvex::control::events
