/*
 * Plays the result of a battle as a chain of timed steps: stars, destruction count, win or lose
 * logo, then the home button and a level-up effect. onNodeLoaded has to run first, since it
 * creates the button and records the scale of the stars; startResultLayer then stores the record,
 * shows units and loot and starts the chain. The steps hand over to one another through after. A
 * touch calls skip, which stops whatever is running and sets the final picture at once, and
 * m_skipped keeps the animation steps from starting again.
 */
#include "Battle/Screens/KXBattleResultLayer.h"

#include <algorithm>
#include <vector>

#include "Battle/Screens/KXBattleMenuLayer.h"
#include "Battle/Sim/KXBattleState.h"
#include "core/KXAudioEngine.h"
#include "core/KXLocalizedString.h"
#include "core/KXResourceData.h"
#include "core/KXUserStatus.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ScrollView.h"
#include "shell/EffectManager.h"
#include "shell/KXShake.h"
#include "shell/KXUtil.h"

using engine::Point;

namespace {

// A factor on the layout's own scale: a star laid out at 0.5 starts at 1.5.
constexpr float kStarStartScale = 3.0f;
constexpr float kWinFadeSeconds = 0.8f;
constexpr float kShakeSeconds = 0.5f;
constexpr float kShakeStrength = 20.0f;
// Measured before kUnitsViewScale is applied, so the widest view covers 1400 * 0.8 = 1120 units of
// the layer.
constexpr float kUnitsViewWidth = 1400.0f;
constexpr float kUnitsViewScale = 0.8f;
constexpr float kLevelUpDelay = 1.0f;
constexpr float kLevelUpSeconds = 2.0f;
constexpr int kLevelUpZOrder = 100;
constexpr int kHomeButtonLabelSize = 32;

void setNumber(engine::LabelBMFont* label, int value) {
    // An int takes at most 11 characters plus the terminator, so 16 is enough.
    if (label != nullptr) label->setString(KXStringBuffer<16>("%d", value).c_str());
}

void setText(engine::LabelTTF* label, const std::string& text) {
    if (label != nullptr) label->setString(text);
}

void hide(engine::Node* node) {
    if (node != nullptr) node->setVisible(false);
}

}  // namespace

bool KXBattleResultLayer::init() {
    if (!KXUILayer::init()) return false;
    setTouchPriority(kTouchPriority);
    setTouchMode(engine::TouchMode::OneByOne);
    // Together with onTouchBegan returning true, this keeps touches from reaching what lies below
    // the result screen.
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

bool KXBattleResultLayer::onAssignMember(engine::Ref* target, const std::string& name, engine::Node* node) {
    if (target != this) return false;
    const KXLayoutMember<engine::LabelTTF> texts[] = {{"titleLabel", &m_headingLabel},
                                                      {"damageLabel", &m_damageLabel},
                                                      {"rewardLabel", &m_rewardLabel},
                                                      {"rewardCoinTitleLabel", &m_rewardCoinTitleLabel},
                                                      {"rewardEtherTitleLabel", &m_rewardEtherTitleLabel},
                                                      {"rewardKarmaTitleLabel", &m_rewardKarmaTitleLabel},
                                                      {"usedCharacterLabel", &m_usedCharacterLabel},
                                                      {"rewardElixirTitleLabel", &m_rewardElixirTitleLabel}};
    const KXLayoutMember<engine::LabelBMFont> numbers[] = {{"destroyRateLabel", &m_destroyRateLabel},
                                                           {"rewardCoinLabel", &m_rewardCoinLabel},
                                                           {"rewardEtherLabel", &m_rewardEtherLabel},
                                                           {"rewardKarmaLabel", &m_rewardKarmaLabel},
                                                           {"rewardElixirLabel", &m_rewardElixirLabel}};
    const KXLayoutMember<engine::Sprite> pictures[] = {{"destroyStar1", &m_stars[0]}, {"destroyStar2", &m_stars[1]},
                                                       {"destroyStar3", &m_stars[2]}, {"winSprite", &m_winSprite},
                                                       {"loseSprite", &m_loseSprite}, {"elixirLine", &m_elixirLine}};
    // The tables are tried in turn and the search stops at the first that knows the name; false
    // means none does.
    return KX_BIND_LAYOUT_TABLE(texts, name, node) || KX_BIND_LAYOUT_TABLE(numbers, name, node) ||
           KX_BIND_LAYOUT_TABLE(pictures, name, node);
}

void KXBattleResultLayer::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    setText(m_headingLabel, KXLocalizedString::get("UI_BATTLERESULT_LABEL_TITLE"));
    setText(m_damageLabel, KXLocalizedString::get("UI_BATTLERESULT_LABEL_DAMAGE"));
    setText(m_rewardLabel, KXLocalizedString::get("UI_BATTLERESULT_LABEL_GOT"));
    setText(m_rewardCoinTitleLabel, KXLocalizedString::getResourceText(KXResourceData::kCoin));
    setText(m_rewardEtherTitleLabel, KXLocalizedString::getResourceText(KXResourceData::kPan));
    setText(m_rewardElixirTitleLabel, KXLocalizedString::getResourceText(KXResourceData::kElixir));
    setText(m_rewardKarmaTitleLabel, KXLocalizedString::get("UI_STRING_CONTENT_KARMA"));
    setText(m_usedCharacterLabel, KXLocalizedString::get("UI_BATTLERESULT_LABEL_EXPENDED"));
    if (m_destroyRateLabel != nullptr) m_destroyRateLabel->setString("");
    // The elixir number is not reset here; showRewards writes it only when elixir is unlocked.
    for (engine::LabelBMFont* label : {m_rewardCoinLabel, m_rewardEtherLabel, m_rewardKarmaLabel}) setNumber(label, 0);
    // Has to be read before an animation changes it. The scale of the first star is used as the
    // final size for all three.
    if (m_stars[0] != nullptr) m_starScale = m_stars[0]->getScale();
    for (engine::Node* node : {m_stars[0], m_stars[1], m_stars[2], m_winSprite, m_loseSprite}) hide(node);

    setButtonLabelFontSize(kHomeButtonLabelSize);
    m_homeButton = createMenuItem("button_red_small.png", this, menu_selector(KXBattleResultLayer::pushResultMenu), 0,
                                  KXLocalizedString::get("UI_BATTLERESULT_BUTTON").c_str(), engine::Color3B::WHITE);
    m_homeButton->setAnchorPoint(Point(1.0f, 0.0f));
    m_homeButton->setPosition(Point(1270.0f, 10.0f));
    // Stays hidden until endStep or skip, so the player cannot leave in the middle of the
    // animation without skipping it.
    m_homeButton->setVisible(false);
}

bool KXBattleResultLayer::onTouchBegan(engine::Touch*) {
    // Only the first touch after startResultLayer skips. Before that there is no record to take
    // the final numbers from.
    if (!m_skipped && m_state != nullptr) skip();
    return true;
}

void KXBattleResultLayer::startResultLayer(KXBattleState* state, KXBattleMenuLayer* screen) {
    m_state = state;
    m_screen = screen;
    if (m_state == nullptr) return;
    showUnitsSpent();
    showRewards();
    // One star or more counts as a win. This choice picks the music and also whether the star step
    // is played or left out.
    const bool won = getDestructionStarCount() > 0;
    KXAudioEngine::sharedEngine()->playBGM(won ? "FANFARE" : "DEFEAT", false);
    // The outcome is captured by value because the step runs after this method has returned.
    after(kFirstStepDelay, [this, won] { won ? startStarAnimation() : startDestructionAnimation(); });
}

// Runs the step once after the delay, as an action of this layer. That is what lets the
// stopAllActions in skip drop the steps that are still waiting.
void KXBattleResultLayer::after(float seconds, std::function<void()> step) {
    runAction(
        engine::Sequence::create({engine::DelayTime::create(seconds), engine::CallFunc::create(std::move(step))}));
}

void KXBattleResultLayer::showUnitsSpent() {
    // Indexed by type id, which starts at 1, so slot 0 stays unused and the array needs one more
    // place.
    int counts[kUnitTypeCount + 1] = {};
    for (const KXBattleState::UnitInput& input : m_state->getUnitInputs()) {
        // Inputs set for a turn later than the current one were not spent and do not count. The
        // range test also keeps a stray id from writing outside the array.
        if (input.turn <= m_state->getCurrentTurn() && input.typeId >= 1 && input.typeId <= kUnitTypeCount) {
            ++counts[input.typeId];
        }
    }
    std::vector<engine::Sprite*> icons;
    for (int type = 1; type <= kUnitTypeCount; ++type) {
        if (counts[type] == 0) continue;
        // One icon per type with its count: three inputs of type 2 give a single icon showing 3.
        if (engine::Sprite* icon = KXUtil::createCharacterIconWithNumber(type, counts[type], 0)) icons.push_back(icon);
    }
    if (icons.empty()) return;
    // The first icon's size is used for every cell of the row.
    const engine::Size iconSize = icons.front()->getContentSize();
    engine::Node* row = engine::Node::create();
    row->setContentSize(engine::Size(iconSize.width * static_cast<float>(icons.size()), iconSize.height));
    for (std::size_t n = 0; n < icons.size(); ++n) {
        // Places the centre of each icon in the middle of its cell: at a width of 100 the centres
        // lie at 50, 150 and 250.
        icons[n]->setPosition(Point((static_cast<float>(n) + 0.5f) * iconSize.width, iconSize.height * 0.5f));
        row->addChild(icons[n]);
    }
    const engine::Size rowSize = row->getContentSize();
    // Fifteen icons of width 100 make 1500, so the view is cut to 1400 and scrolls. Ten make 1000;
    // the view then is as wide as the row and takes no touches.
    const bool scrolls = rowSize.width > kUnitsViewWidth;
    m_unitsView =
        engine::ScrollView::create(engine::Size(scrolls ? kUnitsViewWidth : rowSize.width, rowSize.height), row);
    m_unitsView->setDirection(engine::ScrollView::Direction::Horizontal);
    m_unitsView->setTouchPriority(kTouchPriority);
    m_unitsView->setTouchEnabled(scrolls);
    m_unitsView->setAnchorPoint(Point(0.0f, 0.5f));
    m_unitsView->setScale(kUnitsViewScale);
    m_unitsView->setPosition(Point(70.0f, 110.0f));
    addChild(m_unitsView);
}

void KXBattleResultLayer::showRewards() {
    setNumber(m_rewardCoinLabel, m_state->getTakenCoin());
    setNumber(m_rewardEtherLabel, m_state->getTakenPan());
    if (KXUserStatus::sharedStatus()->isUnLockElixir()) {
        setNumber(m_rewardElixirLabel, m_state->getTakenElixir());
    } else {
        // Without elixir unlocked, its line is hidden rather than shown with a zero.
        hide(m_elixirLine);
    }
    if (m_rewardKarmaLabel == nullptr) return;
    // A change of zero appears as dashes; any other value is written as a number.
    if (m_state->getWinCup() == 0) {
        m_rewardKarmaLabel->setString("---");
    } else {
        setNumber(m_rewardKarmaLabel, m_state->getWinCup());
    }
}

void KXBattleResultLayer::startStarAnimation() {
    if (m_skipped) return;
    const int stars = getDestructionStarCount();
    for (int i = 0; i < stars; ++i) {
        engine::Sprite* star = m_stars[i];
        if (star == nullptr) continue;
        const float scale = m_starScale;
        // Runs only when the star's delay is over, so the star stays hidden until its turn, then
        // starts large and transparent.
        auto appear = engine::CallFunc::create([star, scale] {
            star->setVisible(true);
            star->setOpacity(0);
            star->setScale(scale * kStarStartScale);
        });
        // The stars start one after another: the first at once, the third after two intervals.
        // Shrinking and fading in run side by side.
        star->runAction(
            engine::Sequence::create({engine::DelayTime::create(static_cast<float>(i) * kStarInterval), appear,
                                      engine::Spawn::create({engine::ScaleTo::create(kStarGrowSeconds, scale),
                                                             engine::FadeIn::create(kStarGrowSeconds)})}));
    }
    // Waits until the last star is done. With three stars that is two intervals plus one growing
    // time. The step is entered only with at least one star, so the factor is not negative.
    after(static_cast<float>(stars - 1) * kStarInterval + kStarGrowSeconds, [this] { startDestructionAnimation(); });
}

void KXBattleResultLayer::startDestructionAnimation() {
    if (m_skipped) return;
    const int destruction = m_state->getDestroyPercentage();
    // The count takes longer the more was destroyed: 50 percent runs for 50 * kSecondsPerPercent.
    // At 0 percent only the logo delay remains.
    const float seconds = static_cast<float>(destruction) * kSecondsPerPercent;
    KXUtil::numberAction(0, destruction, seconds, m_destroyRateLabel, kCountUpTag);
    const bool won = getDestructionStarCount() > 0;
    after(seconds + kLogoDelay, [this, won] { won ? showWinLogo() : showLoseLogo(); });
}

void KXBattleResultLayer::showWinLogo() {
    if (m_skipped) return;
    if (m_winSprite != nullptr) {
        m_winSprite->setVisible(true);
        m_winSprite->setOpacity(0);
        m_winSprite->runAction(engine::FadeIn::create(kWinFadeSeconds));
    }
    if (engine::Node* lens = Tovin::EffectManager::Instance()->createEffect("Result_Lens", true)) {
        lens->setPosition(Point(700.0f, 380.0f));
        addChild(lens);
    }
    // Queued whether or not the sprite and the effect exist, so the home button appears in any
    // case.
    after(kWinEndDelay, [this] { endStep(); });
}

void KXBattleResultLayer::showLoseLogo() {
    if (m_skipped) return;
    // The shake moves the whole layer, which is why skip has to put its position back.
    runAction(KXShake::actionWithDuration(kShakeSeconds, kShakeStrength));
    if (m_loseSprite != nullptr) m_loseSprite->setVisible(true);
    after(kLoseEndDelay, [this] { endStep(); });
}

void KXBattleResultLayer::endStep() {
    m_homeButton->setVisible(true);
    // skip calls this as well, so a touch after the normal end brings a second call;
    // m_levelUpShown stops the effect from playing twice.
    checkLevelUp();
}

void KXBattleResultLayer::checkLevelUp() {
    if (m_levelUpShown || m_state->getLevelAfter() <= m_state->getLevelBefore()) return;
    m_levelUpShown = true;
    // Touches must be off while the effect waits and plays. Otherwise a first touch could reach
    // skip, whose stopAllActions would cancel the step below that enables the layer again.
    disableLayer();
    after(kLevelUpDelay, [this] {
        KXAudioEngine::sharedEngine()->playEffect("LvUp");
        if (engine::Node* effect = Tovin::EffectManager::Instance()->createEffect("Lvup", true)) {
            effect->setPosition(Point(640.0f, 360.0f));
            addChild(effect, kLevelUpZOrder);
        }
        // Counted from the start of the effect, so the layer is disabled for 1 + 2 = 3 seconds
        // altogether.
        after(kLevelUpSeconds, [this] { enableLayer(); });
    });
}

void KXBattleResultLayer::skip() {
    m_skipped = true;
    // Must come before checkLevelUp at the end, because the level-up steps are queued on this same
    // layer and would be cancelled too.
    stopAllActions();
    // The layer's own stopAllActions does not reach actions running on its children, so these are
    // stopped one by one. The casts give the list a single element type, which the loop needs.
    for (engine::Node* node : {static_cast<engine::Node*>(m_stars[0]), static_cast<engine::Node*>(m_stars[1]),
                               static_cast<engine::Node*>(m_stars[2]), static_cast<engine::Node*>(m_destroyRateLabel),
                               static_cast<engine::Node*>(m_winSprite)}) {
        if (node != nullptr) node->stopAllActions();
    }
    // Undoes the offset left by a shake that was stopped halfway.
    setPosition(Point(0.0f, 0.0f));
    const int stars = std::min(getDestructionStarCount(), 3);
    for (int i = 0; i < stars; ++i) {
        if (m_stars[i] == nullptr) continue;
        // A star may have been caught hidden, oversized or half transparent, so visibility, scale
        // and opacity are all set.
        m_stars[i]->setVisible(true);
        m_stars[i]->setScale(m_starScale);
        m_stars[i]->setOpacity(255);
    }
    // Replaces a count that stopped on its way, or the empty text if it had not begun.
    setNumber(m_destroyRateLabel, m_state->getDestroyPercentage());
    m_homeButton->setVisible(true);
    engine::Sprite* logo = stars > 0 ? m_winSprite : m_loseSprite;
    if (logo != nullptr) {
        logo->setVisible(true);
        // Needed for a win logo stopped during its fade.
        logo->setOpacity(255);
    }
    checkLevelUp();
}

void KXBattleResultLayer::pushResultMenu(engine::Ref*) {
    // Leaving is left to the battle screen given to startResultLayer; without one the press does
    // nothing.
    if (m_screen != nullptr) m_screen->pushResultMenu();
}

void KXBattleResultLayer::enableLayer() {
    KXUILayer::enableLayer();
    // Touch input of the layer itself is switched along with the base class, because skipping
    // depends on it.
    setTouchEnabled(true);
}

void KXBattleResultLayer::disableLayer() {
    KXUILayer::disableLayer();
    setTouchEnabled(false);
}

int KXBattleResultLayer::getDestructionStarCount() const {
    // Without a record the count is 0, which the callers read as a defeat.
    return m_state != nullptr ? m_state->getDestructionStarCount() : 0;
}
