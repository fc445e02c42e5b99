/*
 * Fades the sprite of cleared weeds out over one second and then has the weeds object remove
 * itself.
 */
#include "camp/KXWeedsView.h"

#include "camp/KXStaticObject.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/node/Sprite.h"

KXWeedsView* KXWeedsView::createWithModel(KXStaticObject* building) {
    return createView<KXWeedsView>(building);
}

void KXWeedsView::remove() {
    m_sprite->runAction(engine::FadeOut::create(kFadeSeconds));
    KXStaticObject* weeds = m_building;
    // The delay equals the fade, so the object stays until the sprite is invisible.
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(kFadeSeconds), engine::CallFunc::create([weeds] { weeds->removeSelf(); })}));
}
