#pragma once

#include <Poco/Net/HTTPCookie.h>

#include <string>

#include "camp/KXMainGameLayer.h"
#include "camp/KXUserLiveChecker.h"
#include "core/KXApi.h"
#include "core/KXNetwork.h"

namespace hometest {

// The session a login leaves behind; the home layer starts only with one.
inline void giveSession(const std::string& key = "s-home") {
    KXApi::ResponseData login;
    login.cookies.emplace_back("session", key);
    KXNetwork::sharedNetrork()->setSessionkey(login);
}

// A home layer whose load sequence never runs: its user-data request is dropped before it is sent, for tests of
// what the camp's buildings ask of the home screen. Its idle checker goes too, so that hours of game time pass
// for a player who counts as present instead of one the road sends back to the title.
inline KXMainGameLayer* createOfflineHome() {
    giveSession();
    KXMainGameLayer* home = KXMainGameLayer::create();
    KXNetwork::sharedNetrork()->discardAllConnection();
    for (engine::Node* child : home->getChildren()) {
        if (dynamic_cast<KXUserLiveChecker*>(child)) {
            home->removeChild(child, true);
            break;
        }
    }
    return home;
}

}  // namespace hometest
