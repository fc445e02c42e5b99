/*
 * Turns layout names into node trees through the engine's shared loader library, and holds the
 * table of the game's own layout classes. The table has to be set before
 * registerAllCustomClassLoaders runs, and that has to run before a layout naming one of those
 * classes is read.
 */
#include "shell/LayoutLoader.h"

#include "engine/layout/LayoutReader.h"
#include "engine/layout/NodeLoader.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/node/Node.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TableView.h"

namespace Tovin {

namespace {

struct CustomClassTable {
    const LayoutLoader::CustomClass* classes = nullptr;
    std::size_t count = 0;
};

// Built on the first call, so setCustomClasses can run while the library loads, whatever order the
// static objects are constructed in.
CustomClassTable& customClassTable() {
    static CustomClassTable table;
    return table;
}

}  // namespace

void LayoutLoader::setCustomClasses(const CustomClass* classes, std::size_t count) {
    // Just the pointer is kept, so the caller's array must stay alive as long as the table is in
    // use.
    customClassTable() = CustomClassTable{classes, count};
}

const LayoutLoader::CustomClass* LayoutLoader::customClasses(std::size_t* count) {
    *count = customClassTable().count;
    return customClassTable().classes;
}

void LayoutLoader::registerAllCustomClassLoaders() {
    engine::NodeLoaderLibrary* library = engine::NodeLoaderLibrary::getInstance();
    const CustomClassTable& table = customClassTable();
    for (std::size_t i = 0; i < table.count; ++i)
        library->registerLoader(table.classes[i].name, table.classes[i].loader());
}

engine::Node* LayoutLoader::createNodeByLayoutName(const std::string& name, engine::Ref* owner) {
    engine::LayoutReader reader(engine::NodeLoaderLibrary::getInstance());
    return reader.read(name, owner);
}

engine::Node* LayoutLoader::createNodeByLayoutName(const std::string& name) {
    return createNodeByLayoutName(name, nullptr);
}

engine::Size LayoutLoader::getLayoutNodeSize(const std::string& name) {
    engine::Node* root = createNodeByLayoutName(name);
    if (!root) return engine::Size();
    root->cleanup();
    return root->getContentSize();
}

void LayoutLoader::replaceScrollToTable(engine::ScrollView* scroll, engine::TableView* table, int touchPriority) {
    // Parent, position and direction are taken before the removal, after which the scroll view has
    // no parent and may be gone.
    engine::Node* parent = scroll->getParent();
    table->setPosition(scroll->getPosition());
    table->setDirection(scroll->getDirection());
    if (scroll->getDirection() == engine::ScrollView::Direction::Vertical) {
        table->setVerticalFillOrder(engine::TableView::VerticalFillOrder::TopDown);
    }
    scroll->removeFromParent();
    if (parent) parent->addChild(table);
    table->setTouchPriority(touchPriority - 1);
}

}  // namespace Tovin
