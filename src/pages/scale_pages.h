#pragma once
// The scale pages of the gauges: CCircScalePropPage (AnalogMeter, Knob) and
// CLinScalePropPage (BarMeter, Slider). Both check the range against the alarm limits before
// writing it and tell the registered pages to refresh.

#include "pages/property_page.h"

namespace korvex::pages {

class CCircScalePropPage : public PropertyPage {
public:
    CCircScalePropPage();
    std::uint32_t helpContext() const override { return 304; }

protected:
    void onInitDialog() override;
    void onLoad() override;
    bool onApply() override;
};

class CLinScalePropPage : public PropertyPage {
public:
    CLinScalePropPage();
    std::uint32_t helpContext() const override { return 308; }

protected:
    void onLoad() override;
    bool onApply() override;
};

} // namespace korvex::pages
