#pragma once
// The base of every block control (every control but the ThreeDframe): the control base with
// the block protocol, the error report of a run, the error log and event delivery of custom
// events. A control gives its DISPIDs in a BlockLayout and its run's work in doBlockWork and
// fireBlockOutputs; the common run shape is runBlock here.

#include "core/automation/variant.h"
#include "core/control/block_protocol.h"
#include "core/control/control_base.h"
#include "core/control/error_log.h"

#include <array>
#include <span>
#include <string>

namespace korvex::control {

inline constexpr const char* kNoErrorsText = "No Errors";

// The class constants of a block without a face of its own (the general and I/O blocks):
// 480 x 480 twips, like the signal blocks.
ControlClass blockClass(const char* name, unsigned userTypeNameId);

class BlockControl : public ControlBase, protected BlockClient {
public:
    BlockControl(const ControlClass& info, BlockLayout layout);

    BlockProtocol& block() { return block_; }
    const BlockProtocol& block() const { return block_; }
    bool wiredMode() const override { return block_.wiredMode(); }
    // Wired: statusCode := wiredCode, nothing raised. Otherwise raises.
    void report(unsigned messageId, HRESULT raisedCode = automation::CTL_E_INVALIDPROPERTYVALUE,
                HRESULT wiredCode = automation::TYPE_E_TYPEMISMATCH) override;
    const std::string& errorText() const { return errorText_; }
    // Wired: records the control's own words for a refused value (the rule it broke), which
    // the next error report adds to its log line and a host may add to its report. The
    // ErrorOut arguments stay the system's text.
    void noteRefusal(std::string_view text);
    // Whether a run of the block acts outside its panel (talks to a network peer, writes a
    // file), so that a host's trial run must not make one.
    virtual bool actsOutsideThePanel() const { return false; }
    const std::string& refusalDetail() const { return refusalDetail_; }
    // The text the next error report sends with a positive StatusCode (a block's own reason,
    // such as why a file could not be opened); a negative code takes the system's text.
    void setErrorText(std::string text) { errorText_ = std::move(text); }

    // --- block members (dual interface) ---
    Variant controlIn() const { return block_.controlIn(); }
    void setControlIn(const Variant& value) { block_.putControlIn(value); }
    void setInvalidProperty(std::int32_t dispid) { block_.putInvalidProperty(dispid); }
    bool cancelBlock() const { return block_.cancelBlock(); }
    void setCancelBlock(bool cancel) { block_.setCancelBlock(cancel); }
    std::int32_t statusCode() const { return block_.statusCode(); }
    bool uiActive() const { return BlockProtocol::uiActive(); }
    bool propertyValid(std::int32_t dispid) const { return block_.propertyValid(dispid); }
    void setPropertyValid(std::int32_t dispid, bool valid) {
        block_.putPropertyValid(dispid, valid);
    }
    Variant orvaneInfo(const Variant& index) const { return block_.orvaneInfo(index); }
    void setOrvaneInfo(const Variant& index, const Variant& value) {
        block_.putOrvaneInfo(index, value);
    }

    // Delivers a custom event to every sink (asking the event gate before each).
    void deliver(DispId event, std::span<Variant> args);
    template <class... Args> void fire(DispId event, Args&&... args) {
        std::array<Variant, sizeof...(Args)> list{Variant(std::forward<Args>(args))...};
        deliver(event, list);
    }
    void fireValidateGroup(std::int32_t group) { fire(block_.layout().validateGroupEvent, group); }

    // The error report step of a run: status code to text, the error log line, ErrorOut (or
    // ValidateGroup(2) when cancelled), then StatusCode := 0.
    void errorReport();

protected:
    // The common block run: RunBlock, the cancel check, the work, the error report, the
    // outputs, ControlOut.
    void runBlock() override;
    virtual void cancelRun() {}
    virtual void doBlockWork() = 0;
    virtual void fireBlockOutputs() = 0;
    // An input property was stored: marks its slot valid, which may start a run.
    void inputWritten(DispId dispid) { block_.inputWritten(dispid); }

    bool blockUserMode() const override { return ambientUserMode(); }
    void deliverGroupEvent(DispId event, std::int32_t group) override;

private:
    BlockProtocol block_;
    ErrorLog errorLog_;
    std::string errorText_ = kNoErrorsText;
    std::string refusalDetail_;
};

} // namespace korvex::control
