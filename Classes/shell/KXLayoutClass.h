#pragma once

#include <cstddef>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/layout/EngineLoaders.h"
#include "engine/node/Node.h"

// The member convention of every layout class: the node, cast to the member's type, is stored; a node that is
// missing or of another type leaves the member null and writes the assertion line of the place that binds it,
// and loading goes on. The answer is always true: the name was the class's own.
template <typename NodeType>
bool kxBindLayoutMember(NodeType*& slot, engine::Node* node, const char* file, const char* function, int line) {
    slot = dynamic_cast<NodeType*>(node);
    if (!slot) engine::Log::assertion(file, function, line);
    return true;
}

#define KX_BIND_LAYOUT_MEMBER(SLOT, NODE) kxBindLayoutMember(SLOT, NODE, __FILE__, __func__, __LINE__)

// One member of a class that binds many members of one node type: its name in the layout and where it is kept.
template <typename NodeType>
struct KXLayoutMember {
    const char* name;
    NodeType** slot;
};

// Binds the node to the table's member of that name by the convention above; false when no member has the name.
template <typename NodeType, std::size_t N>
bool kxBindLayoutTable(const KXLayoutMember<NodeType> (&table)[N], const std::string& name, engine::Node* node,
                       const char* file, const char* function, int line) {
    for (const KXLayoutMember<NodeType>& member : table) {
        if (name == member.name) return kxBindLayoutMember(*member.slot, node, file, function, line);
    }
    return false;
}

#define KX_BIND_LAYOUT_TABLE(TABLE, NAME, NODE) kxBindLayoutTable(TABLE, NAME, NODE, __FILE__, __func__, __LINE__)

// The loader of a layout class: derived from the engine loader of the class's engine base, it only calls the
// class's create(); the reader's node and parent are not needed.
#define KX_LAYOUT_LOADER(LOADER, CLASS, BASE)                                                                     \
    class LOADER : public BASE {                                                                                  \
    public:                                                                                                       \
        static LOADER* loader() { return ::engine::createWithInit<LOADER>(); }                                    \
        ::engine::Node* createNode(::engine::Node*, ::engine::LayoutReader*) override { return CLASS::create(); } \
    };

// create() of the classes that the reader makes without running their initialisation.
template <typename T>
T* kxCreateWithoutInit() {
    T* object = new T();
    object->autorelease();
    return object;
}
