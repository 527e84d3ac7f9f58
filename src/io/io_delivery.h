#pragma once
// What an input block's run takes from its queue:
//   0 "Latest"  the newest item; older ones are skipped (counted in Skipped)
//   1 "Each"    the oldest item; one per run, the rest wait (the queue drops its oldest when
//               full, counted in Dropped)
//   2 "All"     every queued item, joined in arrival order into one array

#include "io/bounded_queue.h"
#include "io/sample_values.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace korvex::io {

enum class Delivery : std::int16_t { Latest = 0, Each = 1, All = 2 };

inline bool validDelivery(std::int32_t d) {
    return d >= 0 && d <= 2;
}

// Item is a struct with a `samples` member; the joined item keeps the newest item's other fields.
template <class Item>
std::optional<Item> takeDelivery(BoundedQueue<Item>& queue, Delivery delivery,
                                 std::uint64_t& skipped) {
    if (delivery == Delivery::Each) return queue.tryPop();
    std::vector<Item> items;
    if (queue.drainInto(items) == 0) return std::nullopt;
    if (delivery == Delivery::Latest) {
        skipped += items.size() - 1;
        return std::move(items.back());
    }
    if (items.size() == 1) return std::move(items.front());
    Samples joined;
    joined.array = true;
    std::size_t total = 0;
    for (const Item& item : items)
        total += item.samples.values.size();
    joined.values.reserve(total);
    for (const Item& item : items)
        appendSamples(joined, item.samples);
    Item out = std::move(items.back());
    out.samples = std::move(joined);
    return out;
}

} // namespace korvex::io
