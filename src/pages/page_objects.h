#pragma once
// A property page as the module's page class factories hand it out: a reference-counted page
// object that owns one page. A host that creates pages itself (through DllGetClassObject, or
// from C) sets the objects, activates and applies it; a page made this way has no frame, so
// its messages go nowhere and it opens no dialogs.

#include "core/registry/page_class.h"
#include "pages/property_page.h"

#include <memory>

namespace korvex::pages {

class PropertyPageObject final : public registry::PageObject {
public:
    explicit PropertyPageObject(std::unique_ptr<PropertyPage> page);

    PropertyPage& page() { return *page_; }

    const std::string& className() const override { return page_->className(); }
    std::string caption() const override { return page_->caption(); }
    gfx::Size size() const override { return page_->dialogSize(); }
    void setObjects(std::vector<Ref<Dispatch>> objects) override;
    void activate() override;
    bool isDirty() const override { return page_->isDirty(); }
    bool apply() override;

private:
    std::unique_ptr<PropertyPage> page_;
};

} // namespace korvex::pages
