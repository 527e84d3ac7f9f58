#pragma once
// CGraphPropPage: whether the selected axis is shown and where it sits.

#include "pages/graph_page_base.h"

namespace korvex::pages {

class CGraphPropPage : public CGraphPropPageBase {
public:
    CGraphPropPage();
    std::uint32_t helpContext() const override { return 309; }

protected:
    void loadAxis() override;
    bool applyAxis() override;
};

} // namespace korvex::pages
