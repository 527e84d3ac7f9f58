#pragma once
// CAxisScalePropPage: range, mode and alarm settings of the selected axis' scale, and the
// control's XSpacing for the X axis of a Scope or StripChart. The scale checks the values
// itself (SetAll); the rest is written only when it accepted them.

#include "pages/graph_page_base.h"

namespace korvex::pages {

class CAxisScalePropPage : public CGraphPropPageBase {
public:
    CAxisScalePropPage();

protected:
    void onInitDialog() override;
    void loadAxis() override;
    bool applyAxis() override;

private:
    void enableForAxis();
    // The StripChart's X axis has no alarm band: its alarm values follow the range.
    bool alarmsFollowRange() const;
    bool showsXSpacing() const;
};

} // namespace korvex::pages
