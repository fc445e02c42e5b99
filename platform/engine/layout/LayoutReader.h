#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/layout/LayoutDocument.h"
#include "engine/layout/LayoutInterfaces.h"

namespace engine {

class Node;
class NodeLoader;
class NodeLoaderLibrary;

// Builds the node tree of one layout file (format: LayoutFormat.md next to this file). A reader serves one
// read; the nodes it builds outlive it.
class LayoutReader {
public:
    static constexpr const char* kExtension = ".lyt";

    explicit LayoutReader(NodeLoaderLibrary* library = nullptr);

    // The root, autoreleased; null when the file cannot be read or parsed or its root cannot be created.
    Node* read(const std::string& name, Ref* owner = nullptr);
    Node* readDocument(const LayoutDocument& document, Ref* owner = nullptr);

    Node* getRoot() const { return m_root; }
    Ref* getOwner() const { return m_owner; }
    Ref* bindingTarget(BindingTarget target) const;
    SEL_MenuHandler resolveMenuSelector(BindingTarget target, const std::string& name) const;
    SEL_ControlHandler resolveControlSelector(BindingTarget target, const std::string& name) const;
    SEL_CallFuncN resolveCallFuncSelector(BindingTarget target, const std::string& name) const;

    // The name with ".lyt" appended when it has no extension.
    static std::string fileNameFor(const std::string& name);
    // The parsed file, from the cache when the file's text is unchanged; null when unreadable or malformed.
    static std::shared_ptr<const LayoutDocument> loadDocument(const std::string& name);
    static void purgeCache();

private:
    Node* readNode(const NodeDescription& description, Node* parent);
    Node* readNestedFile(const NodeDescription& description, Node* parent);
    void bindMember(const MemberBinding& binding, Node* node);
    void attachTimelines(const LayoutDocument& document);

    NodeLoaderLibrary* m_library;
    Ref* m_owner = nullptr;
    Node* m_root = nullptr;
    std::map<std::string, Node*> m_nodesById;
    std::vector<std::string> m_openFiles;  // the files being read, outermost first, to refuse a file in itself
};

}  // namespace engine
