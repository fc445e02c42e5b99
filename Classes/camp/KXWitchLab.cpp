/*
 * Hangs a labelled balloon over the laboratory and turns its menu entries into taps on home screen
 * buttons. Apart from the info entry, which the base class handles, an entry is mapped to a button
 * tag and passed to the home layer.
 */
#include "camp/KXWitchLab.h"

#include "camp/KXBuildingStatusRows.h"
#include "camp/KXMainGameLayer.h"
#include "core/KXLocalizedString.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXUtil.h"

bool KXWitchLab::init() {
    if (!KXStaticObject::init()) return false;
    engine::Sprite* balloon = KXUtil::sprite("popup_build.png");
    // The height grows with the footprint, 72 units per tile: a width of 3 puts the balloon at
    // 216.
    balloon->setPosition(engine::Point(48.0f, static_cast<float>(m_width) * 72.0f));
    engine::LabelTTF* label = KXUtil::createLabel(KXLocalizedString::get("CSV_BUILDINGS_POPUP_WITCHLAB"), 20.0f);
    label->setColor(engine::Color3B::WHITE);
    label->setPosition(KXUtil::calcPositionInNode(balloon, 0.5f, 0.55f));
    balloon->addChild(label);
    addChild(balloon, 5);
    return true;
}

void KXWitchLab::menuEventHandler(int menuType) {
    int tag = 0;
    switch (menuType) {
        case kMenuInfo:
            KXStaticObject::menuEventHandler(menuType);
            return;
        case kMenuUpgrade:
            tag = kLotteryMenuTag;
            break;
        case kMenuOwnFirst:
            tag = kDeckMenuTag;
            break;
        case kMenuOwnSecond:
            tag = kCompositionMenuTag;
            break;
        default:
            return;
    }
    KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer();
    if (!home) return;
    // This item is never shown; it exists to carry the tag into pushMenu.
    engine::MenuItem* item = engine::MenuItem::create();
    item->setTag(tag);
    home->pushMenu(item);
}

KXBuildingStatus KXWitchLab::getStatusBarData(bool forNextGrade) {
    KXBuildingStatus rows;
    KXBuildingStatusRows::addHitpointRow(rows, *this, forNextGrade);
    return rows;
}
