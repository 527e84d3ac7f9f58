#pragma once
// The base of the general blocks (Constant, ScaleOffset, Compare, Select, Formula,
// MovingAverage, Logger): block controls with no face at run time, whose picture is their
// toolbox bitmap stretched over the control. A block gives its work in produce(); a run fires
// RunBlock, does the work, reports (ErrorOut), fires DataReady(0) when the work produced an
// output, then ControlOut. Operate runs the same sequence on demand, wired or not.
//
// Every block shares one event table layout (DataReady 1, ControlOut 2, RunBlock 3,
// InvalidateGroup 4, ErrorOut 5, ValidateGroup 6; a block's own events follow) and one rule for
// refused values: outside wired mode error 380 with the rule as its description; wired,
// StatusCode := 0x80028CA0 and the value is not taken (a refused data input also keeps the
// next run from passing anything on).

#include "blocks/block_ports.h"
#include "core/automation/member_table.h"
#include "core/control/block_control.h"
#include "core/control/member_rows.h"
#include "core/gfx/bitmap.h"

#include <span>
#include <string_view>
#include <vector>

namespace korvex::blocks {

struct BlockEvents {
    static constexpr automation::DispId kDataReady = 1;
    static constexpr automation::DispId kControlOut = 2;
    static constexpr automation::DispId kRunBlock = 3;
    static constexpr automation::DispId kInvalidateGroup = 4;
    static constexpr automation::DispId kErrorOut = 5;
    static constexpr automation::DispId kValidateGroup = 6;
    static constexpr automation::DispId kFirstOwnEvent = 7;
};

// The event table every general block starts from; a block adds its own events after these.
automation::EventTable blockEventTable(std::string name, std::string help);

// The layout of a general block: ControlIn, the inputs as slots 2, 3, ... and the shared events.
control::BlockLayout blockLayout(automation::DispId controlIn,
                                 std::vector<automation::DispId> inputs);

class GeneralBlockControl : public control::BlockControl {
public:
    const gfx::Bitmap& picture() const { return picture_; }
    // Every input and output, for the reference.
    virtual std::span<const BlockPort> ports() const = 0;

    // One run of the block (RunBlock, the work, the report, DataReady, ControlOut), wired or
    // not. Does nothing while a run of this block is in progress.
    void operate();

protected:
    GeneralBlockControl(const control::ControlClass& info, control::BlockLayout layout,
                        const gfx::Bitmap& picture);

    // Step 1 of a setting write: true when `ok`; otherwise refuses with `rule` (raises outside
    // wired mode; wired, sets StatusCode and answers false).
    bool accept(bool ok, std::string_view rule);
    // A data input that is not a number or an array of numbers: message 219 as the rule says;
    // wired, the next run passes nothing on.
    void refuseInput();
    // The last steps of a write (also after a wired refusal): the change notification and, when
    // wired, the input's slot (which may start a run).
    void inputStored(automation::DispId dispid);
    // A failure of the run's work: raises `code` with `reason` outside wired mode; wired,
    // StatusCode := wiredCode and the reason goes with the report.
    void failRun(std::string_view reason,
                 automation::HRESULT code = automation::CTL_E_INVALIDPROPERTYVALUE,
                 automation::HRESULT wiredCode = automation::TYPE_E_TYPEMISMATCH);

    // The block's work on its stored inputs; true when it produced an output (DataReady(0)
    // fires). A refusal goes through failRun.
    virtual bool produce() = 0;
    // The block's own events after DataReady (Compare's StateChanged).
    virtual void fireOwnEvents() {}

    void doBlockWork() final;
    void fireBlockOutputs() final;
    void drawContent(gfx::Surface& memory, const gfx::Rect& content,
                     const gfx::Rect& bounds) override;
    bool drawsFocusInPaint() const override { return false; }

private:
    const gfx::Bitmap& picture_;
    bool produced_ = false;
    bool inputRefused_ = false;
    bool operating_ = false;
};

} // namespace korvex::blocks
