/*
 * Compares the new content with the file byte for byte and, if they differ or the file can't be
 * opened, writes a temporary file beside it and renames that over the target.
 */
#include "write_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace korvex::typegen {

void writeFileIfChanged(const std::string& path, const std::string& content) {
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::ostringstream old;
            old << in.rdbuf();
            if (old.str() == content) return;
        }
    }
    const std::filesystem::path target(path);
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path());
    const std::string temporary = path + ".tmp";
    {
        // The block closes the stream before the rename, and the explicit flush brings out write
        // errors while the old target is still intact.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
        out << content;
        if (!out.flush())
            throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
    }
    std::filesystem::rename(temporary, target);
}

} // namespace korvex::typegen
