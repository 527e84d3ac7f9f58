#pragma once
// The pages of the general blocks, bound by name to every selected block: CConstantPropPage,
// CScaleOffsetPropPage, CComparePropPage, CFormulaPropPage, CMovingAveragePropPage and
// CLoggerPropPage. (Select has no settings of its own: the NOP page.)

#include "pages/property_page.h"

#include <string>
#include <string_view>
#include <vector>

namespace korvex::pages {

// The fields of the general blocks' pages.
enum BlockItemId : int {
    kIdValueText = 1600,
    kIdGain,
    kIdOffset,
    kIdUnit,
    kIdThreshold,
    kIdHysteresis,
    kIdDirection,
    kIdExpression,
    kIdWindowLength,
    kIdDecimation,
    kIdPath,
    kIdFormat,
    kIdAppend,
    kIdNames,
};

class CConstantPropPage : public PropertyPage {
public:
    CConstantPropPage();

protected:
    void onInitDialog() override;
};

class CScaleOffsetPropPage : public PropertyPage {
public:
    CScaleOffsetPropPage();

protected:
    void onInitDialog() override;
};

class CComparePropPage : public PropertyPage {
public:
    CComparePropPage();

protected:
    void onInitDialog() override;
};

class CFormulaPropPage : public PropertyPage {
public:
    CFormulaPropPage();

protected:
    void onInitDialog() override;
};

class CMovingAveragePropPage : public PropertyPage {
public:
    CMovingAveragePropPage();

protected:
    void onInitDialog() override;
};

class CLoggerPropPage : public PropertyPage {
public:
    CLoggerPropPage();

protected:
    void onInitDialog() override;
};

// The page list of a general block by its class's ProgID; empty for any other class.
std::vector<std::string> generalBlockPageList(std::string_view controlProgId);

} // namespace korvex::pages
