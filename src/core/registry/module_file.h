#pragma once
// The file the module was loaded from: libkorvex.so, or the program that links the library
// statically. Registrations name it as the server of every class and the type library's file.

#include <filesystem>

namespace korvex::registry {

// An absolute path; empty when the loader does not tell.
std::filesystem::path moduleFilePath();

} // namespace korvex::registry
