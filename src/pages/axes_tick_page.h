#pragma once
// CGraphTickPropPage: the major and minor ticks of the selected axis and its grids. Pen width
// and pen style exclude each other: a wide pen is solid, a styled pen is one pixel wide.

#include "pages/graph_page_base.h"

namespace korvex::pages {

class CGraphTickPropPage : public CGraphPropPageBase {
public:
    CGraphTickPropPage();

protected:
    void onInitDialog() override;
    void loadAxis() override;
    bool applyAxis() override;
    void onFieldChanged(int id) override;
};

} // namespace korvex::pages
