#pragma once
// CLabelPropPage: the label font, colour, unit and precision of a gauge's major ticks and the
// list of tick labels, editable in place.

#include "pages/property_page.h"

namespace korvex::pages {

class CLabelPropPage : public PropertyPage {
public:
    CLabelPropPage();
    ~CLabelPropPage() override;
    std::uint32_t helpContext() const override { return 307; }

protected:
    void onInitDialog() override;
    void onLoad() override;
    bool onApply() override;
    void onFieldChanged(int id) override;

private:
    void fillList();

    std::vector<bool> editedRows_;
};

} // namespace korvex::pages
