// The card library of a real home layer loaded against the loopback road: the server answers the user data with a
// small card collection and each card request with what the test chose, and records every request it received.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "../../camp/HomeTestSupport.h"
#include "Card/CardController.h"
#include "Card/View/KXMessageView.h"
#include "core/KXGameParameter.h"
#include "core/KXLocalizedString.h"
#include "core/KXNetwork.h"
#include "core/KXSaveData.h"
#include "core/KXUserStatus.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/resource/Image.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/Label.h"
#include "shell/KXRootScene.h"
#include "shell/KXUILayerManager.h"
#include "shell/LayoutLoader.h"
#include "support/LoopbackRoad.h"

namespace cardlibrary {

using testsupport::CannedResponse;
using testsupport::RecordedRequest;
typedef Tovin::CardManager::CardData CardData;

// Attack cards a1 (cost 1, rarity 1), a2 (cost 3, rarity 3), a3 (cost 4, rarity 4), a4 (cost 5, rarity 6);
// defence cards d1 (cost 2, rarity 2), d2 (cost 1, rarity 5); s1 an attack card of rarity 3 at level 2; m1 and m2
// plain level-1 attack cards. The decks hold a1 and d1.
inline std::string userData(const std::string& extra = std::string()) {
    struct Card {
        const char* id;
        int type;
        int level;
    };
    const Card cards[] = {{"a1", 1001, 1}, {"a2", 1003, 1}, {"a3", 1004, 1}, {"a4", 1015, 1}, {"d1", 1002, 1},
                          {"d2", 1005, 1}, {"s1", 1003, 2}, {"m1", 1016, 1}, {"m2", 1017, 1}};
    std::string list;
    for (const Card& card : cards) {
        if (!list.empty()) list += ",";
        list += std::string("{\"card_id\":\"") + card.id + "\",\"type_id\":" + std::to_string(card.type) +
                ",\"xp\":0,\"level\":" + std::to_string(card.level) + ",\"max_level\":10,\"created_time\":1}";
    }
    return "{\"time\":1767225600,\"name\":\"Mira\",\"coin\":500,\"pan\":400,\"gem\":1000,\"maxCoin\":5000,"
           "\"maxPan\":5000,\"maxConstructor\":1,\"level\":3,\"cup\":120,\"buildings\":[],\"walls\":[],\"weeds\":[],"
           "\"units\":[],\"heroes\":[],\"cards\":[" +
           list +
           "],\"attackDeck\":[\"a1\"],\"defenceDeck\":[\"d1\"],\"canDrawFreeGacha\":true,\"gachaDrawCount\":2,"
           "\"maxCard\":50,\"alert\":[],\"age\":21" +
           extra + "}";
}

inline const std::string& text(const char* key) {
    return KXLocalizedString::get(key);
}

class CardLibraryFixture : public testsupport::LoopbackRoadFixture {
protected:
    void SetUp() override {
        engine::Director::destroyInstance();
        LoopbackRoadFixture::SetUp();
        KXUserStatus::purgeSharedStatus();
        KXGameParameter::destroy();
        KXSaveData::purgeSharedData();
        engine::UserDefault::getInstance()->setBoolForKey("isSocialVisit", false);
        // The list orders a case chose are stored for the next start of the game, not for the next case.
        engine::UserDefault::getInstance()->setStringForKey(Tovin::CardManager::kStoredSortTypeKey, "");
        engine::GLView* view = engine::GLView::create();
        view->setFrameSize(1280, 720);
        director()->setOpenGLView(view);
        director()->runWithScene(KXRootScene::create());
        stepFrame();
        Tovin::LayoutLoader::registerAllCustomClassLoaders();
        hometest::giveSession();
        staticHost.setFallback(CannedResponse::ok(""));
        gameServer.setHandler([this](const RecordedRequest& request) {
            std::lock_guard<std::mutex> lock(m_mutex);
            const std::string path = request.uri.substr(0, request.uri.find('?'));
            if (path.compare(0, 6, "/user/") == 0 && path != "/user/history") return CannedResponse::ok(m_userData);
            const auto chosen = m_answers.find(request.method + " " + path);
            return chosen == m_answers.end() ? CannedResponse::ok("{}") : chosen->second;
        });
        director()->replaceScene(KXMainGameLayer::createScene());
        stepFrame();
        ASSERT_TRUE(stepUntil([] { return home() && home()->isLoaded() && home()->getPendingCount() == 0; }, 15.0));
        ASSERT_TRUE(idle());
        stack()->clearUI(false);
        // Castle level 1: decks may cost 10.
        KXGameParameter::sharedParameter()->loadCastleData(1);
        gameServer.clearRequests();
    }
    void TearDown() override {
        engine::Director::destroyInstance();
        KXUserStatus::purgeSharedStatus();
        engine::Image::clearVirtualImages();
        LoopbackRoadFixture::TearDown();
    }

    static engine::Director* director() { return engine::Director::getInstance(); }
    static KXMainGameLayer* home() { return KXMainGameLayer::sharedMainGameLayer(); }
    static KXUILayerManager* stack() { return home()->getUIManager(); }
    static Tovin::CardController& controller() { return home()->getCardController(); }
    static Tovin::CardManager& manager() { return controller().getCardManager(); }
    static Tovin::CardStore& store() { return controller().getCardStore(); }
    static KXUILayer* top() { return stack()->getTopUILayer(); }
    static KXMessageView* popup() { return dynamic_cast<KXMessageView*>(top()); }
    static std::string popupTitle() { return popup() ? popup()->getTitleLabel()->getString() : "(no popup)"; }
    static std::string popupMessage() { return popup() ? popup()->getMessageLabel()->getString() : "(no popup)"; }
    static CardData* card(const std::string& id) { return manager().getCardDataByID(id); }
    // The list index the current edit type shows the card at; -1 when it is not shown.
    static int indexOf(const std::string& id) {
        for (int i = 0; i < manager().getCardListSize(); ++i) {
            if (manager().getCardDataAtIndex(i)->id == id) return i;
        }
        return -1;
    }

    void answer(const std::string& key, CannedResponse response) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_answers[key] = std::move(response);
    }
    // The bodies of the requests received for the path.
    std::vector<std::string> bodies(const std::string& path) const {
        std::vector<std::string> found;
        for (const RecordedRequest& request : gameServer.requests()) {
            if (request.uri.substr(0, request.uri.find('?')) == path) found.push_back(request.body);
        }
        return found;
    }
    std::size_t cardRequests() const {
        std::size_t count = 0;
        for (const RecordedRequest& request : gameServer.requests()) {
            if (request.uri.compare(0, 6, "/card/") == 0 || request.uri.compare(0, 7, "/gacha/") == 0) ++count;
        }
        return count;
    }
    // No request of any screen is left: an answer arriving later (the home layer's own campaign request at login)
    // reloads the open tab and restarts what the case is timing.
    bool idle() {
        return stepUntil(
            [] {
                KXNetwork* network = KXNetwork::sharedNetrork();
                return home() && !home()->getCardController().isRequestPending() && network->getQueuedCount() == 0 &&
                       !network->isRequestInFlight();
            },
            10.0);
    }
    static void pressOk() {
        ASSERT_NE(popup(), nullptr);
        popup()->pushOkMenu(nullptr);
    }
    static void pressCancel() {
        ASSERT_NE(popup(), nullptr);
        popup()->pushCancelMenu(nullptr);
    }
    static engine::Node* item(int tag) {
        engine::Node* node = engine::Node::create();
        node->setTag(tag);
        return node;
    }

    std::mutex m_mutex;
    std::string m_userData = userData();
    std::map<std::string, CannedResponse> m_answers;
};

}  // namespace cardlibrary
