#pragma once
// CAxisLabelPropPage: label font, colour, unit, precision and the editable label list of the
// selected axis' major ticks, the rows built from the axis scale.

#include "pages/graph_page_base.h"

namespace korvex::pages {

class CAxisLabelPropPage : public CGraphPropPageBase {
public:
    CAxisLabelPropPage();

protected:
    void onInitDialog() override;
    void loadAxis() override;
    bool applyAxis() override;
    void onFieldChanged(int id) override;

private:
    void fillList();

    std::vector<bool> editedRows_;
};

} // namespace korvex::pages
