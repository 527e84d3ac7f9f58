// Saving a panel: the document as it is now, short (each control's stored properties only
// where they differ from the reset state of its class), written the way the settings store
// writes its file (core/host/file_replacement.h).
#include "panel/panel.h"

#include "core/automation/convert.h"
#include "core/control/control_base.h"
#include "core/control/property_path.h"
#include "core/host/file_replacement.h"
#include "core/host/site.h"
#include "core/persist/json_reader.h"
#include "core/persist/persist_error.h"
#include "core/persist/stored_value.h"
#include "core/registry/class_table.h"
#include "panel/reset_properties.h"

#include <cerrno>
#include <sys/stat.h>

namespace korvex::panel {

using namespace automation;

namespace {

const host::FileReplacement& panelReplacement() {
    static const host::FileReplacement how = [] {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return host::FileReplacement{.kind = "panel document",
                                     .naming = host::FileReplacement::TemporaryNaming::Hidden,
                                     .newFileMode = 0666 & ~mask,
                                     .createFolder = false};
    }();
    return how;
}

using Json = ResetProperties::Json;

Json jsonOf(const persist::PropertyBag& bag) {
    return persist::readJson(bag.toJson(), {.maxDepth = persist::StoreLimits::kMaxJsonDepth});
}

// What a control of the class stores once loaded as a panel loads it: reset, `properties` over
// the reset values, its extent, then `settings`. None when the class refuses any of it.
std::optional<Json> loadedState(const registry::ClassInfo& info, ResetProperties& reset,
                                const Json& properties, const std::vector<Setting>& settings,
                                gfx::Size extent) {
    automation::Ref<control::ControlBase> fresh = info.create();
    fresh->setSite(std::make_shared<host::Site>());
    fresh->resetState();
    std::optional<Json> state;
    try {
        fresh->load(persist::PropertyBag::fromJson(reset.completed(info, properties).dump()));
        fresh->setExtent(extent);
        bool applied = true;
        for (const Setting& s : settings)
            applied = applied && control::putPropertyPath(*fresh, s.path, s.value).ok();
        persist::PropertyBag bag;
        fresh->save(bag);
        if (applied) state = jsonOf(bag);
    } catch (const persist::PersistError&) {
    }
    fresh->setSite(nullptr);
    return state;
}

// The stored properties to write for a control that keeps `settings`: as few as load back to
// exactly what it stores now. Tried in turn: what the settings do not already give, what differs
// from the reset state, and (when neither loads back the same) everything it stores.
persist::PropertyBag shortProperties(ResetProperties& reset, const PanelControl& pc,
                                     const std::vector<Setting>& settings) {
    persist::PropertyBag stored;
    pc.control->save(stored);
    const registry::ClassInfo* info = registry::ClassTable::instance().find(pc.progId);
    if (info == nullptr) return stored;
    const Json now = jsonOf(stored);
    const gfx::Size extent{pc.rect.width(), pc.rect.height()};
    std::vector<Json> candidates;
    if (const auto bySettings = loadedState(*info, reset, Json::object(), settings, extent))
        candidates.push_back(ResetProperties::differenceOf(*bySettings, now));
    candidates.push_back(reset.difference(*info, now));
    for (const Json& properties : candidates)
        if (loadedState(*info, reset, properties, settings, extent) == now)
            return persist::PropertyBag::fromJson(properties.dump());
    return stored;
}

// `file` (relative to `from`) as a path relative to `to`; absolute when no relative path leads
// there.
std::string rebased(const std::string& file, const std::filesystem::path& from,
                    const std::filesystem::path& to) {
    const std::filesystem::path given(file);
    if (given.is_absolute()) return file;
    const std::filesystem::path target = (from / given).lexically_normal();
    const std::filesystem::path relative = target.lexically_relative(to);
    return relative.empty() ? target.generic_string() : relative.generic_string();
}

std::filesystem::path absoluteFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::path absolute =
        std::filesystem::absolute(folder.empty() ? std::filesystem::path(".") : folder, ec);
    return (ec ? folder : absolute).lexically_normal();
}

} // namespace

PanelDocument Panel::documentNow() {
    PanelDocument doc = document_;
    ResetProperties reset;
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        PanelControl& pc = controls_[i];
        ControlEntry& e = doc.controls[i];
        e.rect = pc.rect;
        // A setting stays while it still holds: members the control does not store (a chart's
        // data) are written again on the next load; a setting the user has since changed goes,
        // the stored properties carry the new value.
        e.settings.clear();
        for (const Setting& s : pc.settings) {
            const InvokeResult now = control::getPropertyPath(*pc.control, s.path);
            if (!now.ok()) {
                e.settings.push_back(s);
                continue;
            }
            const std::optional<Variant> asSet = changeType(s.value, now.value.deref().vt());
            if (asSet && *asSet == now.value.deref()) e.settings.push_back(s);
        }
        e.properties = shortProperties(reset, pc, e.settings);
    }
    return doc;
}

std::string Panel::toJson() {
    return documentNow().toJson();
}

void Panel::save(const std::filesystem::path& path) {
    PanelDocument doc = documentNow();
    // Replay files named relative to the document are named relative to its new folder.
    const std::filesystem::path from = absoluteFolder(folder_);
    const std::filesystem::path to = absoluteFolder(path.parent_path());
    if (from != to)
        for (SourceEntry& s : doc.sources)
            if (s.kind == SourceEntry::Kind::File) s.file = rebased(s.file, from, to);
    writeFileAtomically(path, doc.toJson());
    for (std::size_t i = 0; i < doc.sources.size(); ++i)
        document_.sources[i].file = doc.sources[i].file;
    folder_ = path.parent_path();
}

PanelSaveError::PanelSaveError(const std::filesystem::path& path, std::string message,
                               std::error_code code)
    : PanelError("", std::move(message)), path_(path), code_(code) {}

void writeFileAtomically(const std::filesystem::path& path, std::string_view text) {
    const host::FileReplacement& how = panelReplacement();
    try {
        host::withFolderLock(path, how, [&] { host::replaceFile(path, text, how); });
    } catch (const host::FileReplaceError& e) {
        // A file that is not regular has no system error of its own: EINVAL stands for it.
        const std::error_code code =
            e.code() ? e.code() : std::error_code(EINVAL, std::generic_category());
        throw PanelSaveError(path, e.what(), code);
    }
}

} // namespace korvex::panel
