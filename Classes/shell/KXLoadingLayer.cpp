#include "shell/KXLoadingLayer.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "shell/KXRootScene.h"
#include "shell/KXTouchBlocker.h"

KXLoadingLayer* KXLoadingLayer::create() {
    return engine::createWithInit<KXLoadingLayer>();
}

bool KXLoadingLayer::init() {
    if (!engine::Layer::init()) return false;
    m_touchBlocker = KXTouchBlocker::create(kTouchPriority);
    if (!m_touchBlocker) return false;
    addChild(m_touchBlocker, -1);
    return true;
}

void KXLoadingLayer::onEnter() {
    engine::Layer::onEnter();
    if (KXRootScene* scene = KXRootScene::of(this)) {
        scene->pushDrawBorder();
        scene->pushAppFlag(KXRootScene::kAppFlagModal);
    }
}

void KXLoadingLayer::onExit() {
    if (KXRootScene* scene = KXRootScene::of(this)) {
        scene->popDrawBorder();
        scene->popAppFlag();
    }
    engine::Layer::onExit();
}

void KXLoadingLayer::setTouchPriority(int priority) {
    engine::Layer::setTouchPriority(priority);
    if (m_touchBlocker) m_touchBlocker->setTouchPriority(priority);
}

void KXLoadingLayer::setStartCallfunc(engine::Ref* target, engine::SEL_SCHEDULE selector) {
    m_startTarget = target;
    m_startSelector = selector;
}

void KXLoadingLayer::startLoadingAnimation() {
    if (!m_startTarget || !m_startSelector) return;
    // The target owns the timer, so the callback still comes when the layer has gone in the meantime.
    engine::Director::getInstance()->getScheduler()->scheduleOnce(m_startSelector, m_startTarget, kStartCallbackDelay,
                                                                  false);
}

void KXLoadingLayer::removeLayer() {
    runAction(engine::Sequence::create({engine::DelayTime::create(kRemoveDelay), engine::RemoveSelf::create()}));
}
