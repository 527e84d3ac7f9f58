#pragma once
// Writing generated files: a file whose content is unchanged is left alone, so that its
// dependants are not rebuilt.

#include <cstdint>
#include <string>
#include <vector>

namespace korvex::typegen {

// Throws std::runtime_error (with the reason) when the file cannot be written.
void writeFileIfChanged(const std::string& path, const std::string& content);

} // namespace korvex::typegen
