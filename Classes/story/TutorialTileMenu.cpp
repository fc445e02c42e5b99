/*
 * Maps the tags of three building buttons to tutorial events and sends the matching event on a
 * press, in place of the base menu's own action. The base class still builds the menu; the price
 * labels are hidden afterwards.
 */
#include "story/TutorialTileMenu.h"

#include "camp/KXStaticObject.h"
#include "engine/base/Log.h"
#include "shell/KXMenu.h"
#include "story/KXTutorial.h"

TutorialTileMenu* TutorialTileMenu::create() {
    auto* menu = new TutorialTileMenu();
    if (!menu->init()) {
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

int TutorialTileMenu::eventForTag(int tag) {
    switch (tag) {
        case KXStaticObject::kMenuOwnFirst:
            return KXTutorial::kEventOpenTraining;
        case KXStaticObject::kMenuInstantUpgrade:
            return KXTutorial::kEventFinishNow;
        case KXStaticObject::kMenuUpgrade:
            return KXTutorial::kEventOpenUpgrade;
        default:
            return 0;
    }
}

void TutorialTileMenu::openMenu(KXStaticObject* building, int tutorialBit) {
    KXTileMenuView::openMenu(building, tutorialBit);
    // The base call may leave no menu, and then there are no labels to hide.
    if (!m_menu) return;
    for (engine::Node* item : m_menu->getChildren()) {
        if (engine::Node* price = item->getChildByTag(kPriceLabelTag)) price->setVisible(false);
    }
}

void TutorialTileMenu::pushMenu(engine::Ref* item) {
    auto* button = dynamic_cast<engine::Node*>(item);
    // A sender that is no node counts as event 0, so the tag is read below from a real button
    // alone.
    const int event = button ? eventForTag(button->getTag()) : 0;
    if (event == 0) return;
    engine::Log::info("tutorial: building menu %d", button->getTag());
    KXTutorial::notify(event);
}
