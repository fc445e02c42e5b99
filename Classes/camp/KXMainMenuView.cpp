/*
 * Builds the home screen's row of two icon buttons and lets other code show, hide and decorate it.
 * The menu tag ties the steps together: it picks the picture, is what a tap passes to
 * KXHomeMenuCalls, and is how the arrow and badge methods find the button again. Arrow and badge
 * are added as children of the button, so they follow its position and visibility.
 */
#include "camp/KXMainMenuView.h"

#include <functional>

#include "camp/KXHomeMenuCalls.h"
#include "engine/node/Sprite.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXIndicator.h"
#include "shell/KXMenu.h"
#include "shell/KXMenuItemFunctor.h"
#include "shell/KXUtil.h"

namespace {

constexpr float kSpacing = 175.0f;

const char* imageOf(int tag) {
    switch (tag) {
        case 7777:
            return "icon_shop.png";
        case 7781:
            return "icon_clan.png";
        case 7788:
            return "icon_magic_mini.png";
        case 77779:
            return "icon_story.png";
        default:
            return nullptr;
    }
}

}  // namespace

KXMainMenuView* KXMainMenuView::createWithMain(KXMainGameLayer* homeLayer) {
    auto* view = new KXMainMenuView();
    if (!view->initWithMain(homeLayer)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool KXMainMenuView::initWithMain(KXMainGameLayer* homeLayer) {
    if (!engine::Node::init()) return false;
    m_homeLayer = homeLayer;
    m_menu = KXMenu::create(kMenuPriority);
    m_menu->setPosition(engine::Point::ZERO);
    addChild(m_menu, 5);
    m_n = 2;
    const int tags[] = {7788, 77779};
    for (int i = 0; i < m_n; ++i) {
        engine::MenuItemSprite* item = createMainMenuItem(tags[i], homeLayer);
        item->setPosition(calcTileMenuItemPos(m_n, i));
        m_menu->addChild(item);
        m_items.push_back(item);
    }
    return true;
}

engine::MenuItemSprite* KXMainMenuView::createMainMenuItem(int tag, KXMainGameLayer* /*homeLayer*/) {
    engine::MenuItemSprite* item = nullptr;
    if (const char* image = imageOf(tag)) {
        engine::Sprite* selected = KXUtil::sprite(image);
        selected->setScale(1.05f);
        item = KXMenuItemFunctor<std::function<void()>>::create(KXUtil::sprite(image), selected,
                                                                [tag] { KXHomeMenuCalls::sendPushMenu(tag); });
    } else {
        // An unknown tag still yields a real item, so initWithMain can position it and itemOfTag
        // can find it without a null check.
        item = engine::MenuItemSprite::create(engine::Sprite::create(), engine::Sprite::create());
    }
    item->setTag(tag);
    return item;
}

// Slots count from the left and the last one ends at x = 1280. With n = 2 the centres are 1280 -
// 350 + 87.5 = 1017.5 and 1192.5.
engine::Point KXMainMenuView::calcTileMenuItemPos(int n, int i) {
    return {1280.0f - n * kSpacing + i * kSpacing + kSpacing / 2, kRowHeight - verticalOffset()};
}

void KXMainMenuView::setupMenuIcon(engine::MenuItemSprite* /*item*/) const {}

void KXMainMenuView::openMenu() {
    // Tested before setVisible below, which would hide the difference; opening a row that already
    // shows does not restart the fade.
    if (!m_menu->isVisible()) fadeInMenu();
    m_menu->setVisible(true);
    m_menu->setEnabled(true);
}

void KXMainMenuView::closeMenu() {
    if (m_flyOut) fadeOutMenu();
    m_menu->setEnabled(false);
    m_menu->setVisible(false);
    // The flag starts false, so the first close skips fadeOutMenu; from here on closes use it
    // unless setFlyOut(false) intervenes.
    m_flyOut = true;
}

engine::MenuItemSprite* KXMainMenuView::itemOfTag(int tag) const {
    return dynamic_cast<engine::MenuItemSprite*>(m_menu->getChildByTag(tag));
}

// At most one arrow exists. The old one goes first, so a tag without a button leaves no arrow at
// all.
void KXMainMenuView::setIndicator(int tag) {
    removeIndicator();
    engine::MenuItemSprite* item = itemOfTag(tag);
    if (!item) return;
    m_arrow = KXIndicator::createWithFileName("tutorial_arrow_1_big.png", KXIndicator::kDown);
    if (!m_arrow) return;
    m_arrow->setDirection(KXIndicator::kDown);
    m_arrow->setPosition(engine::Point(item->getContentSize().width / 2, item->getContentSize().height + 50));
    item->addChild(m_arrow, 10);
    m_arrow->run();
}

void KXMainMenuView::removeIndicator() {
    if (m_arrow) m_arrow->removeFromParentAndCleanup(true);
    m_arrow = nullptr;
}

// A badge already on the button stays and the new one is not attached; call removeItemFromMenu
// first to replace it.
void KXMainMenuView::setItemToMenu(int tag, engine::Node* badge) {
    engine::MenuItemSprite* item = itemOfTag(tag);
    if (!item || !badge || item->getChildByTag(kBadgeTag)) return;
    badge->setAnchorPoint(engine::Point(1.0f, 0.5f));
    badge->setPosition(engine::Point(item->getContentSize().width - 10, item->getContentSize().height - 5));
    item->addChild(badge, 1, kBadgeTag);
}

void KXMainMenuView::removeItemFromMenu(int tag) {
    if (engine::MenuItemSprite* item = itemOfTag(tag)) item->removeChildByTag(kBadgeTag, true);
}
