#pragma once

#include "FuzzGame.h"
#include "camp/KXMainGameLayer.h"
#include "camp/KXUserLiveChecker.h"

namespace fuzzgame {

// A home on the running scene whose own load never runs, with its idle checker gone: what panels that answer to
// the home layer need around them.
inline KXMainGameLayer* offlineHome() {
    KXMainGameLayer* home = KXMainGameLayer::create();
    if (!home) return nullptr;
    KXNetwork::sharedNetrork()->discardAllConnection();
    for (engine::Node* child : home->getChildren()) {
        if (dynamic_cast<KXUserLiveChecker*>(child)) {
            home->removeChild(child, true);
            break;
        }
    }
    engine::Director::getInstance()->getRunningScene()->addChild(home);
    return home;
}

}  // namespace fuzzgame
