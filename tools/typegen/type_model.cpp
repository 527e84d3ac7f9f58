/*
 * Builds the class model by pairing every control in the class table with its type library class,
 * then following object-returning properties on live instances. The controls are created first and
 * kept alive, next the library's other classes are entered in a map keyed by wrapper name, and
 * only then does the probing start. Probing fills in which class each member returns and which
 * members lead to a class, adding classes as they turn up. Finally the map is flattened into the
 * model, whose entries point into the library's interface tables instead of copying them.
 */
#include "type_model.h"

#include "core/control/control_base.h"
#include "core/host/headless_container.h"
#include "core/registry/class_table.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <stdexcept>

namespace korvex::typegen {

using namespace automation;

namespace {

// The first class in the library's order that names the interface wins. Null means no class does:
// buildTypeModel throws on that for a control, while classFor falls back to the interface's own
// name.
const CoclassInfo* coclassOfInterface(const TypeLibrary& library, const std::string& interface) {
    for (const auto& [name, c] : library.coclasses())
        if (c.dispatchInterface == interface || c.defaultInterface == interface) return &c;
    return nullptr;
}

std::string wrapperName(const std::string& coclass) {
    return upperFirst(coclass);
}

// A member that returns an object and can be read with zero for each index.
bool probeable(const MemberInfo& m) {
    if (!m.readable() || m.isMethod()) return false;
    if (m.type.base != BaseType::Dispatch && m.type.base != BaseType::Font) return false;
    // A property without parameters passes too, as all_of is true for an empty list.
    return std::all_of(m.params.begin(), m.params.end(), [](const ParamInfo& p) {
        return !p.type.byRef && (p.type.base == BaseType::Short || p.type.base == BaseType::Long);
    });
}

// The sub-object models live in a map while probing, so that a reference to one stays valid
// while others are added.
using SubObjects = std::map<std::string, ClassModel>;

// Walks the object graph depth first, writing into the caller's map and into the owner models
// passed to probe.
class Prober {
public:
    Prober(const TypeLibrary& library, SubObjects& subObjects)
        : library_(library), subObjects_(subObjects) {}

    // Reads every object member of `object`, whose class is `owner`, and models the classes
    // found, recursively.
    void probe(Dispatch& object, ClassModel& owner) {
        for (const MemberInfo& m : object.interfaceInfo().members()) {
            if (!probeable(m)) continue;
            std::vector<Variant> args(m.params.size(), Variant(std::int32_t{0}));
            InvokeResult r = object.invoke(m.dispid, InvokeKind::PropertyGet, args);
            // A failed read or a null object is skipped, so such a member gets no entry in
            // objectClass.
            if (!r.ok() || r.value.deref().vt() != VT_DISPATCH || !r.value.deref().dispatch())
                continue;
            Ref<Dispatch> child = r.value.deref().dispatch();
            const std::string childName = classFor(*child);
            owner.objectClass[m.dispid] = childName;
            const std::string from = owner.name + "." + m.typeLibraryName();
            // This reference must survive the recursion below, which may add classes; inserting
            // into a std::map leaves existing elements in place.
            ClassModel& childModel = subObjects_.at(childName);
            if (std::find(childModel.reachedFrom.begin(), childModel.reachedFrom.end(), from) ==
                childModel.reachedFrom.end())
                childModel.reachedFrom.push_back(from);
            // The name is recorded before descending, so objects that refer back to each other end
            // the recursion. A class is explored through the first instance found; later ones only
            // add to reachedFrom.
            if (probed_.insert(childName).second) probe(*child, childModel);
        }
    }

private:
    // The wrapper name of an object's class, adding a model for a class seen the first time.
    std::string classFor(Dispatch& object) {
        const InterfaceInfo& info = object.interfaceInfo();
        const CoclassInfo* coclass = coclassOfInterface(library_, info.name());
        const std::string name =
            coclass ? wrapperName(coclass->name)
                    : (info.name().size() > 1 && info.name()[0] == 'I' &&
                               std::isupper(static_cast<unsigned char>(info.name()[1]))
                           ? info.name().substr(1)
                           : info.name());
        if (subObjects_.count(name)) return name;
        ClassModel c;
        c.name = name;
        c.coclass = coclass ? coclass->name : std::string();
        c.help = coclass ? coclass->help : info.help();
        c.dispatch = &info; // an interface outside the library (the font): a static table
        subObjects_.emplace(name, std::move(c));
        return name;
    }

    const TypeLibrary& library_;
    SubObjects& subObjects_;
    // Kept apart from subObjects_, because a class entered there in advance has still to be
    // probed.
    std::set<std::string> probed_;
};

} // namespace

const ClassModel* TypeModel::find(const std::string& name) const {
    for (const ClassModel* c : all())
        if (c->name == name) return c;
    return nullptr;
}

// The pointers refer to elements of the two vectors, so they hold only until a vector changes or
// the model goes away.
std::vector<const ClassModel*> TypeModel::all() const {
    std::vector<const ClassModel*> list;
    for (const ClassModel& c : controls)
        list.push_back(&c);
    for (const ClassModel& c : subObjects)
        list.push_back(&c);
    return list;
}

TypeModel buildTypeModel() {
    TypeModel model;
    model.library = &typeLibrary();
    host::HeadlessContainer container;
    container.setUserMode(false);
    // Runs parallel to model.controls, one entry per control in the same order, and keeps the
    // instances alive for the probing loop.
    std::vector<Ref<control::ControlBase>> made;
    for (const registry::ClassInfo* info : registry::ClassTable::instance().classes()) {
        Ref<control::ControlBase> control = registry::ClassTable::instance().create(info->progId);
        if (!control) throw std::runtime_error("cannot create " + info->progId);
        std::shared_ptr<host::Site> site = container.createSite("Probe");
        control->setSite(site);
        control->resetState();
        const CoclassInfo* coclass =
            coclassOfInterface(*model.library, control->interfaceInfo().name());
        if (!coclass) throw std::runtime_error("no class in the type library for " + info->progId);
        ClassModel c;
        c.name = wrapperName(coclass->name);
        c.coclass = coclass->name;
        c.help = coclass->help;
        c.progId = info->progId;
        c.className = info->className;
        c.control = true;
        // The library's own copies, which outlive the probe controls.
        c.dispatch = &model.library->dispatchInterfaces().at(coclass->dispatchInterface);
        if (!coclass->sourceInterface.empty())
            c.events = &model.library->eventInterfaces().at(coclass->sourceInterface);
        model.controls.push_back(std::move(c));
        made.push_back(control);
    }
    // Classes of the library that no member returns still get a wrapper.
    SubObjects subObjects;
    // These go in before probing, so that classFor finds them by name and adds only what is still
    // unknown.
    for (const auto& [name, coclass] : model.library->coclasses()) {
        if (coclass.control) continue;
        const auto info = model.library->dispatchInterfaces().find(coclass.dispatchInterface);
        if (info == model.library->dispatchInterfaces().end()) continue;
        ClassModel c;
        c.name = wrapperName(coclass.name);
        c.coclass = coclass.name;
        c.help = coclass.help;
        c.dispatch = &info->second;
        subObjects.emplace(c.name, std::move(c));
    }
    Prober prober(*model.library, subObjects);
    // model.controls no longer grows here, so the owner references given to probe stay valid.
    for (std::size_t i = 0; i < made.size(); ++i)
        prober.probe(*made[i], model.controls[i]);
    // Map order gives the by-name order of subObjects; sorting reachedFrom makes it independent of
    // the order of discovery.
    for (auto& [name, c] : subObjects) {
        std::sort(c.reachedFrom.begin(), c.reachedFrom.end());
        model.subObjects.push_back(std::move(c));
    }
    return model;
}

std::string lowerCamel(const std::string& name) {
    std::string out = name;
    std::size_t upper = 0;
    while (upper < out.size() && std::isupper(static_cast<unsigned char>(out[upper])))
        ++upper;
    // "DVMValue": the last capital of a run starts the next word.
    std::size_t lower = upper;
    // "DVMValue" has four leading capitals, so three are lowered, giving "dvmValue". "Value" has
    // one, which must be lowered, hence the test for more than one. With no small letter after the
    // run, as in "ID", all of it is lowered: "id".
    if (upper > 1 && upper < out.size() && std::islower(static_cast<unsigned char>(out[upper])))
        lower = upper - 1;
    for (std::size_t i = 0; i < lower; ++i)
        out[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[i])));
    return out;
}

std::string upperFirst(const std::string& name) {
    std::string out = name;
    if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    return out;
}

} // namespace korvex::typegen
