#pragma once
// Pages bound by name to every selected control: CFIRFilterPropPage (filter design) and
// CThreeDframePropPage (caption position and inside border).

#include "pages/property_page.h"

namespace korvex::pages {

class CFIRFilterPropPage : public PropertyPage {
public:
    CFIRFilterPropPage();
    std::uint32_t helpContext() const override { return 58; }

protected:
    void onInitDialog() override;
    void onLoad() override;
    void onFieldChanged(int id) override;

private:
    void enableCutoffs();
};

class CThreeDframePropPage : public PropertyPage {
public:
    CThreeDframePropPage();

protected:
    void onInitDialog() override;
};

} // namespace korvex::pages
