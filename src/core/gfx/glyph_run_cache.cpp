/*
 * Keeps glyph runs in a list ordered by use, with a hash index from font id and text to list
 * positions. A hit moves to the front; a miss builds the run, looks again under the lock, inserts
 * it and evicts from the back until the byte total fits. One mutex guards the list, the index and
 * the counters, and list and index must change together.
 */
#include "core/gfx/glyph_run_cache.h"

#include <functional>

namespace korvex::gfx {

GlyphRunCache::GlyphRunCache(std::size_t budgetBytes) : budget_(budgetBytes) {}

GlyphRunCache& GlyphRunCache::shared() {
    static GlyphRunCache* cache = new GlyphRunCache(); // drawn through until exit
    return *cache;
}

std::size_t GlyphRunCache::Hash::operator()(const KeyView& k) const {
    const std::size_t h = std::hash<std::string_view>{}(k.text);
    return h ^ (std::hash<std::uint64_t>{}(k.font) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
}

std::shared_ptr<const GlyphRun> GlyphRunCache::run(const Font& font, std::string_view utf8) {
    const KeyView wanted{font.id(), utf8};
    {
        std::lock_guard lock(mutex_);
        if (auto it = index_.find(wanted); it != index_.end()) {
            ++hits_;
            // Splicing relinks the node without copying it, so the iterator stored in the index
            // stays valid.
            order_.splice(order_.begin(), order_, it->second);
            return it->second->run;
        }
        ++misses_;
    }
    // Built without the lock: rasterising glyphs takes the font's own lock.
    auto built = std::make_shared<const GlyphRun>(makeGlyphRun(font, utf8));
    const std::size_t bytes = built->bytes() + sizeof(Entry) + utf8.size() + 4 * sizeof(void*);
    if (bytes > budget_ / 16) return built;

    std::lock_guard lock(mutex_);
    // Another thread may have added this key while the lock was free; its run wins and the one
    // built here is dropped.
    if (auto it = index_.find(wanted); it != index_.end()) return it->second->run; // raced
    order_.push_front(Entry{Key{wanted.font, std::string(utf8)}, built, bytes});
    index_.emplace(order_.front().key, order_.begin());
    bytes_ += bytes;
    evictToBudget();
    return built;
}

void GlyphRunCache::evictToBudget() {
    while (bytes_ > budget_ && !order_.empty()) {
        const Entry& oldest = order_.back();
        bytes_ -= oldest.bytes;
        // The key is read from the list node, so the index entry goes before the node does.
        index_.erase(oldest.key);
        order_.pop_back();
    }
}

// Runs already handed out live on through their shared_ptr, and the hit and miss counts are kept.
void GlyphRunCache::clear() {
    std::lock_guard lock(mutex_);
    index_.clear();
    order_.clear();
    bytes_ = 0;
}

GlyphRunCache::Stats GlyphRunCache::stats() const {
    std::lock_guard lock(mutex_);
    return {order_.size(), bytes_, hits_, misses_};
}

} // namespace korvex::gfx
