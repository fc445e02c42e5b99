/*
 * Plays a stored battle without player input and offers to play it again. init marks the state as
 * a replay, builds the speed button and schedules deferredBattleStart, which starts the battle
 * after a short pause. startBattle gives the turn engine the recorded end turn, and
 * pushBattleSpeed changes how many turns it plays per step. The first finishBattle shows the
 * play-again button, whose handler opens a new scene for the same battle id; a second one goes
 * home.
 */
#include "Battle/Screens/KXBattleMenuLayerReplay.h"

#include "Battle/Screens/KXBattleTurnClock.h"
#include "Battle/Sim/KXBattleEventScheduler.h"
#include "Battle/Sim/KXBattleState.h"
#include "core/KXAudioEngine.h"
#include "core/KXLocalizedString.h"
#include "engine/core/Director.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXMenu.h"
#include "shell/KXRootScene.h"
#include "shell/KXUtil.h"

using engine::Point;

namespace {

constexpr const char* kSpeedFont = "VexaBMF.fnt";
constexpr float kSpeedButtonScale = 0.9f;
constexpr float kAgainButtonScale = 1.25f;
constexpr int kGreyOutZOrder = 5;
constexpr int kTimeLabelZOrder = 5;

// Index 0 gives "X 1" and index 3 gives "X 8". The result is copied into a string before the
// temporary buffer is gone.
std::string speedText(int index) {
    return KXStringBuffer<16>("X %d", KXBattleMenuLayerReplay::speedOf(index)).c_str();
}

}  // namespace

// A record that failed to load still returns true: the screen then shows the error message, and no
// start is scheduled. False is left for a failed base setup.
bool KXBattleMenuLayerReplay::init(const std::string& id) {
    KXAudioEngine::sharedEngine()->playBGM("BGM_BATTLE", true);
    // A replay credits no loot and logs no inputs.
    m_state->setReplay(true);
    // The base setup runs with the replay flag already set on the state.
    if (!KXBattleMenuLayer::init(id)) return false;
    // Stays hidden through the start delay; deferredBattleStart shows it again.
    if (KXBattleTurnClock* clock = getTurnClock()) clock->setTimeLabelVisibility(false);
    if (engine::Node* header = getContainer()) header->setVisible(false);
    if (KXRootScene* root = KXUtil::getRootScene()) root->removeLoadingLayer();

    const int code = m_state->getLoadCode();
    if (code != KXBattleState::kLoaded) {
        const char* message = code == KXBattleState::kLoadReplayNotFound ? "UI_BATTLE_CONTENT_NO_REPLAY"
                                                                         : "UI_ATTACKFIND_CONTENT_NORESULT";
        beginErrorMessage("UI_ATTACKFIND_TITLE_NORESULT", KXLocalizedString::get(message), "UI_ATTACKFIND_BUTTON_HOME");
        return true;
    }

    engine::MenuItemSprite* speed =
        KXUtil::menuItemImage("button_green.png", this, menu_selector(KXBattleMenuLayerReplay::pushBattleSpeed));
    speed->setScale(kSpeedButtonScale);
    // The content size ignores the node's scale, so it is multiplied here. A 200 by 100 image
    // becomes 180 by 90, and its centre goes 90 left of the right edge and 45 below the top.
    const engine::Size size = speed->getContentSize() * kSpeedButtonScale;
    const Point corner(rightEdge() - size.width * 0.5f, topEdge() - size.height * 0.5f);
    speed->setPosition(corner);
    addItemToDefaultMenu(speed, kSpeedButtonTag);
    m_speedLabel = engine::LabelBMFont::create(speedText(0), kSpeedFont);
    if (m_speedLabel != nullptr) {
        m_speedLabel->setPosition(corner);
        // The label is a child of the screen, not of the button, so hiding the button does not
        // hide it; finishBattle hides both.
        addChild(m_speedLabel, kSpeedLabelZOrder);
    }
    if (auto* end = dynamic_cast<engine::MenuItem*>(getMenuItemByTag(kEndButtonTag))) {
        // Anchored at its lower right corner, the button sits exactly in the screen corner. It
        // stays disabled until the battle starts.
        end->setAnchorPoint(Point(1.0f, 0.0f));
        end->setPosition(Point(rightEdge(), bottomEdge()));
        end->setScale(1.0f);
        end->setEnabled(false);
    }
    scheduleOnce(schedule_selector(KXBattleMenuLayerReplay::deferredBattleStart), kStartDelay);
    return true;
}

void KXBattleMenuLayerReplay::deferredBattleStart(float) {
    if (auto* end = dynamic_cast<engine::MenuItem*>(getMenuItemByTag(kEndButtonTag))) end->setEnabled(true);
    if (KXBattleTurnClock* clock = getTurnClock()) clock->setTimeLabelVisibility(true);
    m_state->startBattle();
}

// The stored end turn makes the replay stop where the recorded battle did.
void KXBattleMenuLayerReplay::startBattle() {
    if (KXBattleEventScheduler* engine = getTurnEngine()) engine->setEndTurn(m_state->getEndTurn());
    engine::LabelTTF* label =
        KXUtil::createLabelWithSize(KXLocalizedString::get("UI_BATTLELOG_LABEL_REPLAYTIME"), 28.0f,
                                    engine::Size(360.0f, 36.0f), engine::TextAlignment::Right);
    // The anchor on the right side keeps the text 10 units from the screen edge whatever its
    // length.
    label->setAnchorPoint(Point(1.0f, 0.5f));
    label->setPosition(Point(rightEdge() - 10.0f, bottomEdge() + 390.0f));
    addChild(label, kTimeLabelZOrder, kTimeLabelTag);
}

// The speed is the number of turns per step: the step interval stays, so the battle plays the same turns faster.
void KXBattleMenuLayerReplay::pushBattleSpeed(engine::Ref*) {
    // Wraps from index 3 to 0, so 8 turns per step is followed by 1. Label and engine both derive
    // their value from this index and stay in step.
    m_speedIndex = (m_speedIndex + 1) % kSpeedCount;
    if (m_speedLabel != nullptr) m_speedLabel->setString(speedText(m_speedIndex));
    if (KXBattleEventScheduler* engine = getTurnEngine()) engine->setSpeed(speedOf(m_speedIndex));
}

// The play-again layer itself is the marker for a finished replay: if its tag is found, this is
// the second call and the screen leaves.
void KXBattleMenuLayerReplay::finishBattle() {
    if (auto* again = dynamic_cast<KXUILayer*>(getChildByTag(kReplayAgainTag))) {
        again->disableLayer();
        disableLayer();
        returnHome();
        return;
    }
    KXUILayer* again = KXUILayer::create(0);
    engine::MenuItemSprite* button =
        again->createMenuItem("button_green.png", this, menu_selector(KXBattleMenuLayerReplay::pushReplay), 0, nullptr,
                              engine::Color3B::WHITE);
    button->setScale(kAgainButtonScale);
    button->setPosition(Point(640.0f, 540.0f));
    engine::LabelTTF* label = KXUtil::createLabelWithSize(
        KXLocalizedString::get("UI_BATTLELOG_BUTTON_REPLAYAGAIN"), 32.0f,
        engine::Size(button->getContentSize().width * kAgainButtonScale, 72.0f), engine::TextAlignment::Center);
    label->setPosition(Point(640.0f, 522.0f));
    again->addChild(label, kDefaultMenuZOrder + 1);
    again->addChild(KXUtil::createGrayoutLayer(), kGreyOutZOrder);
    addChild(again, kReplayAgainZOrder, kReplayAgainTag);
    if (engine::Node* speed = getMenuItemByTag(kSpeedButtonTag)) speed->setVisible(false);
    if (KXBattleTurnClock* clock = getTurnClock()) clock->setTimeLabelVisibility(false);
    if (m_speedLabel != nullptr) m_speedLabel->setVisible(false);
    disableLayer();
    // Has to follow disableLayer: the end button must still work beside the play-again button.
    if (m_defaultMenu != nullptr) m_defaultMenu->setEnabled(true);
}

// Goes home at once, as a replay has no result to send.
void KXBattleMenuLayerReplay::pushEndBattle(engine::Ref*) {
    returnHome();
}

// If no scene can be made, this screen stays as it is and the button can be pressed again.
// m_keepScreenOn is cleared after that check, so a failed attempt does not change it.
void KXBattleMenuLayerReplay::pushReplay(engine::Ref*) {
    KXRootScene* scene = KXBattleMenuLayer::createScene(kMenuReplay, m_id);
    if (scene == nullptr) return;
    m_keepScreenOn = false;
    engine::Director::getInstance()->replaceScene(scene);
}
