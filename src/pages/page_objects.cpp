#include "pages/page_objects.h"

#include "pages/page_messages.h"
#include "pages/page_table.h"
#include "resources/page_dialogs.h"

namespace korvex::pages {

PropertyPageObject::PropertyPageObject(std::unique_ptr<PropertyPage> page)
    : page_(std::move(page)) {}

void PropertyPageObject::setObjects(std::vector<Ref<Dispatch>> objects) {
    page_->setObjects(std::move(objects));
}

void PropertyPageObject::activate() {
    page_->activate();
    pumpPageMessages();
}

bool PropertyPageObject::apply() {
    if (!page_->isDirty()) return true; // as a frame applies only the pages with changes
    const bool applied = page_->apply();
    pumpPageMessages();
    return applied;
}

namespace {

// Every page class of the page table joins the module's creatable classes.
const bool kPageClassesRegistered = [] {
    for (const PageClass& page : pageClasses()) {
        if (page.create == nullptr) continue;
        registry::PageClassTable::instance().add(
            {std::string(page.progId), std::string(page.className),
             std::string(resources::pageCaption(page.captionId)),
             [create = page.create]() -> Ref<registry::PageObject> {
                 return automation::makeRef<PropertyPageObject>(create());
             }});
    }
    return true;
}();

} // namespace

} // namespace korvex::pages
