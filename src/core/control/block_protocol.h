#pragma once
// The block protocol of a dataflow host: the input slots with their valid flags, when a block
// run starts, the run guard that keeps runs from nesting, and the members every block control
// shares (ControlIn, InvalidProperty, PropertyValid, CancelBlock, StatusCode, UIActive,
// OrvaneInfo). The control supplies what the protocol needs through BlockClient.

#include "core/automation/interface_info.h"
#include "core/automation/variant.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace korvex::control {

using automation::DispId;
using automation::Variant;

// The DISPIDs of a block control's protocol members and events (they differ per control).
struct BlockLayout {
    DispId controlIn = 0;
    std::vector<DispId> inputs; // slot 2, 3, ... in order (slot 1 is always ControlIn)
    DispId runBlockEvent = 0;
    DispId controlOutEvent = 0;
    DispId validateGroupEvent = 0;
    DispId invalidateGroupEvent = 0;
    DispId errorOutEvent = 0;
    int defaultWidthTwips = 0;  // OrvaneInfo(1)
    int defaultHeightTwips = 0; // OrvaneInfo(2)
};

class BlockClient {
public:
    virtual ~BlockClient() = default;
    // The container's ambient user mode (false at design time).
    virtual bool blockUserMode() const = 0;
    // The control's block run; called under the run guard.
    virtual void runBlock() = 0;
    // Delivers one of the protocol's events (ValidateGroup, InvalidateGroup) with a group.
    virtual void deliverGroupEvent(DispId event, std::int32_t group) = 0;
};

class BlockProtocol {
public:
    BlockProtocol(BlockClient& client, BlockLayout layout);

    const BlockLayout& layout() const { return layout_; }
    int slotCount() const { return static_cast<int>(valid_.size()); }
    // 1-based slot of a DISPID; 0 when it maps to no slot.
    int slotOf(DispId dispid) const;
    bool slotValid(int slot) const;

    // --- members ---
    Variant controlIn() const; // VT_BOOL
    void putControlIn(const Variant& value);
    void putInvalidProperty(DispId dispid);
    bool propertyValid(DispId dispid) const;
    void putPropertyValid(DispId dispid, bool valid);
    Variant orvaneInfo(const Variant& index) const;
    void putOrvaneInfo(const Variant& index, const Variant& value);
    bool cancelBlock() const { return cancelBlock_; }
    void setCancelBlock(bool cancel) { cancelBlock_ = cancel; }
    std::int32_t statusCode() const { return statusCode_; }
    void setStatusCode(std::int32_t code) { statusCode_ = code; }
    static bool uiActive() { return true; }

    // An input property was stored: marks it changed and its slot valid (may start a run).
    void inputWritten(DispId dispid);

    // SetSlot and TryRun.
    void setSlot(DispId dispid, bool valid);
    bool tryRun();

    bool wiredMode() const { return wiredMode_; }
    void setWiredMode(bool wired) { wiredMode_ = wired; }
    bool controlInWired() const { return controlInWired_; }
    bool inputChanged() const { return inputChanged_; }
    bool running() const { return runGuard_.load() != 0; }

private:
    BlockClient& client_;
    BlockLayout layout_;
    std::vector<std::int32_t> valid_; // slot 1 .. n
    bool wiredMode_ = false;
    bool controlInWired_ = false;
    std::int16_t controlInValue_ = automation::VARIANT_TRUE;
    bool cancelBlock_ = false;
    std::atomic<std::int32_t> runGuard_{0};
    std::int32_t statusCode_ = 0;
    bool inputChanged_ = false;
    bool controlInChanged_ = false;
};

} // namespace korvex::control
