#pragma once
// The viewer page's files, compiled into the program (page/ in the source tree).

#include <optional>
#include <string_view>

namespace korvex::web {

struct EmbeddedFile {
    std::string_view contentType;
    std::string_view text;
};

// "index.html", "viewer.js", "viewer.css"; none for any other name.
std::optional<EmbeddedFile> embeddedFile(std::string_view name);

} // namespace korvex::web
