#include "pages/headless_frames.h"

namespace korvex::pages {

HeadlessPropertyFrames::HeadlessPropertyFrames(host::HeadlessContainer& container)
    : container_(container) {
    container_.setPropertyFrameHandler(
        [this](const host::PropertyFrameRequest& request) { return open(request); });
}

HeadlessPropertyFrames::~HeadlessPropertyFrames() {
    container_.setPropertyFrameHandler({});
}

automation::HRESULT HeadlessPropertyFrames::open(const host::PropertyFrameRequest& request) {
    PropertyFrame frame(request, &container_, dialogs_);
    // A frame none of whose pages exists cannot be shown.
    if (frame.pageCount() == 0) return automation::CLASS_E_CLASSNOTAVAILABLE;
    ++shown_;
    if (session_) session_(frame);
    return automation::S_OK;
}

} // namespace korvex::pages
