/*
 * Plays the opening movie in a child layer and waits for that layer's finish callback. The
 * callback lays a transparent black curtain over the scene and fades it in. The music and the
 * scene change come last in the same sequence, so the screen is dark before the title returns.
 */
#include "shell/KXOpeningMovieScene.h"

#include "core/KXAudioEngine.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/node/Layer.h"
#include "shell/KXMovieLayer.h"
#include "shell/KXUtil.h"

KXOpeningMovieScene* KXOpeningMovieScene::create() {
    return engine::createWithInit<KXOpeningMovieScene>();
}

bool KXOpeningMovieScene::init() {
    if (!KXRootScene::init()) return false;
    KXMovieLayer* movie = KXMovieLayer::create();
    if (!movie) return false;
    movie->playOpeningMovie();
    addChild(movie, kMovieLayerZOrder, kMovieLayerTag);
    movie->setFinishCallback(this, callfuncN_selector(KXOpeningMovieScene::fadeToTitle));
    return true;
}

void KXOpeningMovieScene::fadeToTitle(engine::Node*) {
    // The movie layer may already have left the scene, so it is looked up by tag instead of being
    // kept as a pointer.
    if (auto* movie = dynamic_cast<KXMovieLayer*>(getChildByTag(kMovieLayerTag))) movie->stop();
    const engine::Size full = KXUtil::calcFullScreenSize();
    engine::LayerColor* curtain = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0), full.width, full.height);
    // Cancels the scene's own offset so that the curtain starts at the corner of the full screen.
    curtain->setPosition(-getOffsetX(), -getOffsetY());
    addChild(curtain, kCurtainZOrder);
    curtain->runAction(engine::Sequence::create(
        {engine::FadeIn::create(kFadeSeconds),
         engine::CallFunc::create(this, callfunc_selector(KXOpeningMovieScene::handOverToTitle))}));
}

void KXOpeningMovieScene::handOverToTitle() {
    KXAudioEngine::sharedEngine()->resumeBGM();
    replaceOpeningScene();
}
