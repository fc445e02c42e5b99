#pragma once

#include <cstddef>
#include <string>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
class NodeLoader;
class Ref;
class ScrollView;
class TableView;
}  // namespace engine

namespace Tovin {

// The game's layer over the engine's layout reader: the registry of the game's layout classes and the reads
// every screen makes.
class LayoutLoader {
public:
    // One layout class: the name layout files use and its loader's loader().
    struct CustomClass {
        const char* name;
        engine::NodeLoader* (*loader)();
    };

    // The game's classes live above the shell, so the game hands its table over when the library loads.
    static void setCustomClasses(const CustomClass* classes, std::size_t count);
    static const CustomClass* customClasses(std::size_t* count);

    // Registers every layout class, in table order, with the engine's shared loader library.
    static void registerAllCustomClassLoaders();

    // The root of the layout (autoreleased), with owner bindings going to owner; null when it cannot be read.
    static engine::Node* createNodeByLayoutName(const std::string& name, engine::Ref* owner);
    static engine::Node* createNodeByLayoutName(const std::string& name);
    // The content size of the layout's root, read anew on every call; zero when the layout cannot be read.
    static engine::Size getLayoutNodeSize(const std::string& name);
    // Puts the table in the scroll view's place: same parent, position and direction, vertical tables filled
    // from the top, one touch step ahead of the caller's priority.
    static void replaceScrollToTable(engine::ScrollView* scroll, engine::TableView* table, int touchPriority);
};

}  // namespace Tovin
