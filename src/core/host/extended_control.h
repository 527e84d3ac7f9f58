#pragma once
// The extended control a container wraps around each control it holds: the properties the
// container adds, reached by name. "Visible" shows or hides the control's window; "Name" is
// the control's display name.

#include "core/automation/dispatch.h"

#include <memory>
#include <string>

namespace korvex::host {

class Site;

class ExtendedControl : public automation::Dispatch {
public:
    static constexpr automation::DispId kDispidName = static_cast<automation::DispId>(0x80010000u);
    static constexpr automation::DispId kDispidVisible =
        static_cast<automation::DispId>(0x80010007u);

    explicit ExtendedControl(std::weak_ptr<Site> site) : site_(std::move(site)) {}

    const automation::InterfaceInfo& interfaceInfo() const override;

    // A site that has gone reads as visible with an empty name and ignores writes.
    bool visible() const;
    void setVisible(bool visible);
    std::string name() const;

private:
    std::weak_ptr<Site> site_;
};

} // namespace korvex::host
