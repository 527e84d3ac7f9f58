#pragma once
// CLedPropPage: the on and off labels and colours and the style of a Led or a ToggleSwitch.

#include "pages/property_page.h"

namespace korvex::pages {

class CLedPropPage : public PropertyPage {
public:
    CLedPropPage();
    // The help context of the control the page is shown for.
    std::uint32_t helpContext() const override;

protected:
    void onInitDialog() override;
    void onLoad() override;
    bool onApply() override;
};

} // namespace korvex::pages
