#pragma once
// The property frame hook of the headless container: while this object lives, a control's
// ShowPropertyPages opens a PropertyFrame with its pages. A session function plays the user's
// part while the modal frame is open (a test, or the command line rendering it); without one
// the frame opens, loads its first page and is cancelled.

#include "core/host/headless_container.h"
#include "pages/property_frame.h"

#include <functional>

namespace korvex::pages {

// What the hook does for one request: the frame opens on the request's pages (none that exists:
// CLASS_E_CLASSNOTAVAILABLE), `session` plays the user's part, and the frame closes when it
// returns.
automation::HRESULT runPropertyFrame(const host::PropertyFrameRequest& request,
                                     host::Container& container, const DialogAnswers& answers,
                                     const std::function<void(PropertyFrame&)>& session);

class HeadlessPropertyFrames {
public:
    explicit HeadlessPropertyFrames(host::HeadlessContainer& container);
    ~HeadlessPropertyFrames();
    HeadlessPropertyFrames(const HeadlessPropertyFrames&) = delete;
    HeadlessPropertyFrames& operator=(const HeadlessPropertyFrames&) = delete;

    void setSession(std::function<void(PropertyFrame&)> session) { session_ = std::move(session); }
    DialogAnswers& dialogs() { return dialogs_; }
    int framesShown() const { return shown_; }

private:
    automation::HRESULT open(const host::PropertyFrameRequest& request);

    host::HeadlessContainer& container_;
    std::function<void(PropertyFrame&)> session_;
    DialogAnswers dialogs_;
    int shown_ = 0;
};

} // namespace korvex::pages
