#pragma once
// CPlotPropPage: one plot of the first chart at a time (chosen in the plot list) and the
// chart's plot background. Choosing another plot applies the pending edits to the one shown.

#include "pages/property_page.h"

namespace korvex::pages {

class CPlotPropPage : public PropertyPage {
public:
    CPlotPropPage();
    std::uint32_t helpContext() const override { return 310; }

protected:
    void onInitDialog() override;
    void onLoad() override;
    bool onApply() override;
    void onFieldChanged(int id) override;

private:
    void enableForVisibility();
    void switchPlot(int plot);

    int plot_ = 0;
};

} // namespace korvex::pages
