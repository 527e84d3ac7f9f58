#pragma once
// The DVM's pages: CDVMPropPage (resolution and unit) and CDVMAlarmPPg (alarm values,
// messages, colours and options).

#include "pages/property_page.h"

namespace korvex::pages {

class CDVMPropPage : public PropertyPage {
public:
    CDVMPropPage();
    std::uint32_t helpContext() const override { return 57; }

protected:
    void onInitDialog() override;
    void onLoad() override;
    bool onApply() override;
};

class CDVMAlarmPPg : public PropertyPage {
public:
    CDVMAlarmPPg();

protected:
    void onInitDialog() override;
    void onLoad() override;
    bool onApply() override;
};

} // namespace korvex::pages
