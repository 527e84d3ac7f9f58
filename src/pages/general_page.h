#pragma once
// CPropPageGeneral: caption, font and fore colour, border style, background and Enabled of
// any control; CNOPPropPage: the empty page of the controls that have nothing to edit.

#include "pages/property_page.h"

namespace korvex::pages {

class CPropPageGeneral : public PropertyPage {
public:
    CPropPageGeneral();

protected:
    void onInitDialog() override;
    void onLoad() override;
    bool onApply() override;
};

class CNOPPropPage : public PropertyPage {
public:
    CNOPPropPage();
};

} // namespace korvex::pages
