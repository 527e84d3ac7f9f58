/*
 * Supplies the run sequence and refusal handling that the general blocks share. A run reaches
 * doBlockWork, which calls the block's produce, and then fireBlockOutputs, which announces the
 * output only if there was one. Property setters use accept or refuseInput to judge a value and
 * inputStored to finish the write. In each refusal the mode decides: outside wired mode an
 * exception is raised, in wired mode a status code and a reason are recorded and control returns.
 */
#include "blocks/general_block.h"

#include "core/control/event_rows.h"
#include "core/control/member_rows.h"
#include "core/gfx/surface.h"

namespace korvex::blocks {

using namespace automation;
using E = BlockEvents;

EventTable blockEventTable(std::string name, std::string help) {
    EventTable table(std::move(name), std::move(help));
    table
        .event(E::kDataReady, "DataReady", {{"nGroup", types::kLong}},
               "The outputs of a run are ready (group 0)")
        .event(E::kControlOut, "ControlOut")
        .event(E::kRunBlock, "RunBlock")
        .event(control::events::invalidateGroup(E::kInvalidateGroup))
        .event(control::events::errorOut(E::kErrorOut))
        .event(control::events::validateGroup(E::kValidateGroup));
    return table;
}

// These ids must be the ones blockEventTable declares; both take them from BlockEvents.
control::BlockLayout blockLayout(DispId controlIn, std::vector<DispId> inputs) {
    control::BlockLayout layout;
    layout.controlIn = controlIn;
    layout.inputs = std::move(inputs);
    layout.runBlockEvent = E::kRunBlock;
    layout.controlOutEvent = E::kControlOut;
    layout.validateGroupEvent = E::kValidateGroup;
    layout.invalidateGroupEvent = E::kInvalidateGroup;
    layout.errorOutEvent = E::kErrorOut;
    return layout;
}

// The picture is kept by reference, so the bitmap must outlive the control.
GeneralBlockControl::GeneralBlockControl(const control::ControlClass& info,
                                         control::BlockLayout layout, const gfx::Bitmap& picture)
    : BlockControl(info, std::move(layout)), picture_(picture) {}

void GeneralBlockControl::operate() {
    // Two guards: operating_ catches a nested Operate, such as one called from an event handler,
    // and running() catches a run that was started by other means.
    if (operating_ || block().running()) return;
    operating_ = true;
    try {
        runBlock();
    } catch (...) {
        // Outside wired mode failRun throws through here; if the flag stayed set, every later
        // Operate would do nothing.
        operating_ = false;
        throw;
    }
    operating_ = false;
}

bool GeneralBlockControl::accept(bool ok, std::string_view rule) {
    if (ok) return true;
    if (!wiredMode()) throw AutomationError(CTL_E_INVALIDPROPERTYVALUE, std::string(rule));
    block().setStatusCode(TYPE_E_TYPEMISMATCH);
    noteRefusal(rule);
    return false;
}

void GeneralBlockControl::refuseInput() {
    report(219); // raises outside wired mode
    inputRefused_ = true;
}

void GeneralBlockControl::inputStored(DispId dispid) {
    // The notification goes first, because inputWritten may start a run and its events would
    // otherwise precede the news of the change.
    boundPropertyChanged(dispid);
    if (wiredMode()) inputWritten(dispid);
}

void GeneralBlockControl::failRun(std::string_view reason, HRESULT code, HRESULT wiredCode) {
    if (!wiredMode()) throw AutomationError(code, std::string(reason));
    block().setStatusCode(wiredCode);
    noteRefusal(reason);
}

void GeneralBlockControl::doBlockWork() {
    // Cleared before the work, so that a throw from produce cannot leave the previous run's true
    // behind.
    produced_ = false;
    // The flag is used up here: one or several refused writes cost exactly one run, and the next
    // works on the stored inputs again.
    if (inputRefused_) {
        // The refused value was not taken: passing the old one on would repeat stale data.
        inputRefused_ = false;
        return;
    }
    produced_ = produce();
}

void GeneralBlockControl::fireBlockOutputs() {
    if (!produced_) return;
    fire(E::kDataReady, std::int32_t{0});
    fireOwnEvents();
}

void GeneralBlockControl::drawContent(gfx::Surface& memory, const gfx::Rect& /*content*/,
                                      const gfx::Rect& bounds) {
    if (picture_.width() <= 0 || picture_.height() <= 0) return;
    // selectBitmap is given a modifiable bitmap while picture_ is const, hence the copy.
    gfx::Bitmap source = picture_;
    const std::unique_ptr<gfx::Surface> pictureSurface = memory.createCompatible();
    if (!pictureSurface) return;
    pictureSurface->selectBitmap(&source);
    memory.stretchBlt(0, 0, bounds.width(), bounds.height(), *pictureSurface, 0, 0, source.width(),
                      source.height(), gfx::SRCCOPY);
    // Releases the bitmap from the surface before both go out of scope.
    pictureSurface->selectBitmap(nullptr);
}

} // namespace korvex::blocks
