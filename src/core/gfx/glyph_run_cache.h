#pragma once
// Rasterised text kept between paints: the glyph runs of recently drawn texts, keyed by the
// font and the text, within a memory budget, the least recently used run leaving first. A
// font's face, size and style never change after it is created, so its id names all three and
// a run found is exactly the run that would be built again; a control whose font changes
// draws with another font object and finds other runs. Safe to use from any thread.

#include "core/gfx/glyph_run.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace korvex::gfx {

class GlyphRunCache {
public:
    static constexpr std::size_t kDefaultBudget = std::size_t{2} << 20;

    explicit GlyphRunCache(std::size_t budgetBytes = kDefaultBudget);
    GlyphRunCache(const GlyphRunCache&) = delete;
    GlyphRunCache& operator=(const GlyphRunCache&) = delete;

    // The one the surfaces draw through.
    static GlyphRunCache& shared();

    // The run of `utf8` in `font`, built on first use. A run larger than a sixteenth of the
    // budget is built and handed out but not kept.
    std::shared_ptr<const GlyphRun> run(const Font& font, std::string_view utf8);
    void clear();

    struct Stats {
        std::size_t runs = 0;
        std::size_t bytes = 0; // the runs and their keys
        std::size_t hits = 0;
        std::size_t misses = 0;
    };
    Stats stats() const;
    std::size_t budget() const { return budget_; }

private:
    struct Key {
        std::uint64_t font;
        std::string text;
    };
    struct KeyView {
        std::uint64_t font;
        std::string_view text;
    };
    struct Entry {
        Key key;
        std::shared_ptr<const GlyphRun> run;
        std::size_t bytes;
    };
    using Order = std::list<Entry>; // most recently used first
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(const KeyView& k) const;
        std::size_t operator()(const Key& k) const { return (*this)(KeyView{k.font, k.text}); }
    };
    struct Equal {
        using is_transparent = void;
        static KeyView view(const Key& k) { return {k.font, k.text}; }
        static KeyView view(const KeyView& k) { return k; }
        bool operator()(const auto& a, const auto& b) const {
            return view(a).font == view(b).font && view(a).text == view(b).text;
        }
    };

    void evictToBudget(); // with the lock held

    const std::size_t budget_;
    mutable std::mutex mutex_;
    Order order_;
    std::unordered_map<Key, Order::iterator, Hash, Equal> index_;
    std::size_t bytes_ = 0;
    std::size_t hits_ = 0;
    std::size_t misses_ = 0;
};

} // namespace korvex::gfx
