#include "camp/KXWeedsView.h"

#include "camp/KXStaticObject.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/node/Sprite.h"

KXWeedsView* KXWeedsView::createWithModel(KXStaticObject* building) {
    auto* view = new KXWeedsView();
    if (!view->initWithModel(building)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

void KXWeedsView::remove() {
    m_sprite->runAction(engine::FadeOut::create(kFadeSeconds));
    KXStaticObject* weeds = m_building;
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(kFadeSeconds), engine::CallFunc::create([weeds] { weeds->removeSelf(); })}));
}
