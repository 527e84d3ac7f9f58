/*
 * Runs a block and reports its outcome through events. The protocol object block_ decides when a
 * run is due and calls back into runBlock(), which fires the events around the derived control's
 * work. During that work report() can leave a status code and a refusal text, which errorReport()
 * logs, sends out and then resets for the next run.
 */
#include "core/control/block_control.h"

#include "core/control/event_delivery.h"
#include "core/control/system_messages.h"
#include "resources/string_table.h"

#include <algorithm>

namespace korvex::control {

using namespace automation;

// The class's default size is copied into the layout before block_ takes it over, since the
// protocol answers size queries from its layout.
BlockControl::BlockControl(const ControlClass& info, BlockLayout layout)
    : ControlBase(info), block_(*this, [&] {
          layout.defaultWidthTwips = info.defaultWidthTwips;
          layout.defaultHeightTwips = info.defaultHeightTwips;
          return std::move(layout);
      }()) {}

void BlockControl::report(unsigned messageId, HRESULT raisedCode, HRESULT wiredCode) {
    if (!wiredMode()) throwError(raisedCode, messageId);
    block_.setStatusCode(wiredCode);
    noteRefusal(resources::loadString(messageId));
}

// An empty text leaves the slot free for a later refusal. Newlines become spaces because the
// detail is appended to a log line.
void BlockControl::noteRefusal(std::string_view text) {
    // The first refusal since the last report is the one that explains it.
    if (!refusalDetail_.empty()) return;
    refusalDetail_ = text;
    std::replace(refusalDetail_.begin(), refusalDetail_.end(), '\n', ' ');
}

void BlockControl::deliver(DispId event, std::span<Variant> args) {
    deliverEvent(events(), event, args);
}

void BlockControl::deliverGroupEvent(DispId event, std::int32_t group) {
    fire(event, group);
}

// Status 0 resets the text and logs nothing; a positive code sends whatever text setErrorText()
// left.
void BlockControl::errorReport() {
    const std::int32_t status = block_.statusCode();
    if (status != 0) {
        if (status < 0) errorText_ = std::string(systemMessageTextOrUnknown(status));
        errorLog_.write(ambientDisplayName(), status,
                        refusalDetail_.empty() ? errorText_
                                               : errorText_ + " (" + refusalDetail_ + ")");
    } else {
        errorText_ = kNoErrorsText;
    }
    if (block_.cancelBlock())
        fireValidateGroup(2);
    else
        fire(block_.layout().errorOutEvent, Ref<Dispatch>(this), status, errorText_);
    // Cleared after the event, so a sink can still read the run's code.
    block_.setStatusCode(0);
    refusalDetail_.clear();
}

void BlockControl::runBlock() {
    // Keeps the control alive through its sinks, which may release the last outside reference.
    Ref<Dispatch> self(this);
    // Cleared before RunBlock fires, so a cancel left from an earlier run cannot stop this one.
    // Cancelling in the sink skips the work and the error report.
    block_.setCancelBlock(false);
    fire(block_.layout().runBlockEvent);
    if (block_.cancelBlock()) {
        fireValidateGroup(0);
        cancelRun();
        return;
    }
    doBlockWork();
    errorReport();
    fireBlockOutputs();
    fire(block_.layout().controlOutEvent);
}

// At 1440 twips to the inch, 480 is a third of an inch.
ControlClass blockClass(const char* name, unsigned userTypeNameId) {
    return ControlClass{
        .name = name,
        .defaultWidthTwips = 480,
        .defaultHeightTwips = 480,
        .helpContext = 0,
        .aboutDialogId = 0,
        .userTypeNameId = userTypeNameId,
        .stock = 0,
    };
}

} // namespace korvex::control
