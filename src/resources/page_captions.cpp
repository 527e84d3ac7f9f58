/*
 * Looks up the caption of a property page by its numeric id, with a binary search over a constant
 * table.
 */
#include "resources/page_dialogs.h"

#include <algorithm>
#include <array>

namespace korvex::resources {
namespace {

struct Caption {
    unsigned id;
    std::string_view text;
};

constexpr std::array kCaptions = std::to_array<Caption>({
    {200, "Other"},
    {201, "General"},
    {202, "Other"},
    {205, "Scale"},
    {206, "Alarms"},
    {207, "Ticks"},
    {208, "Labels"},
    {209, "Pointer"},
    {210, "Other"},
    {211, "Scale"},
    {212, "Axes appearance"},
    {213, "Axes scale"},
    {214, "Axes ticks"},
    {215, "Axes labels"},
    {216, "History"},
    {218, "Not Used"},
    {221, "Plots"},
    {222, "General"},
});

// The binary search needs ascending ids, so a row out of order stops the build.
static_assert(std::is_sorted(kCaptions.begin(), kCaptions.end(),
                             [](const Caption& a, const Caption& b) { return a.id < b.id; }));

} // namespace

std::string_view pageCaption(unsigned id) {
    auto it = std::lower_bound(kCaptions.begin(), kCaptions.end(), id,
                               [](const Caption& c, unsigned key) { return c.id < key; });
    // lower_bound yields the first id not below the key: 203 lands on 205 and 223 on the end, so
    // both give an empty view.
    return it != kCaptions.end() && it->id == id ? it->text : std::string_view{};
}

} // namespace korvex::resources
