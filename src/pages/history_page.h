#pragma once
// CStripChartPropPage: the StripChart's history buffer. The size is bound by name to every
// selected chart; the unit and the lower bound shown beside it come from the first chart.

#include "pages/graph_page_base.h"

namespace korvex::pages {

class CStripChartPropPage : public CGraphPropPageBase {
public:
    CStripChartPropPage();
    std::uint32_t helpContext() const override { return 61; }

protected:
    void onInitDialog() override;
    void loadAxis() override;
    bool applyAxis() override { return true; }
    void onFieldChanged(int id) override;

private:
    void showAllocation(bool on);

    std::string hint_; // the lower bound of the size, shown while a buffer is allocated
};

} // namespace korvex::pages
