/*
 * Shows two logos in turn and then replaces the scene with the title. Each showLogo call starts a
 * fade on the sprite and a timer of the same total length on the layer, and the timer calls the
 * next step: init leads to showSecondLogo, which leads to showTitle.
 */
#include "shell/InitialScene.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/node/Sprite.h"
#include "shell/KXRootScene.h"
#include "shell/KXUtil.h"
#include "shell/OpeningScene.h"

namespace {

// Hold and fade add up to 2 seconds for each logo.
constexpr float kLogoHoldSeconds = 1.6f;
constexpr float kLogoFadeSeconds = 0.4f;
const engine::Point kLogoPosition(640.0f, 360.0f);

}  // namespace

KXRootScene* InitialScene::createScene() {
    KXRootScene* scene = KXRootScene::create();
    InitialScene* layer = create();
    // Without the layer the bare scene is returned, or null if the scene itself failed.
    if (!scene || !layer) return scene;
    scene->addChild(layer);
    return scene;
}

InitialScene* InitialScene::create() {
    return engine::createWithInit<InitialScene>();
}

InitialScene::InitialScene() : KXUILayer(kTouchPriority, kDefaultMenuZOrder) {}

bool InitialScene::init() {
    if (!KXUILayer::init()) return false;
    showLogo(kFirstLogo, callfunc_selector(InitialScene::showSecondLogo));
    return true;
}

void InitialScene::showLogo(const char* image, engine::SEL_CallFunc next) {
    // Null for the first logo; for the second this drops the faded sprite, which the layer owned
    // as its child, before the pointer is replaced.
    if (m_logo) m_logo->removeFromParent();
    m_logo = KXUtil::sprite(image);
    m_logo->setPosition(kLogoPosition);
    addChild(m_logo, kLogoZOrder);
    m_logo->runAction(engine::Sequence::create(
        {engine::DelayTime::create(kLogoHoldSeconds), engine::FadeOut::create(kLogoFadeSeconds)}));
    // The layer, not the logo, moves on, so the next step may take the faded logo away.
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(kLogoHoldSeconds + kLogoFadeSeconds), engine::CallFunc::create(this, next)}));
}

void InitialScene::showSecondLogo() {
    showLogo(kSecondLogo, callfunc_selector(InitialScene::showTitle));
}

void InitialScene::showTitle() {
    engine::Director::getInstance()->replaceScene(OpeningScene::createScene());
}
