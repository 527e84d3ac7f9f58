/*
 * Numbers the published frames and builds the one message that brings a viewer up to date. publish
 * replaces the picture, records what changed and empties the cache, whose messages lead only to
 * the previous serial; messageSince then encodes on demand.
 */
#include "web/frame_feed.h"

#include "web/changed_rects.h"

namespace korvex::web {

void FrameFeed::publish(std::shared_ptr<const gfx::Bitmap> picture, std::vector<gfx::Rect> changed,
                        std::uint32_t iteration) {
    picture_ = std::move(picture);
    ++serial_;
    if (serial_ == 0) serial_ = 1; // after four billion frames: every viewer starts over
    iteration_ = iteration;
    history_.push_back({serial_, std::move(changed)});
    while (history_.size() > kHistory)
        history_.pop_front();
    cache_.clear();
}

FrameMessage FrameFeed::messageSince(std::uint32_t seen) {
    if (serial_ == 0 || seen == serial_ || picture_ == nullptr) return nullptr;
    // Too old, from the future (a serial of an earlier server) or nothing: the whole picture.
    const bool whole =
        seen == 0 || history_.empty() || seen + 1 < history_.front().serial || seen > serial_;
    // All viewers that need the whole picture share key 0, whatever they saw last. With serials 5
    // to 36 in the history, a viewer at 4 still gets merged changes, one at 3 the whole picture.
    const std::uint32_t key = whole ? 0 : seen;
    if (const auto it = cache_.find(key); it != cache_.end()) return it->second;

    FrameHeader header{whole, serial_, iteration_, picture_->size()};
    std::vector<gfx::Rect> rects;
    if (whole) {
        if (!picture_->bounds().empty()) rects.push_back(picture_->bounds());
    } else {
        for (const Entry& e : history_)
            if (e.serial > seen) rects = mergeRects(rects, e.changed, picture_->size());
    }
    auto message = std::make_shared<const std::vector<std::uint8_t>>(
        encodeFrame(header, *picture_, rects, encoding_));
    encodedBytes_ += message->size();
    cache_.emplace(key, message);
    return message;
}

} // namespace korvex::web
