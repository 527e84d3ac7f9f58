/*
 * Answers a container's requests for a property frame without a window. The object installs itself
 * as the container's handler, builds a frame for each request and lets the session function act on
 * it.
 */
#include "pages/headless_frames.h"

namespace korvex::pages {

HeadlessPropertyFrames::HeadlessPropertyFrames(host::HeadlessContainer& container)
    : container_(container) {
    // The handler captures this, so the destructor has to remove it, and the container must
    // outlive this object.
    container_.setPropertyFrameHandler(
        [this](const host::PropertyFrameRequest& request) { return open(request); });
}

HeadlessPropertyFrames::~HeadlessPropertyFrames() {
    container_.setPropertyFrameHandler({});
}

automation::HRESULT runPropertyFrame(const host::PropertyFrameRequest& request,
                                     host::Container& container, const DialogAnswers& answers,
                                     const std::function<void(PropertyFrame&)>& session) {
    // The frame is local and ends with this call; a session must not keep the reference it is
    // given.
    PropertyFrame frame(request, &container, answers);
    // A frame none of whose pages exists cannot be shown.
    if (frame.pageCount() == 0) return automation::CLASS_E_CLASSNOTAVAILABLE;
    if (session) session(frame);
    return automation::S_OK;
}

automation::HRESULT HeadlessPropertyFrames::open(const host::PropertyFrameRequest& request) {
    const automation::HRESULT hr = runPropertyFrame(request, container_, dialogs_, session_);
    // Requests that fail, such as one without an existing page, are not counted.
    if (automation::succeeded(hr)) ++shown_;
    return hr;
}

} // namespace korvex::pages
