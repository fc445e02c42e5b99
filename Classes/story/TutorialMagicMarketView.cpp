/*
 * Guides the player from the shop button to placing one building, then on to the card tutorial.
 * Choosing the building in the market leaves an observer on the home layer, which outlives the
 * market and waits for the placement notification. When that arrives, the observer plays a story
 * whose end opens the card tutorial, gives the home menu back and removes itself.
 */
#include "story/TutorialMagicMarketView.h"

#include "camp/KXBaseCampMap.h"
#include "camp/KXMainGameLayer.h"
#include "camp/KXSettingTile.h"
#include "camp/KXStaticObject.h"
#include "core/KXBuildingType.h"
#include "engine/base/Log.h"
#include "engine/notify/NotificationCenter.h"
#include "shell/KXUILayerManager.h"
#include "story/KXStoryLayer.h"
#include "story/TutorialMenuHandler.h"

namespace {

constexpr int kCardTutorial = 3;
constexpr int kStoryPriority = -120;

}  // namespace

bool TutorialMenuHandlerForMagic::onMenuPushed(KXMainGameLayer* homeLayer, int tag) {
    if (tag != KXMainGameLayer::kMenuShop || !homeLayer) return false;
    if (TutorialMagicMarketView* market = TutorialMagicMarketView::create()) {
        engine::Log::info("tutorial: magic market");
        homeLayer->getUIManager()->pushUILayer(market, true);
    }
    return true;
}

TutorialMagicMarketView::TutorialMagicMarketView()
    : TutorialOneRowMarketView(KXBuildingType::kWitchLab, kArrowZOrder) {}

bool TutorialMagicMarketView::init() {
    // Calls the market layer's init directly, passing over the one-row class in between.
    if (!KXUIMarketViewLayer::init()) return false;
    if (KXMainGameLayer* layer = home()) layer->removeChildByTag(KXMainGameLayer::kTutorialArrowTag, true);
    return true;
}

void TutorialMagicMarketView::tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) {
    KXMainGameLayer* layer = home();
    // The tag check keeps a second choice from adding a second observer, which would open the
    // story twice.
    if (isBuildingEnabled() && layer && !layer->getChildByTag(TutorialMagicObserver::kTag)) {
        if (TutorialMagicObserver* observer = TutorialMagicObserver::create())
            layer->addChild(observer, 0, TutorialMagicObserver::kTag);
    }
    // Runs after the observer is in place, so a placement that follows from this touch is already
    // being watched.
    KXUIMarketViewLayer::tableCellTouched(table, cell);
}

// ---- The watch for the laboratory --------------------------------------------------------------------------

bool TutorialMagicObserver::init() {
    if (!engine::Node::init()) return false;
    engine::NotificationCenter::getInstance()->addObserver(
        this, callfuncO_selector(TutorialMagicObserver::onSetBuilding), KXSettingTile::kSetBuildingNotification);
    m_observing = true;
    return true;
}

TutorialMagicObserver::~TutorialMagicObserver() {
    // Once the placement was handled the flag is false and the observer is already unregistered.
    if (m_observing)
        engine::NotificationCenter::getInstance()->removeObserver(this, KXSettingTile::kSetBuildingNotification);
}

void TutorialMagicObserver::onSetBuilding(engine::Ref* object) {
    auto* building = dynamic_cast<KXStaticObject*>(object);
    // A notification without an object is accepted as the placement; one with an object must carry
    // a building of the awaited type, and anything else leaves the observer waiting.
    if (!m_observing || (object && (!building || building->getType() != KXBuildingType::kWitchLab))) return;
    // Unregistering before the rest makes the handling happen once, even if a later step posts the
    // same notification.
    engine::NotificationCenter::getInstance()->removeObserver(this, KXSettingTile::kSetBuildingNotification);
    m_observing = false;
    KXMainGameLayer* layer = KXMainGameLayer::sharedMainGameLayer();
    if (!layer) return;
    KXBaseCampMap* camp = layer->getBaseCampMap();
    if (camp && camp->getSettingTile()) camp->getSettingTile()->setEnableCancelMenu(true);
    layer->updateLotteryGuideIcon();
    engine::Log::info("tutorial: laboratory placed");
    if (KXStoryLayer* story = KXStoryLayer::createTutorialStory(kCardTutorial, 2, kStoryPriority)) {
        story->setFinishCallback(layer, callfuncN_selector(KXMainGameLayer::openTutorialMagic));
        layer->getUIManager()->pushUILayer(story, true);
    } else {
        // Without a story there is no finish callback, so the card tutorial is opened at once.
        layer->openTutorialMagic();
    }
    layer->resetMenuHandler();
    // The parent may hold the last reference, so the extra one keeps this object alive until
    // removeFromParent has returned.
    retain();
    removeFromParent();
    release();
}
