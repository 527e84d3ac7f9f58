#pragma once
// The frames of a picture for any number of viewers, each at its own pace. Every published
// frame gets a serial and keeps the rectangles that changed in it; a viewer asks for what it
// lacks since the last serial it saw and gets one message: the changed rectangles of every
// frame it missed, merged, or the whole picture when it saw none or too old a one. Messages are
// encoded once and shared by every viewer that is at the same place, so fifty viewers that keep
// up cost one encoding per frame. A viewer holds at most one message, so a slow one gets fewer
// frames, never a growing queue.

#include "core/gfx/bitmap.h"
#include "web/frame_encoding.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace korvex::web {

using FrameMessage = std::shared_ptr<const std::vector<std::uint8_t>>;

class FrameFeed {
public:
    static constexpr std::size_t kHistory = 32; // frames a late viewer can catch up by

    explicit FrameFeed(Encoding encoding = Encoding::Png) : encoding_(encoding) {}

    // A new frame of `picture` in which `changed` changed, after `iteration` iterations.
    void publish(std::shared_ptr<const gfx::Bitmap> picture, std::vector<gfx::Rect> changed,
                 std::uint32_t iteration);
    std::uint32_t serial() const { return serial_; } // 0: nothing published yet

    // What a viewer that last saw `seen` (0: nothing) lacks; null when it is up to date.
    FrameMessage messageSince(std::uint32_t seen);

    Encoding encoding() const { return encoding_; }
    std::size_t encodedBytes() const { return encodedBytes_; } // for measurements

private:
    struct Entry {
        std::uint32_t serial;
        std::vector<gfx::Rect> changed;
    };

    Encoding encoding_;
    std::shared_ptr<const gfx::Bitmap> picture_;
    std::uint32_t serial_ = 0;
    std::uint32_t iteration_ = 0;
    std::deque<Entry> history_;
    std::map<std::uint32_t, FrameMessage> cache_; // by `seen`, for the current serial
    std::size_t encodedBytes_ = 0;
};

} // namespace korvex::web
