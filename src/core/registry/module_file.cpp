#include "core/registry/module_file.h"

#include <dlfcn.h>

#include <system_error>

namespace korvex::registry {

std::filesystem::path moduleFilePath() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&moduleFilePath), &info) == 0 || !info.dli_fname ||
        !*info.dli_fname)
        return {};
    std::error_code error;
    std::filesystem::path file(info.dli_fname);
    // The loader names the main program as it was started, which may be relative to a folder
    // left since; the process's own link is exact.
    if (!file.is_absolute() || !std::filesystem::exists(file, error)) {
        std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
        if (!error && file.filename() == self.filename()) return self;
        file = std::filesystem::absolute(file, error);
        if (error) return {};
    }
    std::filesystem::path canonical = std::filesystem::weakly_canonical(file, error);
    return error ? file : canonical;
}

} // namespace korvex::registry
