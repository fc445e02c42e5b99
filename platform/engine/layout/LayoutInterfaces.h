#pragma once

#include <string>

#include "engine/base/Selectors.h"
#include "engine/ui/ControlEvents.h"

namespace engine {

class Node;
class NodeLoader;

// Implemented by an owner or a document root that keeps nodes of a layout in members. Answers whether it
// took the node; a false answer leaves the member unbound (there is no fall-back).
class LayoutMemberAssigner {
public:
    virtual ~LayoutMemberAssigner() = default;
    virtual bool onAssignMember(Ref* target, const std::string& memberName, Node* node) = 0;
};

// Implemented by an owner or a document root whose member functions a layout names. Each answers null for a
// name it does not know.
class LayoutSelectorResolver {
public:
    virtual ~LayoutSelectorResolver() = default;
    virtual SEL_MenuHandler onResolveMenuSelector(Ref* /*target*/, const std::string& /*name*/) { return nullptr; }
    virtual SEL_ControlHandler onResolveControlSelector(Ref* /*target*/, const std::string& /*name*/) {
        return nullptr;
    }
    // Timeline callbacks.
    virtual SEL_CallFuncN onResolveCallFuncSelector(Ref* /*target*/, const std::string& /*name*/) { return nullptr; }
};

// Implemented by a node class that finishes itself once its layout subtree is complete.
class LayoutNodeLoadedListener {
public:
    virtual ~LayoutNodeLoadedListener() = default;
    virtual void onNodeLoaded(Node* node, NodeLoader* loader) = 0;
};

// Told when a timeline of a document ends.
class LayoutAnimationDelegate {
public:
    virtual ~LayoutAnimationDelegate() = default;
    virtual void completedTimeline(const std::string& name) = 0;
};

}  // namespace engine
