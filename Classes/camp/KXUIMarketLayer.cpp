/*
 * Builds the market's menu of category buttons and opens the list behind the tapped one. init()
 * lays the buttons out from the kCategories table and gives each its category as menu tag;
 * pushMenu() reads the tag back, listFor() turns it into a new list panel, and the home layer's
 * panel manager puts that on top. The badge counts are read once, while the menu is being built.
 * Entering and leaving the screen also opens and closes the reward banner and sets the scene's
 * border count.
 */
#include "camp/KXUIMarketLayer.h"

#include "camp/KXMainGameLayer.h"
#include "camp/KXUIGemLayer.h"
#include "camp/KXUIMarketViewLayer.h"
#include "camp/KXUIShieldLayer.h"
#include "core/KXGameParameter.h"
#include "core/KXLocalizedString.h"
#include "core/KXReward.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXRootScene.h"
#include "shell/KXStringBuffer.h"
#include "shell/KXUtil.h"

using engine::Point;
using engine::Size;

namespace {

constexpr float kButtonGap = 32.0f;
constexpr float kLeft = 60.0f;
constexpr float kTop = 610.0f;
const engine::Color3B kBadgeColour{225, 55, 55};

struct CategoryEntry {
    const char* image;
    const char* label;
    int tag;
    int shopType;  // the list whose buildings the badge counts; 0 for none
};

// The array order decides the place on screen and the index for getMenuItem(), while the tag
// decides what opens. The two are independent: treasure has tag 1004 but stands first, at the top
// left. A new category also needs a case in listFor() and a higher kCategoryCount.
const CategoryEntry kCategories[KXUIMarketLayer::kCategoryCount] = {
    {"shop_1.png", "UI_SHOP_CONTENT_TREASURE", KXUIMarketLayer::kCategoryTreasure, 0},
    {"shop_3.png", "UI_SHOP_CONTENT_SHIELD", KXUIMarketLayer::kCategoryShield, 0},
    {"shop_2.png", "UI_SHOP_CONTENT_DECO", KXUIMarketLayer::kCategoryDecorations, 0},
    {"shop_4.png", "UI_SHOP_CONTENT_RESOURCES", KXUIMarketLayer::kCategoryResources, kShopTypeResources},
    {"shop_5.png", "UI_SHOP_CONTENT_ARMY", KXUIMarketLayer::kCategoryArmy, kShopTypeArmy},
    {"shop_6.png", "UI_SHOP_CONTENT_DEFENCES", KXUIMarketLayer::kCategoryDefences, kShopTypeDefences},
};

// The category picture centred on a button image, scaled along with it.
engine::Sprite* buttonImage(const char* picture) {
    // Each call makes new sprites, since a node can have only one parent and a button needs
    // separate normal and selected images.
    engine::Sprite* base = KXUtil::sprite("shop_menu.png");
    engine::Sprite* icon = KXUtil::sprite(picture);
    icon->setPosition(KXUtil::calcPositionInNode(base, 0.5f));
    base->addChild(icon);
    return base;
}

KXUILayer* listFor(int tag) {
    switch (tag) {
        case KXUIMarketLayer::kCategoryTreasure:
            return KXUIGemLayer::create();
        case KXUIMarketLayer::kCategoryShield:
            return KXUIShieldLayer::create();
        case KXUIMarketLayer::kCategoryDecorations:
            return KXUIMarketDecoView::create();
        case KXUIMarketLayer::kCategoryResources:
            return KXUIMarketViewLayer::createWithShopType(kShopTypeResources);
        case KXUIMarketLayer::kCategoryArmy:
            return KXUIMarketViewLayer::createWithShopType(kShopTypeArmy);
        case KXUIMarketLayer::kCategoryDefences:
            return KXUIMarketViewLayer::createWithShopType(kShopTypeDefences);
        default:
            return nullptr;
    }
}

}  // namespace

KXUIMarketLayer* KXUIMarketLayer::create(KXMainGameLayer* home) {
    auto* menu = new KXUIMarketLayer(home);
    if (!menu->init()) {
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

bool KXUIMarketLayer::init() {
    if (!KXUILayer::init()) return false;
    engine::MenuItemSprite* close = createQuitMenu();
    close->setAnchorPoint(Point(0.5f, 0.5f));
    close->setPosition(Point(1214.0f, 669.0f));
    addItemToDefaultMenu(close, kQuitMenuTag);

    engine::Sprite* base = KXUtil::sprite("shop_base.png");
    base->setPosition(Point(640.0f, 360.0f));
    addChild(base);
    engine::Sprite* frame = KXUtil::sprite("shop_title_frame.png");
    frame->setAnchorPoint(Point(0.5f, 1.0f));
    frame->setPosition(Point(base->getContentSize().width / 2, base->getContentSize().height + 40.0f));
    base->addChild(frame);
    setTitleLabel(KXLocalizedString::get("UI_SHOP_TITLE_SHOP").c_str(), Point(640.0f, 666.0f), 42);

    KXGameParameter* parameter = KXGameParameter::sharedParameter();
    Size button;
    for (int i = 0; i < kCategoryCount; ++i) {
        const CategoryEntry& entry = kCategories[i];
        engine::MenuItemSprite* item = createShopMenuItem(entry.image, KXLocalizedString::get(entry.label).c_str(),
                                                          this, menu_selector(KXUIMarketLayer::pushMenu));
        button = item->getContentSize();
        item->setAnchorPoint(Point(0.0f, 1.0f));
        // Item 4 falls in column 1 of row 1: one button width plus 32 to the right of 60, and one
        // button height plus 32 below 610. With the top left anchor this point is the button's
        // corner.
        item->setPosition(Point(kLeft + (i % 3) * (button.width + kButtonGap),
                                kTop - static_cast<float>(i / 3) * (button.height + kButtonGap)));
        addItemToDefaultMenu(item, entry.tag);
        if (entry.shopType != 0) addBadge(item, parameter->getNewBuildCount(entry.shopType));
        m_items[i] = item;
    }
    // Half a gap below the first row, so the gears sit midway between the two rows. The size left
    // over from the last item serves here because the buttons share one background image.
    const float gearY = kTop - button.height - 16.0f;
    engine::Sprite* leftGear = KXUtil::sprite("shop_gear.png");
    leftGear->setPosition(Point(kLeft, gearY));
    addChild(leftGear, 1);
    engine::Sprite* rightGear = KXUtil::sprite("shop_gear.png");
    // 124 is the left margin of 60 plus two gaps of 32, which puts this gear on the right edge of
    // the third column.
    rightGear->setPosition(Point(3 * button.width + 124.0f, gearY));
    addChild(rightGear, 1);
    return true;
}

engine::MenuItemSprite* KXUIMarketLayer::createShopMenuItem(const char* image, const char* label, engine::Ref* target,
                                                            engine::SEL_MenuHandler selector) {
    engine::Sprite* normal = buttonImage(image);
    engine::Sprite* selected = buttonImage(image);
    auto* item = engine::MenuItemSprite::create(normal, selected, nullptr, target, selector);
    const Size size = normal->getContentSize();
    selected->setScale(1.05f);
    // The shift is half of the 5% growth: an image 200 wide becomes 210 wide and moves 5 to the
    // left, so the pressed button grows evenly around its centre.
    selected->setPosition(Point(-0.025f * size.width, -0.025f * size.height));
    engine::LabelTTF* caption = KXUtil::createLabel(label ? label : "", 32, true);
    caption->setPosition(Point(size.width / 2, 35.0f));
    normal->addChild(caption, 1, kButtonLabelTag);
    return item;
}

void KXUIMarketLayer::addBadge(engine::MenuItemSprite* item, int count) {
    if (count <= 0) return;
    engine::LabelTTF* number = KXUtil::createLabel(KXStringBuffer<16>("%d", count).c_str(), 18);
    engine::Node* badge = KXUtil::makeCountIcon(number, kBadgeColour);
    badge->setPosition(KXUtil::calcPositionInNode(item, 0.86f, 0.82f));
    item->addChild(badge, kBadgeZOrder, kBadgeTag);
}

void KXUIMarketLayer::pushMenu(engine::Ref* menuItem) {
    auto* item = dynamic_cast<engine::Node*>(menuItem);
    // A sender that is no node, or a tag without a category, gives null here and the tap does
    // nothing.
    KXUILayer* list = item ? listFor(item->getTag()) : nullptr;
    if (list && m_home) m_home->getUIManager()->pushUILayer(list, true);
}

void KXUIMarketLayer::onEnter() {
    KXUILayer::onEnter();
    KXReward::openBanner(true, false);
    if (KXRootScene* scene = KXRootScene::of(this)) scene->setDrawBorderCount(1);
}

void KXUIMarketLayer::onExit() {
    KXReward::closeBanner();
    if (KXRootScene* scene = KXRootScene::of(this)) scene->setDrawBorderCount(0);
    KXUILayer::onExit();
}
