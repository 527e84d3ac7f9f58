#pragma once
// CAlarmPropPage: the alarm limits, alarm colours and alarm options of a gauge's scale
// (circular or linear).

#include "pages/property_page.h"

namespace korvex::pages {

class CAlarmPropPage : public PropertyPage {
public:
    CAlarmPropPage();
    ~CAlarmPropPage() override;
    std::uint32_t helpContext() const override { return circular_ ? 304 : 308; }

protected:
    void onInitDialog() override;
    void onLoad() override;
    bool onApply() override;
    void onFieldChanged(int id) override;
    void onRefresh(const PageMessage& message) override;

private:
    void enableColorButtons();

    bool circular_ = false;
    float scaleMin_ = 0.0f;
    float scaleMax_ = 0.0f;
};

} // namespace korvex::pages
