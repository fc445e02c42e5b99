#pragma once

#include <string>

#include "engine/layout/LayoutInterfaces.h"
#include "engine/node/Node.h"
#include "shell/KXLayoutClass.h"

namespace engine {
class LabelTTF;
class Menu;
class MenuItemImage;
}  // namespace engine

class KXSortDelegate;

// The sort pull-down of sortable lists, read from the layout "SortListNode": a button with the current order's
// name opens a column of the delegate's orders; a choice closes it and goes to the delegate.
class KXSortNode : public engine::Node,
                   public engine::LayoutMemberAssigner,
                   public engine::LayoutSelectorResolver,
                   public engine::LayoutNodeLoadedListener {
public:
    static constexpr const char* kLayoutName = "SortListNode";
    static constexpr float kChoiceFontSize = 24.0f;

    static KXSortNode* create() { return engine::createWithInit<KXSortNode>(); }

    bool onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;
    engine::SEL_MenuHandler onResolveMenuSelector(engine::Ref* target, const std::string& name) override;
    void onNodeLoaded(engine::Node*, engine::NodeLoader*) override {}

    // Not retained; the choices are built once, from the first delegate, and the column ends closed.
    void setDelegate(KXSortDelegate* delegate);
    void toggleList(bool open);
    void openSortList(engine::Ref* item);
    void sendSortRequest(engine::Ref* item);
    // A delegate must be set.
    void setCurrentLabel();
    std::string getSortText(int index) const;

    bool isOpen() const { return m_open; }
    engine::MenuItemImage* getOpenSortItem() const { return m_openSortItem; }
    engine::Menu* getSortMenu() const { return m_sortMenu; }
    engine::LabelTTF* getCurrentSortLabel() const { return m_currentSortLabel; }

private:
    void buildChoices();

    bool m_open = false;
    engine::MenuItemImage* m_openSortItem = nullptr;
    engine::Menu* m_sortMenu = nullptr;
    engine::LabelTTF* m_currentSortLabel = nullptr;
    KXSortDelegate* m_delegate = nullptr;
};

KX_LAYOUT_LOADER(KXSortNodeLoader, KXSortNode, engine::NodeLoader)
