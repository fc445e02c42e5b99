/*
 * Loads a KXSortNode through its packaged layout and drives it with a small in-memory delegate.
 * Setting the delegate fills the menu with one item per order, and the tests read those items back
 * by row. Opening swaps the button and label for the menu. Activating an item closes the list,
 * sends its row number to the delegate and refreshes the label from the current order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LayoutTest.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXSortDelegate.h"
#include "shell/KXSortNode.h"

namespace {

// The last requested index becomes the current order, so the node's label can be checked after a
// choice. getSortText indexes names without a range check, so callers must stay below
// numberOfSortList().
struct OrderList : KXSortDelegate {
    explicit OrderList(std::vector<std::string> orders) : names(std::move(orders)) {}
    void sortRequest(int index) override {
        requests.push_back(index);
        current = index;
    }
    int getSortType() override { return current; }
    std::string getSortText(int index) override { return names[index]; }
    int numberOfSortList() override { return static_cast<int>(names.size()); }

    std::vector<std::string> names;
    // Every request is kept, repeats included, because current alone could not show that the same
    // order was asked for twice.
    std::vector<int> requests;
    int current = 0;
};

class KXSortNodeTest : public layouttest::LayoutTest {
protected:
    // The images must be registered before a delegate is set, since the items take their pictures
    // from them. The heights 50, 40 and 45 are all different, so a height is enough to tell which
    // picture an item got.
    KXSortNodeTest() {
        engine::Image::registerVirtualImage("SortOpen_1.png", 200, 50);
        engine::Image::registerVirtualImage("SortOpen_2.png", 200, 40);
        engine::Image::registerVirtualImage("SortOpen_3.png", 200, 45);
        m_node = dynamic_cast<KXSortNode*>(Tovin::LayoutLoader::createNodeByLayoutName(KXSortNode::kLayoutName));
        m_scene->addChild(m_node);
    }

    // The vector follows the menu's child order, so its index is the row. A child of another kind
    // would appear as null.
    std::vector<engine::MenuItemSprite*> choices() const {
        std::vector<engine::MenuItemSprite*> items;
        for (engine::Node* child : m_node->getSortMenu()->getChildren()) {
            items.push_back(dynamic_cast<engine::MenuItemSprite*>(child));
        }
        return items;
    }

    // The three pictures differ in height.
    static float pictureHeight(const engine::MenuItemSprite* item) {
        return item->getNormalImage()->getContentSize().height;
    }

    KXSortNode* m_node = nullptr;
};

TEST_F(KXSortNodeTest, ThePackagedLayoutBindsTheButtonTheLabelAndTheColumn) {
    ASSERT_NE(m_node, nullptr);
    EXPECT_NE(m_node->getOpenSortItem(), nullptr);
    EXPECT_NE(m_node->getSortMenu(), nullptr);
    EXPECT_NE(m_node->getCurrentSortLabel(), nullptr);
    // The button's action is the node's own; the node names it for itself only.
    engine::Node* other = engine::Node::create();
    // Both refusals matter: the first has the right name with a foreign target, the second the
    // right target with a name that is not offered to layouts, although the node has a method
    // called that.
    EXPECT_EQ(m_node->onResolveMenuSelector(other, "openSortList"), nullptr);
    EXPECT_EQ(m_node->onResolveMenuSelector(m_node, "sendSortRequest"), nullptr);
    m_node->getOpenSortItem()->activate();
    EXPECT_TRUE(m_node->isOpen());
}

TEST_F(KXSortNodeTest, ChoicesStackDownFromTheTopWithTheirEndPictures) {
    struct Case {
        std::vector<std::string> orders;
        std::vector<float> pictureHeights;
        // Vertical shift of the label from the item's centre. The first item has -8, the last 6
        // and those between 0; a single item is treated as the first, not the last.
        std::vector<float> labelOffsets;
    };
    const Case cases[] = {
        {{}, {}, {}},
        {{"Level"}, {50}, {-8}},
        {{"Level", "Rarity", "Cost"}, {50, 40, 45}, {-8, 0, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orders.size());
        // Each case starts from a new node, so no items are left over from the case before.
        m_node->removeFromParent();
        m_node = dynamic_cast<KXSortNode*>(Tovin::LayoutLoader::createNodeByLayoutName(KXSortNode::kLayoutName));
        m_scene->addChild(m_node);
        OrderList list(c.orders);
        m_node->setDelegate(&list);
        EXPECT_FALSE(m_node->isOpen());
        const std::vector<engine::MenuItemSprite*> items = choices();
        ASSERT_EQ(items.size(), c.orders.size());
        const engine::Size size = m_node->getContentSize();
        float y = size.height;
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i]->getTag(), static_cast<int>(i));
            EXPECT_EQ(pictureHeight(items[i]), c.pictureHeights[i]);
            EXPECT_EQ(items[i]->getPosition(), engine::Point(size.width / 2, y));
            EXPECT_EQ(items[i]->getAnchorPoint(), engine::Point(0.5f, 1.0f));
            EXPECT_EQ(items[i]->getSelectedImage()->getColor(), (engine::Color3B{166, 166, 166}));
            auto* label = dynamic_cast<engine::LabelTTF*>(items[i]->getChildren().back());
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->getString(), c.orders[i]);
            const engine::Size item = items[i]->getContentSize();
            EXPECT_EQ(label->getPosition(), engine::Point(item.width / 2, item.height / 2 + c.labelOffsets[i]));
            // Neighbours overlap by one unit. Items 50, 40 and 45 high have their tops at 0, 49
            // and 88 below the top of the node.
            y -= item.height - 1;
        }
    }
}

TEST_F(KXSortNodeTest, OpeningHidesTheButtonAndChoosingTellsTheListAndShowsTheName) {
    OrderList list({"Level", "Rarity"});
    m_node->setDelegate(&list);
    // The list starts with current at 0, so the label reads names[0].
    m_node->setCurrentLabel();
    EXPECT_EQ(m_node->getCurrentSortLabel()->getString(), "Level");
    EXPECT_FALSE(m_node->getSortMenu()->isVisible());

    m_node->openSortList(m_node->getOpenSortItem());
    EXPECT_TRUE(m_node->isOpen());
    EXPECT_FALSE(m_node->getOpenSortItem()->isVisible());
    EXPECT_FALSE(m_node->getOpenSortItem()->isEnabled());
    EXPECT_FALSE(m_node->getCurrentSortLabel()->isVisible());
    EXPECT_TRUE(m_node->getSortMenu()->isVisible());

    choices()[1]->activate();
    EXPECT_FALSE(m_node->isOpen());
    EXPECT_TRUE(m_node->getOpenSortItem()->isVisible());
    EXPECT_TRUE(m_node->getOpenSortItem()->isEnabled());
    EXPECT_TRUE(m_node->getCurrentSortLabel()->isVisible());
    EXPECT_FALSE(m_node->getSortMenu()->isVisible());
    EXPECT_EQ(m_node->getCurrentSortLabel()->getString(), "Rarity");

    // The order already current is asked for again.
    choices()[1]->activate();
    // The second activation came while the menu was hidden and row 1 was already current, yet it
    // is still passed on: the node does not filter repeats.
    EXPECT_EQ(list.requests, (std::vector<int>{1, 1}));
}

TEST_F(KXSortNodeTest, WithoutADelegateAChoiceOnlyCloses) {
    m_node->setDelegate(nullptr);
    m_node->toggleList(true);
    // With no delegate the menu has no items, so the sender has to be made by hand.
    auto* item = engine::MenuItemSprite::create(engine::Sprite::create(), nullptr);
    m_node->sendSortRequest(item);
    EXPECT_FALSE(m_node->isOpen());
    EXPECT_EQ(m_node->getSortMenu()->getChildrenCount(), 0u);
}

}  // namespace
