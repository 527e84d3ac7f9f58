#pragma once
// The subcommands of the `korvex` program. Each takes the arguments after its name and
// returns the exit status.

#include <string>
#include <vector>

namespace korvex::cli {

using Arguments = std::vector<std::string>;

int runRender(const Arguments& args);
int runDemo(const Arguments& args);
int runTypelib(const Arguments& args);

} // namespace korvex::cli
