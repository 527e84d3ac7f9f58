/*
 * Sets up two property pages whose fields are tied to properties by name, so neither has code here
 * to read or write values. The filter page also enables its cutoff fields by filter type, after
 * loading and on each change of type.
 */
#include "pages/block_pages.h"

namespace korvex::pages {

using namespace resources;

CFIRFilterPropPage::CFIRFilterPropPage()
    : PropertyPage("CFIRFilterPropPage", kCapFirGeneral, firFilterDialog()) {}

void CFIRFilterPropPage::onInitDialog() {
    // The order matters: enableCutoffs goes by the index, 0 for low pass and 1 for high pass.
    setEntries(kIdFilterType, {"Low pass", "High pass", "Band pass", "Band stop"});
    setEntries(kIdWindowType,
               {"Rectangle", "Parzen", "Bartlett", "Hanning", "Welch", "Hamming", "Blackman"});
    bindList(kIdFilterType, "Type");
    bindList(kIdWindowType, "WindowType");
    bindText(kIdLowAlarm, "LowFrequencyCutoff");
    bindText(kIdHighAlarm, "HighFrequencyCutoff");
    bindText(kIdNumOfCoeff, "NumOfCoeff");
}

void CFIRFilterPropPage::onLoad() {
    // The type's selection must already be loaded here.
    enableCutoffs();
}

void CFIRFilterPropPage::onFieldChanged(int id) {
    if (id == kIdFilterType) enableCutoffs();
}

void CFIRFilterPropPage::enableCutoffs() {
    // Band pass (2), band stop (3) and no selection leave both cutoffs enabled.
    const int type = field(kIdFilterType).selection;
    enable(kIdLowAlarm, type != 0);  // not for a low pass
    enable(kIdHighAlarm, type != 1); // not for a high pass
}

CThreeDframePropPage::CThreeDframePropPage()
    : PropertyPage("CThreeDframePropPage", kCapThreeDframeOther, threeDframeDialog()) {}

void CThreeDframePropPage::onInitDialog() {
    // Each entry's number equals its index, so both have to change together.
    setEntries(kIdCaptionPosition, {"0 - Top Left", "1 - Top center", "2 - Top right",
                                    "3 - Bottom left", "4 - Bottom center", "5 - Bottom right"});
    setEntries(kIdInsideBorder,
               {"0 - None", "1 - Bumped", "2 - Etched", "3 - Raised", "4 - Sunken"});
    bindList(kIdCaptionPosition, "CaptionPosition");
    bindList(kIdInsideBorder, "InsideBorder");
}

} // namespace korvex::pages
