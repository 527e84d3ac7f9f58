// The shared library exports exactly the analysis functions (plus, in a full build, the four
// server entry points), under their plain names, in the version script's stated order.
#include "analysis/korvex_analysis.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The order is significant: the version script is compared with it as a sequence, while the symbol
// test turns it into a set.
const std::vector<std::string> kAnalysisExports{
    "qmShellSort",       "qmStatistics",   "qmInterpolate",    "qmMatrixInvert",
    "qmMatrixTranspose", "qmMatrixAddSum", "qmMatrixMultiply", "qmCurveFit",
    "qmComplexOp",       "qmIntegrate",    "qmDifferentiate",  "qmComplexFFT",
    "qmRealFFT",         "qmRealFFTMag",   "qmWindowData",     "qmRealPowerSpectrum",
    "qmConvolution",     "qmCorrelation"};

// These may be present or absent; the symbol test leaves them out before comparing.
const std::set<std::string> kServerEntryPoints{"DllCanUnloadNow", "DllGetClassObject",
                                               "DllRegisterServer", "DllUnregisterServer"};

// Runs nm on the built library and collects the names it defines for the dynamic linker. If the
// pipe cannot be opened the list is empty, which the caller treats as a failure.
std::vector<std::string> definedDynamicSymbols() {
    const std::string command =
        std::string("nm -D --defined-only --format=posix '") + KORVEX_SHARED_LIBRARY + "'";
    std::vector<std::string> names;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return names;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) {
        std::istringstream fields(line);
        std::string name, type;
        // The posix format puts the name first and the type letter second; the value and size that
        // follow are ignored.
        fields >> name >> type;
        if (type == "A") continue; // the version node itself
        // Cuts a version suffix, so "qmRealFFT@@NODE" becomes "qmRealFFT". Without an '@', find
        // gives npos and substr keeps the whole name.
        names.push_back(name.substr(0, name.find('@')));
    }
    pclose(pipe);
    return names;
}

TEST(Exports, OnlyTheCEntryPointsAreDynamicSymbols) {
    const auto names = definedDynamicSymbols();
    // Without this stop, a failed nm would be reported as every function missing.
    ASSERT_FALSE(names.empty()) << "could not read " << KORVEX_SHARED_LIBRARY;
    std::set<std::string> analysis;
    for (const std::string& name : names) {
        EXPECT_NE(name.rfind("_Z", 0), 0u) << "C++ symbol leaks: " << name;
        if (!kServerEntryPoints.count(name)) analysis.insert(name);
    }
    // Set equality catches both a missing function and an unexpected extra symbol.
    EXPECT_EQ(analysis, std::set<std::string>(kAnalysisExports.begin(), kAnalysisExports.end()));
}

TEST(Exports, VersionScriptListsTheFunctionsInExportOrder) {
    std::ifstream map(std::string(KORVEX_SOURCE_DIR) + "/src/korvex.map");
    ASSERT_TRUE(map);
    std::vector<std::string> listed;
    // Entries are lines "    qmName;".
    for (std::string line; std::getline(map, line);) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        // The prefix test comes first, so back() is never called on the empty word a blank line
        // leaves. The semicolon is then dropped: "qmStatistics;" is listed as "qmStatistics".
        if (word.rfind("qm", 0) == 0 && word.back() == ';')
            listed.push_back(word.substr(0, word.size() - 1));
    }
    EXPECT_EQ(listed, kAnalysisExports);
}

TEST(Exports, FunctionsResolveByNameAndWork) {
    void* library = dlopen(KORVEX_SHARED_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const std::string& name : kAnalysisExports)
        EXPECT_NE(dlsym(library, name.c_str()), nullptr) << name;
    // dlsym returns an untyped address, so this signature has to match the exported function's by
    // hand.
    auto realFft =
        reinterpret_cast<void (*)(int32_t, korvex_bool, float*)>(dlsym(library, "qmRealFFT"));
    ASSERT_NE(realFft, nullptr);
    float d[4] = {1, 2, 3, 4};
    realFft(4, 0, d);
    // The result is packed: 1+2+3+4 = 10, then the alternating sum 1-2+3-4 = -2, then bin 1 as
    // real and imaginary parts, (1-3) and (2-4).
    EXPECT_EQ(std::vector<float>(d, d + 4), (std::vector<float>{10, -2, -2, -2}));
    // A mangled C++ name must not resolve, even though the plain names do.
    EXPECT_EQ(dlsym(library, "_ZN6korvex8analysis10complexFftEPfib"), nullptr);
    dlclose(library);
}

} // namespace
