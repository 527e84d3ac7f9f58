#pragma once
// CAxisScalePropPage: range, mode and alarm settings of the selected axis' scale, and the
// control's XSpacing for the X axis of a Scope or StripChart. The scale checks the values
// itself (SetAll); the rest is written only when it accepted them. A number the user leaves
// alone is written back as it was read, not as its shown text.

#include "pages/graph_page_base.h"

#include <map>
#include <optional>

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
    // Remembers the numbers as the objects hold them now.
    void rememberNumbers();
    // The number of an edit: as read while the user has not changed the field, else parsed.
    std::optional<float> numberOf(int id);

    std::map<int, float> read_;
};

} // namespace korvex::pages
