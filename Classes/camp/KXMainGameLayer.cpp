#include "camp/KXMainGameLayer.h"

#include "camp/KXBaseCampMap.h"
#include "core/KXNetworkScreens.h"
#include "engine/base/Log.h"
#include "shell/KXConnectingLayer.h"
#include "shell/KXRootScene.h"
#include "shell/OpeningScene.h"

namespace {

KXMainGameLayer* g_live = nullptr;
constexpr int kConnectingTag = 8801;

struct HomeSceneInstaller {
    HomeSceneInstaller() { OpeningScene::handovers().createHomeScene = KXMainGameLayer::createSceneFromOpening; }
} const kHomeSceneInstaller;

}  // namespace

KXRootScene* KXMainGameLayer::createSceneFromOpening() {
    // The home hub is not built yet: an empty root scene stands in for it and says so.
    engine::Log::info("home scene placeholder: the camp is not built yet");
    return KXRootScene::create();
}

KXMainGameLayer* KXMainGameLayer::create() {
    auto* layer = new KXMainGameLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

KXMainGameLayer* KXMainGameLayer::sharedMainGameLayer() {
    return g_live;
}

KXMainGameLayer::~KXMainGameLayer() {
    if (g_live == this) g_live = nullptr;
}

bool KXMainGameLayer::init() {
    if (!engine::Layer::init()) return false;
    m_campMap = KXBaseCampMap::create();
    if (!m_campMap) return false;
    addChild(m_campMap);
    return true;
}

void KXMainGameLayer::onEnter() {
    engine::Layer::onEnter();
    g_live = this;
    KXNetworkScreens::hooks().isHomeLayerLive = [] { return g_live != nullptr; };
}

void KXMainGameLayer::onExit() {
    if (g_live == this) g_live = nullptr;
    engine::Layer::onExit();
}

// The confirmation popups belong to the home screen's popup family, which comes with the home hub; until then a
// menu press that asks for one opens nothing.
void KXMainGameLayer::openCancelNoticePopup(bool, engine::Ref*, engine::SEL_MenuHandler) {}

void KXMainGameLayer::openCompleteNoticePopup(bool, engine::Ref*, engine::SEL_MenuHandler) {}

void KXMainGameLayer::openNeedGemPopup() {}

void KXMainGameLayer::startConnect() {
    if (m_connecting) return;
    m_connecting = true;
    addChild(KXConnectingLayer::create(), 1000, kConnectingTag);
}

void KXMainGameLayer::stopConnect() {
    m_connecting = false;
    removeChildByTag(kConnectingTag);
}
