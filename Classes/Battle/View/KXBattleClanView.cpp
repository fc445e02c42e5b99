/*
 * Shows the guild's banner as a still map object, borrowing the fortress type for its identity and
 * its placement sound.
 */
#include "Battle/View/KXBattleClanView.h"

#include "core/KXAudioEngine.h"
#include "core/KXGameParameter.h"
#include "engine/node/Sprite.h"

using engine::Point;

KXBattleClanView* KXBattleClanView::create(KXBattleUnit& clan) {
    auto* view = new KXBattleClanView(clan, kStaticObject);
    view->autorelease();
    return view;
}

bool KXBattleClanView::initView() {
    if (!KXMapObject::init(kFortressType, 1)) return false;
    // Without a fortress record the banner appears silently and setup still succeeds.
    if (const KXGameParameter::BuildingData* fortress =
            KXGameParameter::sharedParameter()->getBuildingData(kFortressType, 1)) {
        KXAudioEngine::sharedEngine()->playEffect(fortress->Type + "_Set");
    }
    // A missing banner leaves an empty sprite: the guild's units are released all the same.
    showPicture("guild_symbol.png");
    // Anchored at the middle of its lower edge, so the position below places the banner's foot.
    m_sprite->setAnchorPoint(Point(0.5f, 0.0f));
    m_sprite->setPosition(Point(-5.0f, -20.0f));
    return true;
}
