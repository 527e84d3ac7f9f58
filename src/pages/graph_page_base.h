#pragma once
// CGraphPropPageBase: the base of the chart pages that edit one axis of the first control.
// Each page class owns a slot of the axis-page registry; all of them share the selected axis
// (0 = the X axis, 1 ... 8 = Y axes 0 ... 7). Choosing another axis on one page applies that
// page's pending changes and moves every open axis page to the new axis; after any of them
// has applied, the others reload.

#include "pages/object_access.h"
#include "pages/property_page.h"

namespace korvex::pages {

class CGraphPropPageBase : public PropertyPage {
public:
    // The registry slots of the page classes.
    enum Slot : std::size_t {
        kSlotAppearance,
        kSlotScale,
        kSlotTicks,
        kSlotLabels,
        kSlotHistory,
    };

    CGraphPropPageBase(std::string className, unsigned captionId,
                       const resources::DialogTemplate& dialog, Slot slot);
    ~CGraphPropPageBase() override;

protected:
    // What the pages implement instead of onLoad / onApply.
    virtual void loadAxis() = 0;
    virtual bool applyAxis() = 0;

    void onInitDialog() override;
    void onLoad() final;
    bool onApply() final;
    void onFieldChanged(int id) override;
    void onRefresh(const PageMessage& message) override;

    int selectedAxis() const;
    bool isXAxis() const { return selectedAxis() == 0; }
    ControlKind chartKind() const { return controlKindOf(firstObject()); }
    // The selected axis of the first control and its parts.
    Ref<Dispatch> axis() const;
    Ref<Dispatch> axisScale() const;
    Ref<Dispatch> axisTick(bool major) const;

private:
    void switchAxis(int axis);
    void postToOtherPages() const;

    Slot slot_;
};

} // namespace korvex::pages
