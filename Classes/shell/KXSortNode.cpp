/*
 * Binds a layout's button, label and menu, fills the menu with one item per order of the delegate,
 * and swaps the button for the open column and back. The layout members must be bound before
 * setDelegate is called, because buildChoices adds its items to m_sortMenu only if that is already
 * there. A choice travels by the item's tag from sendSortRequest to the delegate, and the label
 * then asks the delegate which order holds.
 */
#include "shell/KXSortNode.h"

#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXSortDelegate.h"
#include "shell/KXUtil.h"

namespace {

const engine::Color3B kPressedTint{166, 166, 166};

struct ChoiceLook {
    const char* image;
    float labelOffset;
};

// The top and bottom choices have rounded ends, so their labels sit off the middle of the picture.
ChoiceLook choiceLook(int index, int count) {
    // Index 0 is tested first, so a list with a single choice gets the top picture.
    if (index == 0) return {"SortOpen_1.png", -8.0f};
    if (index == count - 1) return {"SortOpen_3.png", 6.0f};
    return {"SortOpen_2.png", 0.0f};
}

}  // namespace

bool KXSortNode::onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) {
    if (target != this) return false;
    if (memberName == "openSortItem") return KX_BIND_LAYOUT_MEMBER(m_openSortItem, node);
    if (memberName == "sortMenu") return KX_BIND_LAYOUT_MEMBER(m_sortMenu, node);
    if (memberName == "currentSortLabel") return KX_BIND_LAYOUT_MEMBER(m_currentSortLabel, node);
    return false;
}

engine::SEL_MenuHandler KXSortNode::onResolveMenuSelector(engine::Ref* target, const std::string& name) {
    if (target == this && name == "openSortList") return menu_selector(KXSortNode::openSortList);
    return nullptr;
}

void KXSortNode::setDelegate(KXSortDelegate* delegate) {
    if (!delegate) return;
    m_delegate = delegate;
    buildChoices();
    toggleList(false);
}

void KXSortNode::buildChoices() {
    const engine::Size& size = getContentSize();
    // The casts drop fractions so that the items sit on whole units: a width of 225 gives 112.
    const float x = static_cast<float>(static_cast<int>(size.width * 0.5f));
    float y = static_cast<float>(static_cast<int>(size.height));
    const int count = m_delegate->numberOfSortList();
    for (int i = 0; i < count; ++i) {
        const ChoiceLook look = choiceLook(i, count);
        engine::Sprite* selected = KXUtil::sprite(look.image);
        engine::Sprite* disabled = KXUtil::sprite(look.image);
        selected->setColor(kPressedTint);
        disabled->setColor(kPressedTint);
        auto* item = engine::MenuItemSprite::create(KXUtil::sprite(look.image), selected, disabled, this,
                                                    menu_selector(KXSortNode::sendSortRequest));
        // The tag is the delegate's index of the order; sendSortRequest reads it back.
        item->setTag(i);
        // With the anchor at the top centre, y is the item's upper edge and the column grows
        // downward from the node's top. A node 100 high with items 50 high puts them at y = 100,
        // 51 and 2.
        item->setAnchorPoint(engine::Point(0.5f, 1.0f));
        item->setPosition(engine::Point(x, y));
        const engine::Size itemSize = item->getContentSize();
        engine::LabelTTF* label =
            engine::LabelTTF::create(m_delegate->getSortText(i), KXUtil::kGameFont, kChoiceFontSize);
        label->setAnchorPoint(engine::Point(0.5f, 0.5f));
        label->setPosition(engine::Point(itemSize.width * 0.5f, itemSize.height * 0.5f + look.labelOffset));
        item->addChild(label);
        if (m_sortMenu) m_sortMenu->addChild(item);
        // Consecutive choices share one row of pixels.
        y = static_cast<float>(static_cast<int>(y - (itemSize.height - 1.0f)));
    }
}

// The button and label are hidden exactly while the column shows. Each member is tested because
// the layout may not have bound it.
void KXSortNode::toggleList(bool open) {
    m_open = open;
    if (m_openSortItem) {
        m_openSortItem->setEnabled(!open);
        m_openSortItem->setVisible(!open);
    }
    if (m_currentSortLabel) m_currentSortLabel->setVisible(!open);
    if (m_sortMenu) m_sortMenu->setVisible(open);
}

void KXSortNode::openSortList(engine::Ref*) {
    toggleList(true);
}

void KXSortNode::sendSortRequest(engine::Ref* item) {
    toggleList(false);
    if (!m_delegate) return;
    // The cast relies on the sender being one of the items from buildChoices. The label is
    // refreshed only after this call, so that getSortType can already answer with the new order.
    m_delegate->sortRequest(static_cast<engine::Node*>(item)->getTag());
    setCurrentLabel();
}

void KXSortNode::setCurrentLabel() {
    if (m_currentSortLabel) m_currentSortLabel->setString(getSortText(m_delegate->getSortType()));
}

std::string KXSortNode::getSortText(int index) const {
    return m_delegate->getSortText(index);
}
