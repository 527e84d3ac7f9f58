/*
 * Keeps settings as nested vectors of nodes, which preserves creation order and makes lookups
 * linear scans. Public calls take a full key path, parse it, and walk from the matching root one
 * name at a time. Reading walks stop with null at the first missing key, while createKey and
 * setValue add what is missing on the way. Pointers handed out lead into these vectors, so a later
 * change to the tree can invalidate them.
 */
#include "core/host/settings_tree.h"

#include "core/host/settings_key_path.h"

#include <algorithm>
#include <utility>

namespace korvex::host {

namespace {

template <class NodeT> NodeT* findChild(std::vector<NodeT>& children, std::string_view name) {
    auto it = std::find_if(children.begin(), children.end(),
                           [&](const NodeT& n) { return sameSettingsName(n.name, name); });
    return it == children.end() ? nullptr : &*it;
}

template <class NodeT>
const NodeT* findChild(const std::vector<NodeT>& children, std::string_view name) {
    auto it = std::find_if(children.begin(), children.end(),
                           [&](const NodeT& n) { return sameSettingsName(n.name, name); });
    return it == children.end() ? nullptr : &*it;
}

} // namespace

SettingsTree::Node* SettingsTree::Node::child(std::string_view childName) {
    return findChild(children, childName);
}

const SettingsTree::Node* SettingsTree::Node::child(std::string_view childName) const {
    return findChild(children, childName);
}

const SettingValue* SettingsTree::Node::value(std::string_view valueName) const {
    for (const auto& [name, v] : values) {
        if (sameSettingsName(name, valueName)) return &v;
    }
    return nullptr;
}

// The roots are added in the fixed order of kSettingsRoots, so two new trees compare equal; the
// defaulted comparison depends on order.
SettingsTree::SettingsTree() {
    for (std::string_view root : kSettingsRoots)
        roots_.push_back(Node{std::string(root), {}, {}});
}

const SettingsTree::Node* SettingsTree::find(std::string_view keyPath) const {
    SettingsKeyPath path = SettingsKeyPath::parse(keyPath);
    const Node* node = findChild(roots_, path.names.front());
    // For "HKLM\SOFTWARE\Orvane" the root is found above, then i = 1 finds SOFTWARE and i = 2
    // finds Orvane. A path that is just a root skips the loop.
    for (std::size_t i = 1; node && i < path.names.size(); ++i)
        node = node->child(path.names[i]);
    return node;
}

SettingsTree::Node* SettingsTree::find(std::string_view keyPath) {
    // as_const selects the const overload; without it this function would call itself forever.
    // Casting const away is sound because this object is not const here.
    return const_cast<Node*>(std::as_const(*this).find(keyPath));
}

SettingsTree::Node& SettingsTree::findOrCreate(std::string_view keyPath) {
    SettingsKeyPath path = SettingsKeyPath::parse(keyPath);
    Node* node = findChild(roots_, path.names.front());
    // Parsing guarantees a predefined root name, and the constructor adds those roots; this covers
    // one removed through the mutable roots().
    if (!node) node = &roots_.emplace_back(Node{path.names.front(), {}, {}});
    for (std::size_t i = 1; i < path.names.size(); ++i) {
        Node* next = node->child(path.names[i]);
        // Growing the vector may move the other children of `node`, but not `node` itself, which
        // lives in its parent's vector. A new key takes its case from the path.
        if (!next) next = &node->children.emplace_back(Node{path.names[i], {}, {}});
        node = next;
    }
    return *node;
}

bool SettingsTree::keyExists(std::string_view keyPath) const {
    return find(keyPath) != nullptr;
}

void SettingsTree::createKey(std::string_view keyPath) {
    findOrCreate(keyPath);
}

bool SettingsTree::deleteKey(std::string_view keyPath) {
    SettingsKeyPath path = SettingsKeyPath::parse(keyPath);
    if (path.names.size() < 2) return false;
    Node* parent = findChild(roots_, path.names.front());
    // Stops one name short, at the parent. With three names, i = 1 is the single step and the
    // third name is looked up among the children; with two names, the root is the parent.
    for (std::size_t i = 1; parent && i + 1 < path.names.size(); ++i) {
        parent = parent->child(path.names[i]);
    }
    if (!parent) return false;
    auto& siblings = parent->children;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const Node& n) {
        return sameSettingsName(n.name, path.names.back());
    });
    if (it == siblings.end()) return false;
    // Nodes own their children by value, so erasing one destroys its whole subtree; the remaining
    // siblings keep their order.
    siblings.erase(it);
    return true;
}

std::vector<std::string> SettingsTree::subkeys(std::string_view keyPath) const {
    std::vector<std::string> names;
    if (const Node* node = find(keyPath)) {
        for (const Node& c : node->children)
            names.push_back(c.name);
    }
    return names;
}

std::vector<std::string> SettingsTree::valueNames(std::string_view keyPath) const {
    std::vector<std::string> names;
    if (const Node* node = find(keyPath)) {
        for (const auto& entry : node->values)
            names.push_back(entry.first);
    }
    return names;
}

const SettingValue* SettingsTree::value(std::string_view keyPath,
                                        std::string_view valueName) const {
    const Node* node = find(keyPath);
    return node ? node->value(valueName) : nullptr;
}

void SettingsTree::setValue(std::string_view keyPath, std::string_view valueName,
                            SettingValue value) {
    Node& node = findOrCreate(keyPath);
    for (auto& [name, v] : node.values) {
        if (sameSettingsName(name, valueName)) {
            // The stored name keeps its case and its place in the list; the new value may be of a
            // different type.
            v = std::move(value);
            return;
        }
    }
    node.values.emplace_back(std::string(valueName), std::move(value));
}

bool SettingsTree::deleteValue(std::string_view keyPath, std::string_view valueName) {
    Node* node = find(keyPath);
    if (!node) return false;
    auto it = std::find_if(node->values.begin(), node->values.end(), [&](const auto& entry) {
        return sameSettingsName(entry.first, valueName);
    });
    if (it == node->values.end()) return false;
    node->values.erase(it);
    return true;
}

} // namespace korvex::host
