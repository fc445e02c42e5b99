// The answers the home layer reads as it loads, into the layer itself: the user data (the camp, heroes, cards,
// decks, alerts and hero results), the battle log, the raid log, the banners, the notice check and the fortress's
// donation log (the quest panel reads the missions itself). The first byte picks the answer, the second its
// status; the rest is the body.
#include "FuzzGame.h"
#include "Hero/HeroDataManager.h"
#include "camp/KXMainGameLayer.h"
#include "core/KXUserStatus.h"

namespace {

struct Answer {
    int type;
    KXApi::SEL_ApiResponse callback;
};

const Answer kAnswers[] = {
    {KXMainGameLayer::kRequestUserData, static_cast<KXApi::SEL_ApiResponse>(&KXMainGameLayer::receiveAPIResponse)},
    {KXMainGameLayer::kRequestHistory, static_cast<KXApi::SEL_ApiResponse>(&KXMainGameLayer::receiveAPIResponse)},
    {KXMainGameLayer::kRequestRaidLog, static_cast<KXApi::SEL_ApiResponse>(&KXMainGameLayer::receiveAPIResponse)},
    {KXMainGameLayer::kRequestBanners, static_cast<KXApi::SEL_ApiResponse>(&KXMainGameLayer::receiveAPIResponse)},
    {KXMainGameLayer::kRequestNotice, static_cast<KXApi::SEL_ApiResponse>(&KXMainGameLayer::receiveAPIResponse)},
    {KXApi::kFortressLog, static_cast<KXApi::SEL_ApiResponse>(&KXMainGameLayer::receiveResponseForGetDonateLog)},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    fuzzgame::world();
    const Answer& answer = kAnswers[data[0] % (sizeof kAnswers / sizeof kAnswers[0])];
    KXMainGameLayer* home = KXMainGameLayer::create();
    if (home) {
        home->retain();
        fuzzgame::deliver(home, answer.callback, answer.type, fuzzsupport::text(data + 2, size - 2),
                          fuzzgame::statusOf(data[1]));
        home->release();
    }
    fuzzgame::settle();
    KXUserStatus::purgeSharedStatus();
    Tovin::HeroDataManager::Instance()->purgeData();
    return 0;
}
