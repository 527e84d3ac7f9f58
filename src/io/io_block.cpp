/*
 * Runs the cycle shared by blocks that own an I/O session. On each run doBlockWork() starts or
 * replaces the session, collects link changes and queued issues, calls the block's own runWork()
 * and reports the failures gathered on the way as one refusal. fireBlockOutputs() then announces
 * the data and the link state. Settings do not touch a running session: they set restartSession_,
 * which the next connect() acts on.
 */
#include "io/io_block.h"

#include "core/automation/error.h"
#include "core/control/event_rows.h"
#include "core/gfx/surface.h"

namespace korvex::io {

using namespace automation;

EventInterfaceInfo ioEventTable(std::string name, std::string help) {
    return EventTable(std::move(name), std::move(help))
        .event(IoEvents::kDataReady, "DataReady", {{"nGroup", types::kLong}})
        .event(IoEvents::kControlOut, "ControlOut")
        .event(IoEvents::kRunBlock, "RunBlock")
        .event(control::events::invalidateGroup(IoEvents::kInvalidateGroup))
        .event(control::events::errorOut(IoEvents::kErrorOut))
        .event(control::events::validateGroup(IoEvents::kValidateGroup))
        .build();
}

// The event ids here must be the ones ioEventTable() declares; both take them from IoEvents.
control::BlockLayout ioLayout(DispId controlIn, std::vector<DispId> inputs) {
    control::BlockLayout layout;
    layout.controlIn = controlIn;
    layout.inputs = std::move(inputs);
    layout.runBlockEvent = IoEvents::kRunBlock;
    layout.controlOutEvent = IoEvents::kControlOut;
    layout.validateGroupEvent = IoEvents::kValidateGroup;
    layout.invalidateGroupEvent = IoEvents::kInvalidateGroup;
    layout.errorOutEvent = IoEvents::kErrorOut;
    return layout;
}

IoBlockControl::IoBlockControl(const control::ControlClass& info, control::BlockLayout layout,
                               const gfx::Bitmap& picture)
    : BlockControl(info, std::move(layout)), picture_(picture) {}

// Ends the session while the other members still exist, since its worker runs until it is joined.
IoBlockControl::~IoBlockControl() {
    disconnect();
}

LinkStatus IoBlockControl::linkStatus() const {
    return session_ ? session_->link().snapshot() : LinkStatus{};
}

// The count belongs to the session, so it is 0 without one and does not carry over to a new one.
// Larger counts are capped: 3000000000 is reported as 2147483647.
std::int32_t IoBlockControl::dropped() const {
    if (!session_) return 0;
    const std::uint64_t n = session_->dropped();
    return n > 0x7fffffffu ? 0x7fffffff : static_cast<std::int32_t>(n);
}

void IoBlockControl::setQueueSize(std::int32_t size) {
    if (acceptSetting(size >= kMinQueueSize && size <= kMaxQueueSize,
                      "QueueSize must be between 1 and 1048576.")) {
        queueSize_ = size;
        restartSession_ = true;
        setModifiedFlag();
    }
}

void IoBlockControl::connect() {
    if (session_ && !restartSession_) return;
    // The old session is gone before the new one is made, so the two never overlap. If
    // makeSession() throws, session_ stays empty and the next run tries again.
    session_.reset();
    restartSession_ = false;
    seenLinkChanges_ = 0;
    session_ = makeSession();
    invalidateControl();
}

void IoBlockControl::disconnect() {
    if (!session_) return;
    session_.reset(); // joins the worker
    seenLinkChanges_ = 0;
    // Makes the next fireBlockOutputs() announce the link group, although no session is left to
    // report the change.
    linkChanged_ = true;
}

// Outside wired mode a broken rule throws. In wired mode it sets the status code, notes the
// refusal and returns false, and the caller must then leave the old setting in place.
bool IoBlockControl::acceptSetting(bool ok, std::string_view rule) {
    if (ok) return true;
    if (!wiredMode()) throw AutomationError(CTL_E_INVALIDPROPERTYVALUE, std::string(rule));
    block().setStatusCode(TYPE_E_TYPEMISMATCH);
    noteRefusal(rule);
    return false;
}

void IoBlockControl::settingStored(DispId dispid, bool reconnect) {
    if (reconnect) restartSession_ = true;
    setModifiedFlag();
    boundPropertyChanged(dispid);
}

// Keeps the first text of a run and only counts the rest, so three failures end as the first text
// plus "(and 2 more)".
void IoBlockControl::failRun(std::string text) {
    if (runFailure_.empty())
        runFailure_ = std::move(text);
    else
        ++moreFailures_;
}

void IoBlockControl::startSessionIfNeeded() {
    if (!session_ || restartSession_) connect();
}

void IoBlockControl::collectLinkChanges() {
    IoSession* s = session_.get();
    if (!s) return;
    const LinkStatus status = s->link().snapshot();
    // Comparing the change count, not the state, also catches a link that dropped and came back
    // between two runs. Several changes are reported once, with the latest state.
    if (status.changes != seenLinkChanges_) {
        seenLinkChanges_ = status.changes;
        linkChanged_ = true;
        invalidateControl();
        if (status.state == LinkState::Reconnecting || status.state == LinkState::Refused)
            failRun(linkStatusText(status));
    }
    std::vector<std::string> issues;
    s->issues().drainInto(issues);
    for (std::string& issue : issues)
        failRun(std::move(issue));
}

void IoBlockControl::doBlockWork() {
    // Cleared before the session is started, because link changes and issues collected below
    // already count as failures of this run. They are noted before those of runWork(), so a link
    // failure supplies the leading text.
    runFailure_.clear();
    moreFailures_ = 0;
    startSessionIfNeeded();
    collectLinkChanges();
    runWork();
    if (runFailure_.empty()) return;
    if (moreFailures_ > 0) runFailure_ += " (and " + std::to_string(moreFailures_) + " more)";
    // A value refused before the run keeps its own code and words.
    if (block().statusCode() == 0) block().setStatusCode(E_FAIL);
    noteRefusal(runFailure_);
}

void IoBlockControl::fireBlockOutputs() {
    fireDataOutputs();
    if (linkChanged_) {
        // Cleared before firing, so that a link change made while the event is handled, such as a
        // disconnect(), is kept for the next run.
        linkChanged_ = false;
        fire(IoEvents::kDataReady, kLinkGroup);
    } else {
        fireValidateGroup(kLinkGroup);
    }
}

void IoBlockControl::drawContent(gfx::Surface& memory, const gfx::Rect& /*content*/,
                                 const gfx::Rect& bounds) {
    // The lamp needs room: it covers 4 by 4 pixels, one pixel in from the top and right edges, so
    // in a picture 32 wide it takes columns 27 to 30.
    if (picture_.width() < 8 || picture_.height() < 8) return;
    gfx::Bitmap source = picture_;
    // The link lamp in the top right corner: grey idle, amber on the way, green connected,
    // red refused.
    gfx::Pixel lamp = 0xff808080u;
    switch (linkStatus().state) {
    case LinkState::Idle:
        break;
    case LinkState::Connecting:
    case LinkState::Reconnecting:
        lamp = 0xffffb000u;
        break;
    case LinkState::Connected:
        lamp = 0xff00c000u;
        break;
    case LinkState::Refused:
        lamp = 0xffe00000u;
        break;
    }
    const int w = source.width();
    // Painted before the stretch below, so the lamp scales with the picture.
    for (int y = 1; y < 5; ++y)
        for (int x = w - 5; x < w - 1; ++x)
            source.setPixel(x, y, lamp);
    const std::unique_ptr<gfx::Surface> pictureSurface = memory.createCompatible();
    if (!pictureSurface) return;
    pictureSurface->selectBitmap(&source);
    memory.stretchBlt(0, 0, bounds.width(), bounds.height(), *pictureSurface, 0, 0, source.width(),
                      source.height(), gfx::SRCCOPY);
    pictureSurface->selectBitmap(nullptr);
}

} // namespace korvex::io
