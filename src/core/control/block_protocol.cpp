/*
 * Tracks which inputs of a block are valid and starts the client's run once they all are. Property
 * writes and validity changes end in setSlot(), which announces an invalid group, tries a run or
 * announces a valid group. tryRun() also requires wired mode and user mode. When ControlIn is
 * wired, new input values wait until ControlIn is written too.
 */
#include "core/control/block_protocol.h"

#include "core/automation/convert.h"

#include <algorithm>

namespace korvex::control {

using namespace automation;

// Every slot starts valid, with one extra for ControlIn: three inputs give four flags. The size
// comes from layout_ because the parameter has already been moved from.
BlockProtocol::BlockProtocol(BlockClient& client, BlockLayout layout)
    : client_(client), layout_(std::move(layout)), valid_(layout_.inputs.size() + 1, 1) {}

// Slots count from 1, and 0 means unknown. ControlIn is slot 1, so the second input is slot 3 and
// its flag is valid_[2].
int BlockProtocol::slotOf(DispId dispid) const {
    if (dispid == layout_.controlIn) return 1;
    auto it = std::find(layout_.inputs.begin(), layout_.inputs.end(), dispid);
    return it == layout_.inputs.end() ? 0 : static_cast<int>(it - layout_.inputs.begin()) + 2;
}

bool BlockProtocol::slotValid(int slot) const {
    return slot >= 1 && slot <= slotCount() && valid_[static_cast<std::size_t>(slot - 1)] != 0;
}

Variant BlockProtocol::controlIn() const {
    return Variant::boolean(controlInValue_);
}

// A value that does not convert to a boolean is ignored. Both change flags are set before
// setSlot(), which may start the run at once.
void BlockProtocol::putControlIn(const Variant& value) {
    std::optional<Variant> converted = changeType(value, VT_BOOL);
    if (!converted) return;
    controlInValue_ = converted->boolRaw();
    inputChanged_ = true;
    controlInChanged_ = true;
    setSlot(layout_.controlIn, true);
}

void BlockProtocol::putInvalidProperty(DispId dispid) {
    wiredMode_ = true;
    if (dispid == layout_.controlIn) controlInWired_ = true;
    setSlot(dispid, false);
}

// A DISPID that has no slot counts as valid.
bool BlockProtocol::propertyValid(DispId dispid) const {
    const int slot = slotOf(dispid);
    return slot == 0 || slotValid(slot);
}

// DISPID 0 addresses the whole group: true tries a run directly and false only fires the
// invalidate event, leaving the slots alone.
void BlockProtocol::putPropertyValid(DispId dispid, bool valid) {
    wiredMode_ = true;
    if (dispid == layout_.controlIn) {
        controlInWired_ = true;
        setSlot(dispid, valid);
    } else if (dispid == 0) {
        if (!valid)
            client_.deliverGroupEvent(layout_.invalidateGroupEvent, 0);
        else
            tryRun();
    } else {
        setSlot(dispid, valid);
    }
}

Variant BlockProtocol::orvaneInfo(const Variant& index) const {
    std::optional<std::int32_t> i = toLong(index);
    if (!i) return {};
    switch (*i) {
    case 1:
        return Variant(static_cast<std::int32_t>(layout_.defaultWidthTwips));
    case 2:
        return Variant(static_cast<std::int32_t>(layout_.defaultHeightTwips));
    case 3:
    case 4:
        return Variant(false);
    case 5:
        return Variant(controlInWired_);
    case 6:
        return Variant(wiredMode_);
    default:
        return {};
    }
}

// Only the two wiring flags, 5 and 6, can be written; other indexes and unconvertible values are
// ignored.
void BlockProtocol::putOrvaneInfo(const Variant& index, const Variant& value) {
    std::optional<std::int32_t> i = toLong(index);
    if (!i || (*i != 5 && *i != 6)) return;
    std::optional<bool> flag = toBool(value);
    if (!flag) return;
    (*i == 5 ? controlInWired_ : wiredMode_) = *flag;
}

void BlockProtocol::inputWritten(DispId dispid) {
    inputChanged_ = true;
    setSlot(dispid, true);
}

void BlockProtocol::setSlot(DispId dispid, bool valid) {
    const int slot = slotOf(dispid);
    if (slot == 0) return;
    valid_[static_cast<std::size_t>(slot - 1)] = valid ? 1 : 0;
    if (!valid) {
        client_.deliverGroupEvent(layout_.invalidateGroupEvent, 0);
        return;
    }
    if (inputChanged_) {
        if (!controlInWired_) {
            tryRun();
            return;
        }
        if (controlInChanged_) {
            tryRun();
            return;
        }
    }
    // Reached when no input was written, or when a written input still waits for ControlIn.
    const bool allValid = std::all_of(valid_.begin(), valid_.end(), [](auto f) { return f != 0; });
    if (allValid && client_.blockUserMode() && wiredMode_)
        client_.deliverGroupEvent(layout_.validateGroupEvent, 0);
}

// True means that a run took place or one was already under way.
bool BlockProtocol::tryRun() {
    const bool allValid = std::all_of(valid_.begin(), valid_.end(), [](auto f) { return f != 0; });
    if (!allValid || !client_.blockUserMode() || !wiredMode_) return false;
    if (controlInWired_) valid_[0] = 0; // the next run waits for a new ControlIn, silently
    // A sink that writes an input during a run gets here again: the guard goes from 1 to 2, no
    // nested run starts, and it drops back to 1.
    if (runGuard_.fetch_add(1) + 1 == 1 && runGuard_.load() == 1) {
        struct EndOfRun {
            BlockProtocol& p;
            ~EndOfRun() {
                p.inputChanged_ = false;
                p.controlInChanged_ = false;
            }
        };
        // The guard is released and the flags cleared even when a run throws.
        struct Release {
            std::atomic<std::int32_t>& guard;
            ~Release() { guard.fetch_sub(1); }
        } release{runGuard_};
        // Declared after release, so it is destroyed first and the flags are cleared while the
        // guard is still held.
        EndOfRun end{*this};
        client_.runBlock();
        return true;
    }
    runGuard_.fetch_sub(1);
    return true;
}

} // namespace korvex::control
