/*
 * Opens the battle log as a guided page and steers the player to the first row's replay button. A
 * press on the log button puts the page in a tab view; the page then clears the home arrow and
 * lays its story on top. Each row is adjusted as the table asks for it, and destroying the page
 * gives the home menu back and records the tutorial.
 */
#include "story/TutorialHistoryLayer.h"

#include "Battle/Screens/BattleLogCell.h"
#include "camp/KXMainGameLayer.h"
#include "core/KXLocalizedString.h"
#include "core/KXSaveData.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXIndicator.h"
#include "story/KXStoryLayer.h"
#include "story/TutorialMenuHandler.h"

namespace {

constexpr const char* kArrowImage = "tutorial_arrow_1_big.png";
constexpr int kHistoryTutorial = 2;
constexpr float kArrowX = 748.0f;

}  // namespace

bool TutorialMenuHandlerForHistory::onMenuPushed(KXMainGameLayer* homeLayer, int tag) {
    // While the battle-log tutorial runs, the other home buttons do nothing: the player is led to the log.
    if (tag != KXMainGameLayer::kMenuBattleLog || !homeLayer) return true;
    // The page is made before the tab view, so a failed page leaves no empty tab view behind.
    TutorialHistoryLayer* page = TutorialHistoryLayer::create();
    KXTabView* tabs = page ? homeLayer->createTabView(1) : nullptr;
    if (!tabs) return true;
    tabs->addTab(KXLocalizedString::get("UI_BATTLELOG_TITLE_BATTLELOG").c_str(), page);
    tabs->changeTab(1);
    return true;
}

bool TutorialHistoryLayer::init() {
    if (!KXUIHistoryLayer::init()) return false;
    if (KXMainGameLayer* layer = KXMainGameLayer::sharedMainGameLayer())
        layer->removeChildByTag(KXMainGameLayer::kTutorialArrowTag, true);
    if (KXStoryLayer* story = KXStoryLayer::createTutorialStory(kHistoryTutorial, 2, kTouchPriority - 100))
        addChild(story, kStoryZOrder);
    return true;
}

TutorialHistoryLayer::~TutorialHistoryLayer() {
    // Done in the destructor so that it happens whichever way the page is closed. The home layer
    // may already be gone by then, hence the check.
    if (KXMainGameLayer* layer = KXMainGameLayer::sharedMainGameLayer()) layer->resetMenuHandler();
    KXSaveData::sharedData()->setOnGameTutorial(kHistoryTutorial);
}

engine::TableViewCell* TutorialHistoryLayer::tableCellAtIndex(engine::TableView* table, unsigned int idx) {
    engine::TableViewCell* cell = KXUIHistoryLayer::tableCellAtIndex(table, idx);
    auto* row = dynamic_cast<BattleLogCell*>(cell);
    if (!row) return cell;
    // A table may hand back a used cell, so an old arrow is taken off before deciding whether this
    // row gets one.
    row->removeChildByTag(kArrowTag, true);
    if (row->getRevengeMenu()) row->getRevengeMenu()->setEnabled(false);
    engine::MenuItem* second = row->getReplayMenu();
    // Only row 0 is pointed at, and only when its replay button can really be pressed; otherwise
    // the row is returned without an arrow.
    if (idx != 0 || !second || !second->isVisible() || !second->isEnabled()) return cell;
    if (KXIndicator* arrow = KXIndicator::createWithFileName(kArrowImage, KXIndicator::kDown)) {
        arrow->setRotation(270.0f);
        arrow->setPosition(engine::Point(kArrowX, cellSizeForTable(table).height / 2.0f));
        row->addChild(arrow, kArrowZOrder, kArrowTag);
        arrow->run();
    }
    return cell;
}
