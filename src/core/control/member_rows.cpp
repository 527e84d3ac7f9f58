/*
 * Builds dispatch-table rows that several controls share, so that name, type, accessors and help
 * text are defined once and only the DISPID varies. Each single-row function hands a small lambda
 * to row, which runs it on a temporary member table and returns the finished entry. blockProtocol
 * and blockQuery combine these rows into runs of consecutive DISPIDs.
 */
#include "core/control/member_rows.h"

#include "core/automation/member_table.h"
#include "core/control/block_control.h"

namespace korvex::control::rows {

using namespace automation;

namespace {

// T is the class whose member functions the row binds. The callback must add a member, since
// front() on an empty list is undefined, and anything after the first is dropped. The result is
// returned by value because the table is local to this call.
template <class T, class Add> MemberInfo row(Add add) {
    MemberTable<T> table("row", "");
    add(table);
    return table.build().members().front();
}

} // namespace

MemberInfo controlIn(DispId dispid) {
    return row<BlockControl>([&](auto& t) {
        t.property(dispid, "ControlIn", types::kVariant, &BlockControl::controlIn,
                   &BlockControl::setControlIn, "Used to trigger block in wired mode.")
            .hidden();
    });
}

MemberInfo invalidProperty(DispId dispid) {
    return row<BlockControl>([&](auto& t) {
        // Registered with a setter alone, so there is no read accessor behind this row.
        t.putter(dispid, "InvalidProperty", types::kLong, &BlockControl::setInvalidProperty)
            .hidden();
    });
}

MemberInfo cancelBlock(DispId dispid) {
    return row<BlockControl>([&](auto& t) {
        t.property(dispid, "CancelBlock", types::kBool, &BlockControl::cancelBlock,
                   &BlockControl::setCancelBlock, "Used to cancel control's output.");
    });
}

MemberInfo statusCode(DispId dispid) {
    return row<BlockControl>([&](auto& t) {
        t.getter(dispid, "StatusCode", types::kLong, &BlockControl::statusCode,
                 "Status code returned from control's function.")
            .hidden();
    });
}

MemberInfo uiActive(DispId dispid) {
    return row<BlockControl>([&](auto& t) {
        t.getter(dispid, "UIActive", types::kBool, &BlockControl::uiActive,
                 "True indicates control is visible when active")
            .hidden();
    });
}

MemberInfo propertyValid(DispId dispid) {
    return row<BlockControl>([&](auto& t) {
        t.property(dispid, "PropertyValid", types::kBool, {{"dispidProperty", types::kLong}},
                   &BlockControl::propertyValid, &BlockControl::setPropertyValid);
    });
}

MemberInfo orvaneInfo(DispId dispid) {
    return row<BlockControl>([&](auto& t) {
        t.property(dispid, "OrvaneInfo", types::kVariant, {{"varIndex", types::kVariant}},
                   &BlockControl::orvaneInfo, &BlockControl::setOrvaneInfo);
    });
}

MemberInfo showHelp(DispId dispid) {
    return row<ControlBase>(
        [&](auto& t) { t.method(dispid, "ShowHelp", types::kVoid, {}, &ControlBase::showHelp); });
}

MemberInfo quickHelp(DispId dispid) {
    // Bound to the same function as ShowHelp, so the two names differ only in how a caller reaches
    // it.
    return row<ControlBase>(
        [&](auto& t) { t.method(dispid, "QuickHelp", types::kVoid, {}, &ControlBase::showHelp); });
}

MemberInfo showPropertyPages(DispId dispid) {
    return row<ControlBase>([&](auto& t) {
        t.method(dispid, "ShowPropertyPages", types::kBool, {}, &ControlBase::showPropertyPages);
    });
}

MemberInfo showControl(DispId dispid) {
    return row<ControlBase>([&](auto& t) {
        t.putter(dispid, "ShowControl", types::kBool, &ControlBase::showControl)
            .hidden()
            .libraryName("ShowCtrl");
    });
}

// The order here fixes the numbering: with first = 7, ControlIn is 7, InvalidProperty 8,
// CancelBlock 9, StatusCode 10 and UIActive 11. Inserting or reordering a row renumbers those
// after it, which breaks callers that stored a DISPID.
std::vector<MemberInfo> blockProtocol(DispId first) {
    return {controlIn(first), invalidProperty(first + 1), cancelBlock(first + 2),
            statusCode(first + 3), uiActive(first + 4)};
}

// Takes up two DISPIDs, so the caller's next free number is first + 2.
std::vector<MemberInfo> blockQuery(DispId first) {
    return {propertyValid(first), orvaneInfo(first + 1)};
}

} // namespace korvex::control::rows
