#pragma once
// CTickPropPage: count, pen width and colour of the major and minor ticks of a gauge.

#include "pages/property_page.h"

namespace korvex::pages {

class CTickPropPage : public PropertyPage {
public:
    CTickPropPage();
    ~CTickPropPage() override;

protected:
    void onInitDialog() override;
    void onLoad() override;
    bool onApply() override;

private:
    int appliedMajorCount_ = -1;
};

} // namespace korvex::pages
