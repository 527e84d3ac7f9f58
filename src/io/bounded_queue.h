#pragma once
// The hand-over between an I/O worker thread and the runner: a queue of at most `capacity`
// items. When it is full a push drops the oldest item and counts it, so a slow panel sees the
// newest data and knows how much it missed; neither side ever waits for the other.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace korvex::io {

template <class T> class BoundedQueue {
public:
    explicit BoundedQueue(std::size_t capacity = 1024) : capacity_(capacity ? capacity : 1) {}

    // False when an older item had to make room.
    bool push(T item) {
        std::lock_guard lock(mutex_);
        bool room = true;
        while (items_.size() >= capacity_) {
            items_.pop_front();
            ++dropped_;
            room = false;
        }
        items_.push_back(std::move(item));
        return room;
    }
    std::optional<T> tryPop() {
        std::lock_guard lock(mutex_);
        if (items_.empty()) return std::nullopt;
        T item = std::move(items_.front());
        items_.pop_front();
        return item;
    }
    // Every queued item, oldest first, appended to `out`; answers how many.
    std::size_t drainInto(std::vector<T>& out) {
        std::lock_guard lock(mutex_);
        const std::size_t n = items_.size();
        for (T& item : items_)
            out.push_back(std::move(item));
        items_.clear();
        return n;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        items_.clear();
    }
    std::size_t size() const {
        std::lock_guard lock(mutex_);
        return items_.size();
    }
    std::size_t capacity() const {
        std::lock_guard lock(mutex_);
        return capacity_;
    }
    // Items dropped to make room since the queue was made.
    std::uint64_t dropped() const {
        std::lock_guard lock(mutex_);
        return dropped_;
    }

private:
    mutable std::mutex mutex_;
    std::deque<T> items_;
    std::size_t capacity_;
    std::uint64_t dropped_ = 0;
};

} // namespace korvex::io
