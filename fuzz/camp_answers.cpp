// The camp's answers to its own requests, into the objects that sent them, on an offline home with a training
// building, a laboratory and a cannon: a building's construction and upgrades, the training page's gem submit
// and finish, the laboratory's finish and gem research, and the shop's purchases (a building with gems, a builder,
// a hero). The first byte picks the answer, the second its status; the rest is the body.
#include "FuzzHome.h"
#include "Hero/HeroDataManager.h"
#include "camp/KXBaseCampMap.h"
#include "camp/KXLab.h"
#include "camp/KXMainGameLayer.h"
#include "camp/KXMercenaryCenter.h"
#include "camp/KXSettingTile.h"
#include "camp/KXTileCreator.h"
#include "camp/KXUICharacterInfoLayer.h"
#include "camp/KXUIResearchLayer.h"
#include "camp/KXUITrainingLayer.h"
#include "core/KXBuildingType.h"
#include "core/KXUserStatus.h"

namespace {

using Callback = KXApi::SEL_ApiResponse;

// Puts a new building on the camp map first and registers it with the shared user status only if
// the map took it. Null comes back when the creator makes nothing, the map returns 0 or the object
// is not a Kind; in that last case the building is already placed and registered.
template <typename Kind>
Kind* place(KXMainGameLayer* home, int type, int x, int y, const char* id) {
    KXStaticObject* building = KXTileCreator::createStaticObject(KXUserStatus::createTileData(x, y, type, 1, id));
    if (!building || home->getBaseCampMap()->addStaticObject(building, x, y) == 0) return nullptr;
    KXUserStatus::sharedStatus()->registerObservedTile(building);
    return dynamic_cast<Kind*>(building);
}

// A null target means its screen or building could not be made, and the input is then dropped. The
// first two bytes are skipped without a check, so callers must have tested the size; exactly two
// bytes give an empty body.
void answer(engine::Ref* target, Callback callback, int type, const uint8_t* data, std::size_t size) {
    if (target) {
        fuzzgame::deliver(target, callback, type, fuzzsupport::text(data + 2, size - 2), fuzzgame::statusOf(data[1]));
    }
}

void answerOn(KXMainGameLayer* home, const uint8_t* data, std::size_t size) {
    // All three buildings are placed whichever answer is picked, on one y and 6 apart in x (10,
    // 16, 22).
    auto* training = place<KXMercenaryCenter>(home, KXBuildingType::kTrainingCenter, 10, 10, "t1");
    auto* lab = place<KXLab>(home, KXBuildingType::kLab, 16, 10, "l1");
    auto* castle = place<KXStaticObject>(home, KXBuildingType::kCastle, 22, 10, "c1");
    switch (data[0] % 9) {
        case 0:
            answer(castle, static_cast<Callback>(&KXStaticObject::receiveResponseForConstruction), KXApi::kBuildNew,
                   data, size);
            break;
        case 1:
            answer(castle, static_cast<Callback>(&KXStaticObject::receiveResponseForUpgrade), KXApi::kBuildUpgrade,
                   data, size);
            break;
        case 2:
            answer(castle, static_cast<Callback>(&KXStaticObject::receiveSResponseForInstantUpgrade),
                   KXApi::kBuildComplete, data, size);
            break;
        case 3:
        case 4: {
            // A training building that could not be placed passes on as null through switcher and
            // page, and answer then does nothing. The page belongs to the switcher, so it is the
            // switcher that goes to the UI manager, before the delivery.
            KXUITrainingSwitchLayer* switcher = training ? KXUITrainingSwitchLayer::create(training) : nullptr;
            KXUITrainingLayer* page = switcher ? switcher->getCurrentPage() : nullptr;
            if (page) home->getUIManager()->pushUILayer(switcher, false);
            // One test picks both handler and type, so they stay a pair: a first byte of 12 gives
            // 12 % 9 = 3, the gem submit, and 13 gives 4, the finish.
            answer(page,
                   data[0] % 9 == 3 ? static_cast<Callback>(&KXUITrainingLayer::receiveSResponseForSubmitUsingGem)
                                    : static_cast<Callback>(&KXUITrainingLayer::receiveSResponseForFinishTraining),
                   data[0] % 9 == 3 ? KXApi::kTrainingBuyResourceAndDo : KXApi::kTrainingComplete, data, size);
            break;
        }
        case 5:
            answer(lab ? KXUIResearchLayer::create(lab) : nullptr,
                   static_cast<Callback>(&KXUIResearchLayer::receiveSResponseForFinishResearch), KXApi::kLabComplete,
                   data, size);
            break;
        case 6:
            answer(lab ? KXUICharaGradeUpLayer::create(1, lab) : nullptr,
                   static_cast<Callback>(&KXUICharaGradeUpLayer::receiveSResponseForResearchUsingGem),
                   KXApi::kLabUpgradeUsingGem, data, size);
            break;
        default: {
            KXSettingTile* shop = KXSettingTile::create(home->getBaseCampMap());
            const Callback callbacks[] = {static_cast<Callback>(&KXSettingTile::receiveSResponseForNewUsingGem),
                                          static_cast<Callback>(&KXSettingTile::receiveSResponseForBuyConstructor)};
            // Parallel to callbacks, with one index for both. Only remainders 7 and 8 get here: a
            // first byte of 17 gives 8, so entry 1.
            const int types[] = {KXApi::kBuildBuyResourceAndNew, KXApi::kConstructorBuy};
            answer(shop, callbacks[data[0] % 9 - 7], types[data[0] % 9 - 7], data, size);
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    fuzzgame::world();
    if (KXMainGameLayer* home = fuzzgame::offlineHome()) answerOn(home, data, size);
    // Runs even when no home was made. The home leaves the scene before the user status that its
    // buildings were registered with is purged.
    fuzzgame::settle();
    KXUserStatus::purgeSharedStatus();
    Tovin::HeroDataManager::Instance()->purgeData();
    return 0;
}
