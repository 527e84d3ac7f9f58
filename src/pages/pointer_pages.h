#pragma once
// The pointer pages: CPointerPropPage (the one pointer of a Knob or a Slider) and
// CAPointerPropPage (the four pointers of an AnalogMeter or a BarMeter).

#include "pages/property_page.h"

namespace korvex::pages {

class CPointerPropPage : public PropertyPage {
public:
    CPointerPropPage();

protected:
    void onInitDialog() override;
    void onLoad() override;
    bool onApply() override;
};

class CAPointerPropPage : public PropertyPage {
public:
    CAPointerPropPage();
    std::uint32_t helpContext() const override { return 305; }

protected:
    void onInitDialog() override;
    void onLoad() override;
    bool onApply() override;
    void onFieldChanged(int id) override;

private:
    void loadPointer(int index);
    void storePointer(int index);
    void enableByVisible();

    int shown_ = 0; // the pointer the fields show
};

} // namespace korvex::pages
