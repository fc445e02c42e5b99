// The hero screen's answers as its controller reads them on a home layer in the scene: the draws (the tutorial's
// free one too), the lottery campaign with its banners, and taking a hero off the map or swapping it. The first byte
// picks the answer, the second its status; the rest is the body.
#include "FuzzGame.h"
#include "Hero/HeroController.h"
#include "Hero/HeroDataManager.h"
#include "camp/KXMainGameLayer.h"
#include "core/KXUserStatus.h"

namespace {

const int kKinds[] = {KXApi::kHeroNormalLot,   KXApi::kHeroPremiumLot, KXApi::kHeroSequencePremiumLot,
                      KXApi::kHeroLotCampaign, KXApi::kHeroRemove,     KXApi::kHeroChange,
                      KXApi::kHeroTutorialLot};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    fuzzgame::world();
    KXMainGameLayer* home = KXMainGameLayer::create();
    if (home) {
        engine::Director::getInstance()->getRunningScene()->addChild(home);
        Tovin::HeroController& controller = home->getHeroController();
        fuzzgame::deliver(&controller,
                          static_cast<KXApi::SEL_ApiResponse>(&Tovin::HeroController::receiveSResponseForHeroRequest),
                          kKinds[data[0] % (sizeof kKinds / sizeof kKinds[0])], fuzzsupport::text(data + 2, size - 2),
                          fuzzgame::statusOf(data[1]));
        home->removeFromParentAndCleanup(true);
    }
    fuzzgame::settle();
    KXUserStatus::purgeSharedStatus();
    Tovin::HeroDataManager::Instance()->purgeData();
    return 0;
}
