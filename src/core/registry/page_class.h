#pragma once
// The property page classes of the module: each a creatable class with its own class
// identifier, ProgID and factory, registered as a page class.
//
// A page as the module hands it out is a PageObject: reference counted and counted as a live
// object of the module (DllCanUnloadNow), with what a host's property frame does with a page.
// The pages themselves live above the core; their source adds the classes to the page class
// table with PageClassRegistration objects, as the control families add theirs.

#include "core/automation/dispatch.h"
#include "core/automation/module_usage.h"
#include "core/automation/ref.h"
#include "core/gfx/geometry.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace korvex::registry {

class PageObject : public automation::RefCounted {
public:
    virtual const std::string& className() const = 0;
    // The tab caption ("Alarms").
    virtual std::string caption() const = 0;
    // The page's size in pixels.
    virtual gfx::Size size() const = 0;
    // The objects the page edits; the first one decides which variant of the page shows.
    virtual void setObjects(std::vector<automation::Ref<automation::Dispatch>> objects) = 0;
    // Initialises the dialog and loads the objects' values, once.
    virtual void activate() = 0;
    virtual bool isDirty() const = 0;
    // Writes the page's changes to the objects (nothing for a page without changes); false when
    // a check of the page failed (it stays dirty). A control's refusal propagates as
    // AutomationError.
    virtual bool apply() = 0;

private:
    automation::ModuleObjectReference moduleObject_;
};

using PageFactory = std::function<automation::Ref<PageObject>()>;

struct PageClassInfo {
    std::string progId;    // "Korvex.CAlarmPropPage"
    std::string className; // "CAlarmPropPage"
    std::string caption;   // "Alarms"
    PageFactory create;
};

class PageClassTable {
public:
    static PageClassTable& instance();

    // False (and nothing added) when the ProgID is taken or the class has no constructor.
    bool add(PageClassInfo info);
    // By ProgID, without regard to case; null when unknown.
    const PageClassInfo* find(std::string_view progId) const;
    // In the order the classes were added.
    const std::vector<PageClassInfo>& classes() const { return classes_; }

private:
    std::vector<PageClassInfo> classes_;
};

// Adds a page class to the process-wide table at static initialisation.
struct PageClassRegistration {
    explicit PageClassRegistration(PageClassInfo info);
};

// The name a page class is registered under: its caption and class name, "Alarms
// (CAlarmPropPage)", since several pages share a caption.
std::string pageClassName(const PageClassInfo& info);

} // namespace korvex::registry
