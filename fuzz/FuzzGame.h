#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "core/KXApi.h"
#include "core/KXNetwork.h"
#include "engine/base/Ref.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/file/FileUtils.h"
#include "shell/KXRootScene.h"
#include "shell/LayoutLoader.h"

// What the targets that drive the game's own screens share: one small world per process, made on the first input
// and kept (the packaged master data, texts and layouts behind the scratch directory, a 1280 x 720 director
// running a root scene, the game's layout classes, a session), and the road's own answer step, so that the bytes
// reach a screen as a finished exchange would bring them. The frame loop never runs: what a screen queues is
// never sent, and dropped after each input.
namespace fuzzgame {

inline void world() {
    static const bool made = [] {
        const std::string& scratch = fuzzsupport::scratchDirectory();
        engine::FileUtils::getInstance()->setSearchPaths({scratch, EMBERFALL_RESOURCES_DIR});
        KXApi::setServerUrls("https://127.0.0.1:9", "http://127.0.0.1:9/");
        engine::Director* director = engine::Director::getInstance();
        engine::GLView* view = engine::GLView::create();
        view->setFrameSize(1280, 720);
        director->setOpenGLView(view);
        director->runWithScene(KXRootScene::create());
        director->step();  // the scene runs from the next frame on
        Tovin::LayoutLoader::registerAllCustomClassLoaders();
        KXApi::ResponseData login;
        login.cookies.emplace_back("session", "fuzz");
        KXNetwork::sharedNetrork()->setSessionkey(login);
        return true;
    }();
    (void)made;
}

// The answer to a request of `type` from `target`, through the road's answer rules to the target's callback.
inline void deliver(engine::Ref* target, KXApi::SEL_ApiResponse callback, int type, const std::string& body,
                    int status = 200) {
    KXNetwork* network = KXNetwork::sharedNetrork();
    network->incrementSequence();
    KXApi::ResponseData answer;
    answer.type = type;
    answer.status = status;
    answer.body = body;
    answer.target = target;
    answer.callback = callback;
    answer.request.type = type;
    answer.request.target = target;
    answer.request.callback = callback;
    answer.request.sequence = network->getCurrentSequence();
    network->applyAnswer(answer);
}

// The statuses an answer comes with: the first byte of an input picks one, so refusals are fuzzed too.
inline int statusOf(uint8_t byte) {
    static const int kStatuses[] = {200, 200, 200, 200, 400, 403, 404, 500};
    return kStatuses[byte % (sizeof kStatuses / sizeof kStatuses[0])];
}

// Drops what the input queued and showed, and frees what it made.
inline void settle() {
    engine::Director::getInstance()->getRunningScene()->removeAllChildren();
    KXNetwork::sharedNetrork()->discardAllConnection();
    engine::AutoreleasePool::drainNow();
}

}  // namespace fuzzgame
