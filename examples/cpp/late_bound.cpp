// The late-bound interface, as a scripting host uses it: a control made by ProgID, members
// named by text, a refused value reported with its code and message.
#include <korvex/korvex.h>

#include <cstdio>

int main() {
    korvex::Control dvm("KORVEX.DVMCtrl");
    dvm.put("Resolution", std::int16_t{3});
    dvm.put("Unit", "V");
    dvm.put("Value", 12.3456);
    std::printf("%s shows %s\n", dvm.interfaceName().c_str(),
                dvm.get("Value").debugString().c_str());
    try {
        dvm.put("Resolution", std::int16_t{-1});
        std::printf("Resolution -1 was accepted\n");
        return 1;
    } catch (const korvex::AutomationError& e) {
        std::printf("Resolution -1 refused: 0x%08X %s\n", static_cast<unsigned>(e.scode()),
                    e.description().c_str());
    }
    return 0;
}
