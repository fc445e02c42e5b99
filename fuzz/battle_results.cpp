// The battle's result answers, into the screens that sent them, over the local game server's matched camp: the
// start and result of an attack, of a story stage and of a raid (with its retry), and the raid result card. The
// first byte picks the answer, the second its status; the rest is the body.
#include <fstream>
#include <sstream>

#include "Battle/Screens/KXBattleMenuLayerMain.h"
#include "Battle/Screens/KXBattleMenuLayerRaidBoss.h"
#include "Battle/Screens/KXBattleMenuLayerSinglePlay.h"
#include "Battle/Screens/KXBattleRaidBossResultLayer.h"
#include "Battle/Sim/KXBattleState.h"
#include "FuzzGame.h"
#include "Hero/HeroDataManager.h"
#include "core/KXUserStatus.h"

namespace {

using Callback = KXApi::SEL_ApiResponse;

const std::string& matchedCamp() {
    static const std::string camp = [] {
        std::ifstream in(EMBERFALL_MATCH_ANSWER);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }();
    return camp;
}

KXBattleState* matchedState() {
    auto* state = new KXBattleState();
    state->loadDataFromJson(matchedCamp());
    return state;
}

// A screen over the matched camp as the battle's transition builds it; the screen owns the record.
template <typename Screen>
Screen* screenOverTheCamp() {
    auto* screen = new Screen(matchedState());
    if (!screen->init(std::string())) {
        screen->release();
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

void answer(engine::Ref* screen, Callback callback, int type, const uint8_t* data, std::size_t size) {
    if (!screen) return;
    screen->retain();
    fuzzgame::deliver(screen, callback, type, fuzzsupport::text(data + 2, size - 2), fuzzgame::statusOf(data[1]));
    screen->release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    fuzzgame::world();
    switch (data[0] % 6) {
        case 0:
            answer(screenOverTheCamp<KXBattleMenuLayerMain>(),
                   static_cast<Callback>(&KXBattleMenuLayerMain::receiveAPIRenposeBattleStart), KXApi::kBattleStart,
                   data, size);
            break;
        case 1:
            answer(screenOverTheCamp<KXBattleMenuLayerMain>(),
                   static_cast<Callback>(&KXBattleMenuLayerMain::receiveResultAPI), KXApi::kBattleResult, data, size);
            break;
        case 2: {
            answer(KXBattleMenuLayerSinglePlay::create(1, matchedState()),
                   static_cast<Callback>(&KXBattleMenuLayerSinglePlay::receiveSinglePlayResultAPI),
                   KXApi::kStoryBattleResult, data, size);
            break;
        }
        case 3:
            answer(screenOverTheCamp<KXBattleMenuLayerRaidBoss>(),
                   static_cast<Callback>(&KXBattleMenuLayerRaidBoss::receiveRaidBossResultAPI), KXApi::kRaidBossResult,
                   data, size);
            break;
        case 4:
            answer(screenOverTheCamp<KXBattleMenuLayerRaidBoss>(),
                   static_cast<Callback>(&KXBattleMenuLayerRaidBoss::receiveRaidBossResultAPIForRetry),
                   KXApi::kRaidBossStart, data, size);
            break;
        default:
            answer(KXBattleRaidBossResultLayer::create(),
                   static_cast<Callback>(&KXBattleRaidBossResultLayer::receiveResponse), KXApi::kRaidBossInfo, data,
                   size);
            break;
    }
    fuzzgame::settle();
    KXUserStatus::purgeSharedStatus();
    Tovin::HeroDataManager::Instance()->purgeData();
    return 0;
}
