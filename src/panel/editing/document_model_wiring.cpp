// The document model's edits of properties, wires, sources and the panel's own settings.
#include "panel/editing/document_model.h"

#include "panel/editing/document_edit.h"

#include "core/automation/interface_info.h"
#include "core/persist/persist_error.h"
#include "core/persist/property_bag.h"

#include <nlohmann/json.hpp>

namespace korvex::panel::editing {

using automation::equalsIgnoreCase;

namespace {

// Edits address a control by its position in document_.controls, so the name is turned into an
// index first, and an unknown one throws before any Edit is begun.
std::size_t controlIndex(const DocumentModel& model, std::string_view name) {
    const std::optional<std::size_t> i = model.indexOf(name);
    if (!i) throw PanelError("", "no control named \"" + std::string(name) + "\"");
    return *i;
}

// Turns the parser's PersistError into a PanelError that carries the place in the document, so
// malformed properties reach the caller as the same exception type as a refused edit.
persist::PropertyBag bagFrom(std::string_view json, const std::string& path) {
    try {
        return persist::PropertyBag::fromJson(json);
    } catch (const persist::PersistError& e) {
        throw PanelError(path, e.what());
    }
}

} // namespace

void DocumentModel::setProperty(std::string_view name, std::string_view path,
                                const automation::Variant& value) {
    const std::size_t index = controlIndex(*this, name);
    if (path.empty()) throw PanelError("", "a property path is needed");
    ControlEntry entry = document_.controls[index];
    // Paths match without regard to case, and a match is overwritten in place: after "Caption", a
    // write to "caption" changes the value but keeps the first spelling and its position. Position
    // matters because the loader applies the settings in order.
    auto it = std::find_if(entry.settings.begin(), entry.settings.end(),
                           [&](const Setting& s) { return equalsIgnoreCase(s.path, path); });
    if (it != entry.settings.end())
        it->value = value;
    else
        entry.settings.push_back({std::string(path), value});
    Edit edit(*this, "Set " + entry.name + "." + std::string(path));
    edit.replace(index, document_.controls, std::move(entry));
    edit.commit();
}

void DocumentModel::removeSetting(std::string_view name, std::string_view path) {
    const std::size_t index = controlIndex(*this, name);
    ControlEntry entry = document_.controls[index];
    const std::size_t before = entry.settings.size();
    // The size comparison tells whether a setting matched. With no match the method returns before
    // an Edit exists, so clearing an absent path leaves no step to undo.
    std::erase_if(entry.settings, [&](const Setting& s) { return equalsIgnoreCase(s.path, path); });
    if (entry.settings.size() == before) return;
    Edit edit(*this, "Clear " + entry.name + "." + std::string(path));
    edit.replace(index, document_.controls, std::move(entry));
    edit.commit();
}

void DocumentModel::setStoredProperties(std::string_view name, std::string_view json) {
    const std::size_t index = controlIndex(*this, name);
    ControlEntry entry = document_.controls[index];
    // The new bag replaces the old one whole, so a stored name missing from `json` is dropped. The
    // two bags are then compared as JSON text, and equal text ends the call without an edit.
    entry.properties = bagFrom(json, "/controls/" + std::to_string(index) + "/properties");
    if (entry.properties.toJson() == document_.controls[index].properties.toJson()) return;
    Edit edit(*this, "Change " + entry.name);
    edit.replace(index, document_.controls, std::move(entry));
    edit.commit();
}

// Parses the current bag, assigns one name and hands the whole to setStoredProperties, whose
// no-change check then applies here too. `jsonValue` is JSON text, so a string needs its own
// quotes: 12 and "abc" parse, a bare abc throws.
void DocumentModel::setStoredProperty(std::string_view name, std::string_view storedName,
                                      std::string_view jsonValue) {
    const std::size_t index = controlIndex(*this, name);
    const std::string path =
        "/controls/" + std::to_string(index) + "/properties/" + std::string(storedName);
    nlohmann::ordered_json bag, value;
    try {
        bag = nlohmann::ordered_json::parse(document_.controls[index].properties.toJson());
        value = nlohmann::ordered_json::parse(jsonValue);
    } catch (const nlohmann::json::exception& e) {
        throw PanelError(path, std::string("not a JSON value: ") + e.what());
    }
    bag[std::string(storedName)] = value;
    setStoredProperties(name, bag.dump());
}

std::size_t DocumentModel::addWire(const WireEntry& wire) {
    Edit edit(*this, "Wire " + endpointText(wire.from) + " to " + endpointText(wire.to));
    // Inserting at the current size appends, which is why the index returned is the size less one,
    // read after commit: with 3 wires the new one goes to place 3, the size becomes 4 and 3 is
    // returned.
    edit.insert(document_.wires.size(), wire);
    edit.commit();
    return document_.wires.size() - 1;
}

std::vector<std::string> DocumentModel::wireProblems(const WireEntry& wire) const {
    // The trial wire goes on a copy, at the last place where addWire would put it too, so neither
    // the document nor the undo stack changes.
    PanelDocument candidate = document_;
    candidate.wires.push_back(wire);
    std::vector<std::string> reasons;
    for (const Problem& p : newProblems(candidate))
        reasons.push_back(p.message);
    return reasons;
}

void DocumentModel::removeWire(std::size_t index) {
    if (index >= document_.wires.size())
        throw PanelError("/wires/" + std::to_string(index), "no such wire");
    const WireEntry& w = document_.wires[index];
    Edit edit(*this, "Remove wire " + endpointText(w.from) + " to " + endpointText(w.to));
    edit.remove(index, document_.wires);
    edit.commit();
}

void DocumentModel::setWireTransform(std::size_t index, WireTransform transform,
                                     std::optional<double> scale) {
    if (index >= document_.wires.size())
        throw PanelError("/wires/" + std::to_string(index), "no such wire");
    WireEntry w = document_.wires[index];
    w.transform = transform;
    // A scale is kept for Bins alone: switching a Bins wire with scale 2 to None stores no scale,
    // even if the caller passes one.
    w.scale = transform == WireTransform::Bins ? scale : std::nullopt;
    Edit edit(*this, "Transform wire to " + endpointText(w.to));
    edit.replace(index, document_.wires, std::move(w));
    edit.commit();
}

std::size_t DocumentModel::addSource(const SourceEntry& source) {
    Edit edit(*this, "Add source");
    edit.insert(document_.sources.size(), source);
    edit.commit();
    return document_.sources.size() - 1;
}

void DocumentModel::removeSource(std::size_t index) {
    if (index >= document_.sources.size())
        throw PanelError("/sources/" + std::to_string(index), "no such source");
    Edit edit(*this, "Remove source");
    edit.remove(index, document_.sources);
    edit.commit();
}

void DocumentModel::setPanelSettings(const PanelSettings& settings) {
    Edit edit(*this, "Panel settings");
    edit.setSettings(settings);
    edit.commit();
}

} // namespace korvex::panel::editing
