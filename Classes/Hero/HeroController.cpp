#include "Hero/HeroController.h"

#include "core/KXApiHero.h"

namespace Tovin {

void HeroController::sendApiRequest(int type) {
    // The hero lottery screen reads the campaign when it opens; the home screen only starts the check.
    if (type == kLotteryCampaignRequest) KXApiHero::getLotCampaign(nullptr, nullptr);
}

}  // namespace Tovin

namespace Tovin {

// The three-tab hero screen is built with the hero views; until then a hero button opens nothing.
void HeroController::showHeroView(int) {}

}  // namespace Tovin
