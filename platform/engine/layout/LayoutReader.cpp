/*
 * Turns a parsed layout document into a node tree by recursive descent. read() loads the document
 * through a cache shared by every reader, readNode() has the class's loader create and fill each
 * node, and timelines are attached once the tree stands. The root and the id map are state of one
 * document: bindings and selectors resolve against them, so a nested file gets a reader of its own
 * and shares only the library and the owner.
 */
#include "engine/layout/LayoutReader.h"

#include <algorithm>
#include <set>

#include "engine/base/Log.h"
#include "engine/file/FileUtils.h"
#include "engine/layout/LayoutAnimationManager.h"
#include "engine/layout/NodeLoader.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/node/Node.h"

namespace engine {

namespace {
// The source text is kept beside the parse result, so a changed file is detected by comparing
// contents.
struct CachedDocument {
    std::string text;
    std::shared_ptr<const LayoutDocument> document;
};
std::map<std::string, CachedDocument>& documentCache() {
    static std::map<std::string, CachedDocument> cache;
    return cache;
}

std::set<std::string>& unknownClassesReported() {
    static std::set<std::string> names;
    return names;
}

// Only the node properties of a nested file's placeholder apply to the nested root.
bool isPlacementProperty(const std::string& name) {
    // Other properties of the placeholder, such as contentSize or opacity, are dropped without a
    // debug note.
    return name == "position" || name == "scale" || name == "scaleX" || name == "scaleY" || name == "visible" ||
           name == "rotation" || name == "anchorPoint" || name == "tag" || name == "z";
}
}  // namespace

LayoutReader::LayoutReader(NodeLoaderLibrary* library)
    : m_library(library ? library : NodeLoaderLibrary::getInstance()) {}

std::string LayoutReader::fileNameFor(const std::string& name) {
    std::size_t slash = name.find_last_of('/');
    std::size_t dot = name.find_last_of('.');
    // A dot counts only after the last slash: "ui.v2/shop" becomes "ui.v2/shop.lyt", while
    // "ui/shop.json" stays as it is.
    bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return hasExtension ? name : name + kExtension;
}

std::shared_ptr<const LayoutDocument> LayoutReader::loadDocument(const std::string& name) {
    const std::string fileName = fileNameFor(name);
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(fileName);
    std::string text;
    if (!files->readFile(fullPath, text)) {
        Log::debug("layout: \"%s\" cannot be read", fileName.c_str());
        return nullptr;
    }
    CachedDocument& cached = documentCache()[fullPath];
    // The file is read on every call; only the parse is saved. A failed parse leaves a null
    // document, so the next call parses and logs again. Replacing an entry does not disturb a
    // caller that still holds the old shared pointer.
    if (!cached.document || cached.text != text) {
        std::string error;
        cached.document = LayoutParser::parse(text, &error);
        cached.text = std::move(text);
        if (!cached.document) Log::debug("layout: \"%s\": %s", fileName.c_str(), error.c_str());
    }
    return cached.document;
}

void LayoutReader::purgeCache() {
    documentCache().clear();
    unknownClassesReported().clear();
}

Node* LayoutReader::read(const std::string& name, Ref* owner) {
    const std::string fileName = fileNameFor(name);
    // If a.lyt includes b.lyt and that names a.lyt again, the list holds both names by then and
    // the third read is refused, which ends the recursion.
    if (std::find(m_openFiles.begin(), m_openFiles.end(), fileName) != m_openFiles.end()) {
        Log::debug("layout: \"%s\" includes itself; left out", fileName.c_str());
        return nullptr;
    }
    std::shared_ptr<const LayoutDocument> document = loadDocument(name);
    if (!document) return nullptr;
    m_openFiles.push_back(fileName);
    Node* root = readDocument(*document, owner);
    m_openFiles.pop_back();
    return root;
}

Node* LayoutReader::readDocument(const LayoutDocument& document, Ref* owner) {
    m_owner = owner;
    // readNode() takes the first node created while this is null as the root, so a stale value
    // would misdirect every root binding.
    m_root = nullptr;
    m_nodesById.clear();
    Node* root = readNode(document.root, nullptr);
    if (!root) return nullptr;
    attachTimelines(document);
    return root;
}

Ref* LayoutReader::bindingTarget(BindingTarget target) const {
    switch (target) {
        case BindingTarget::Root:
            return m_root;
        case BindingTarget::Owner:
            return m_owner;
        case BindingTarget::None:
            break;
    }
    return nullptr;
}

SEL_MenuHandler LayoutReader::resolveMenuSelector(BindingTarget target, const std::string& name) const {
    Ref* object = bindingTarget(target);
    // A dynamic_cast of null yields null, so a missing target and one that resolves no selectors
    // both end in a null selector.
    auto* resolver = dynamic_cast<LayoutSelectorResolver*>(object);
    return resolver ? resolver->onResolveMenuSelector(object, name) : nullptr;
}

SEL_ControlHandler LayoutReader::resolveControlSelector(BindingTarget target, const std::string& name) const {
    Ref* object = bindingTarget(target);
    auto* resolver = dynamic_cast<LayoutSelectorResolver*>(object);
    return resolver ? resolver->onResolveControlSelector(object, name) : nullptr;
}

SEL_CallFuncN LayoutReader::resolveCallFuncSelector(BindingTarget target, const std::string& name) const {
    Ref* object = bindingTarget(target);
    auto* resolver = dynamic_cast<LayoutSelectorResolver*>(object);
    return resolver ? resolver->onResolveCallFuncSelector(object, name) : nullptr;
}

Node* LayoutReader::readNode(const NodeDescription& description, Node* parent) {
    if (!description.file.empty()) return readNestedFile(description, parent);
    NodeLoader* loader = m_library->getLoader(description.className);
    if (!loader) {
        // Once per name: a missing class in a table cell's layout would otherwise log on every cell.
        if (unknownClassesReported().insert(description.className).second) {
            Log::info("layout: no loader for class \"%s\"; node left out", description.className.c_str());
        }
        return nullptr;
    }
    Node* node = loader->createNode(parent, this);
    if (!node) return nullptr;
    // Set before the properties are applied, so that a selector on the root node itself can
    // already resolve against it.
    if (!m_root) m_root = node;
    // A repeated id keeps the node read last.
    if (!description.id.empty()) m_nodesById[description.id] = node;
    for (const LayoutProperty& property : description.properties) loader->applyProperty(node, parent, property, this);
    bindMember(description.member, node);
    for (const NodeDescription& childDescription : description.children) {
        // The child's subtree is complete and its properties are set before it is attached, so
        // addChildFromLayout() can read its z order and tag. A child that could not be created is
        // left out with its whole subtree.
        if (Node* child = readNode(childDescription, node)) loader->addChildFromLayout(node, child);
    }
    // Runs after the children are attached but before this node joins its own parent.
    if (auto* listener = dynamic_cast<LayoutNodeLoadedListener*>(node)) listener->onNodeLoaded(node, loader);
    return node;
}

Node* LayoutReader::readNestedFile(const NodeDescription& description, Node* parent) {
    // The separate reader keeps the inner file's ids and root bindings to itself. The copied list
    // of open files carries the check for self-inclusion down the chain.
    LayoutReader nested(m_library);
    nested.m_openFiles = m_openFiles;
    Node* nestedRoot = nested.read(description.file, m_owner);
    if (!nestedRoot) return nullptr;
    if (!m_root) m_root = nestedRoot;
    if (!description.id.empty()) m_nodesById[description.id] = nestedRoot;
    // The plain node loader is used whatever class the nested root has, so that class's own loader
    // does not see the placement properties.
    NodeLoader* placement = m_library->getLoader("Node");
    for (const LayoutProperty& property : description.properties) {
        if (placement && isPlacementProperty(property.name)) {
            placement->applyProperty(nestedRoot, parent, property, this);
        }
    }
    bindMember(description.member, nestedRoot);
    return nestedRoot;
}

void LayoutReader::bindMember(const MemberBinding& binding, Node* node) {
    if (binding.target == BindingTarget::None || binding.name.empty()) return;
    Ref* target = bindingTarget(binding.target);
    if (auto* assigner = dynamic_cast<LayoutMemberAssigner*>(target)) {
        assigner->onAssignMember(target, binding.name, node);
    }
}

void LayoutReader::attachTimelines(const LayoutDocument& document) {
    if (document.timelines.empty()) return;
    // Needs the finished tree, because timelines find their nodes through the id map.
    auto* manager = LayoutAnimationManager::create(m_root);
    for (const TimelineDescription& timeline : document.timelines) {
        std::vector<LayoutAnimationManager::ResolvedCallback> callbacks;
        for (const TimelineCallback& callback : timeline.callbacks) {
            // A callback whose selector did not resolve is still passed on, with a null selector.
            callbacks.push_back({callback.time, bindingTarget(callback.target),
                                 resolveCallFuncSelector(callback.target, callback.selector)});
        }
        manager->addTimeline(timeline, m_nodesById, std::move(callbacks));
    }
    m_root->setLayoutTimelines(manager);
    for (const TimelineDescription& timeline : document.timelines) {
        // Only the first timeline marked for auto play starts; later ones with the mark are passed
        // over.
        if (timeline.autoPlay) {
            manager->runTimeline(timeline.name);
            break;
        }
    }
}

}  // namespace engine
