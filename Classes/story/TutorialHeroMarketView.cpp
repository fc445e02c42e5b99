/*
 * Leads the hero tutorial from the home screen's shop button to a market that offers one building,
 * and clears the home arrow once that building is chosen. The handler first asks whether the
 * building already stands, since that decides which button it lets through.
 */
#include "story/TutorialHeroMarketView.h"

#include "camp/KXMainGameLayer.h"
#include "core/KXBuildingType.h"
#include "core/KXGameParameter.h"
#include "engine/base/Log.h"
#include "shell/KXUILayerManager.h"
#include "story/TutorialMenuHandler.h"

bool TutorialMenuHandlerForHero::onMenuPushed(KXMainGameLayer* homeLayer, int tag) {
    if (!homeLayer) return false;
    // With the hero camp standing, the hero controller walks the player through the hero button alone.
    if (KXGameParameter::sharedParameter()->isBuiltBuilding(KXBuildingType::kHeroShop))
        return tag != KXMainGameLayer::kMenuHeroList;
    if (tag != KXMainGameLayer::kMenuShop) return false;
    // If the market can't be created nothing is pushed, yet the press still counts as handled.
    if (TutorialHeroMarketView* market = TutorialHeroMarketView::create()) {
        engine::Log::info("tutorial: hero market");
        homeLayer->getUIManager()->pushUILayer(market, true);
    }
    return true;
}

TutorialHeroMarketView::TutorialHeroMarketView() : TutorialOneRowMarketView(KXBuildingType::kHeroShop, kArrowZOrder) {}

void TutorialHeroMarketView::tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) {
    // The arrow stays while the building can't be chosen, so the player keeps the hint.
    if (KXMainGameLayer* layer = home(); layer && isBuildingEnabled())
        layer->removeChildByTag(KXMainGameLayer::kTutorialArrowTag, true);
    KXUIMarketViewLayer::tableCellTouched(table, cell);
}
