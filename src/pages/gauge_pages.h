#pragma once
// The "Other" pages of two gauges: CKnobPropPage (the face colour) and CAnalogMeterPropPage
// (centre and radius, each either a number or automatic).

#include "pages/property_page.h"

namespace korvex::pages {

class CKnobPropPage : public PropertyPage {
public:
    CKnobPropPage();

protected:
    void onLoad() override;
    bool onApply() override;
};

class CAnalogMeterPropPage : public PropertyPage {
public:
    CAnalogMeterPropPage();

protected:
    void onInitDialog() override;
    void onLoad() override;
    bool onApply() override;
};

} // namespace korvex::pages
