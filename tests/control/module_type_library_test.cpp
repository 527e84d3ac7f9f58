// The module's type library gathers every subsystem's entries without a host's help.
#include "core/automation/typelib.h"

#include <gtest/gtest.h>

namespace {

using korvex::automation::typeLibrary;

// Nothing here registers an entry or creates a control, so typeLibrary() has to bring in the
// entries of the different subsystems by itself.
TEST(ModuleTypeLibraryTest, HoldsControlsSubObjectsAndAnalysis) {
    const auto& library = typeLibrary();
    for (const char* name : {"_DLed", "_DToggleSwitch", "_DDVM", "_DThreeDframe", "ILabel",
                             "ILinearScale", "ICircularScale", "IMajorTick", "IMinorTick",
                             "IPointer"})
        EXPECT_TRUE(library.hasInterface(name)) << name;
    EXPECT_NE(library.findModule("KorvexAnalysis"), nullptr);
    EXPECT_NE(library.findEnumeration("DIGITAL_WINDOW"), nullptr);
    EXPECT_NE(library.findEnumeration("BORDER_STYLE"), nullptr);
    // _DualLed and qmRealFFT are looked up in the printed text, which also checks that print()
    // writes out names of this kind.
    const std::string text = library.print();
    EXPECT_NE(text.find("_DualLed"), std::string::npos);
    EXPECT_NE(text.find("qmRealFFT"), std::string::npos);
}

} // namespace
