#include "shell/KXConnectingLayer.h"

#include "shell/KXRootScene.h"

KXConnectingLayer* KXConnectingLayer::create() {
    return create(true);
}

KXConnectingLayer* KXConnectingLayer::create(bool blocking) {
    auto* layer = new KXConnectingLayer();
    if (!layer->initWithBlocking(blocking)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool KXConnectingLayer::initWithBlocking(bool blocking) {
    if (!engine::Layer::init()) return false;
    m_blocking = blocking;
    if (blocking) {
        setTouchPriority(kTouchPriority);
        setTouchEnabled(true);
    }
    return true;
}

void KXConnectingLayer::onEnter() {
    engine::Layer::onEnter();
    if (KXRootScene* scene = KXRootScene::of(this)) scene->pushAppFlag(KXRootScene::kAppFlagModal);
}

void KXConnectingLayer::onExit() {
    if (KXRootScene* scene = KXRootScene::of(this)) scene->popAppFlag();
    engine::Layer::onExit();
}

bool KXConnectingLayer::onTouchBegan(engine::Touch*) {
    return true;
}
