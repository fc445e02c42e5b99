/*
 * Plays an enhance as a chain of steps, each started by the end of the one before. startAnimation
 * copies the records, places the material views and runs the fly-in; the layout callbacks then
 * lead through the fusions to stepExperience, which fills the bar once per level and picks the
 * ending. Both endings meet in finish, which reports to the controller once. The card views point
 * into m_after and m_materials, so these must stay unchanged while the views are shown. m_ended is
 * not reset, so one view serves one run.
 */
#include "Card/View/EnhanceAnimationView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Card/CardController.h"
#include "Card/CardUtil.h"
#include "Card/View/CardView.h"
#include "Card/View/ParamaterNode.h"
#include "Card/View/XpBarNode.h"
#include "core/KXApi.h"
#include "core/KXCardListData.h"
#include "core/KXGameParameter.h"
#include "core/KXLocalizedString.h"
#include "core/KXMagicCardData.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/layout/LayoutAnimationManager.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ProgressTimer.h"
#include "shell/KXRootScene.h"
#include "shell/KXStringBuffer.h"
#include "shell/KXUtil.h"
#include "shell/LayoutLoader.h"

using engine::Point;
using Tovin::CardManager;
using Tovin::CardUtil;

namespace {

// In the view's coordinates, straight above the middle resting place, whose x is also 540.
const Point kFusionPoint(540.0f, 225.0f);
// A fused material is moved far below instead of being removed, so the pointers in m_placedViews
// stay good.
const Point kPutAway(0.0f, -1000.0f);
const Point kReturnButtonPosition(245.0f, -245.0f);
constexpr float kLightScale = 2.0f;
constexpr float kLightRise = 0.1f;
constexpr float kLightDim = 0.05f;
constexpr float kLightOut = 0.05f;
constexpr uint8_t kLightHalf = 128;
constexpr float kFusionWait = 0.1f;
constexpr float kFusionMove = 0.05f;
constexpr int kReturnFontSize = 36;
// The table of resting places: which of the five positions a fly-in of n materials fills.
const std::vector<int> kPlacements[] = {{2}, {1, 3}, {1, 2, 3}, {0, 1, 3, 4}, {0, 1, 2, 3, 4}};

// A label the layout did not bind is passed over.
void setText(engine::LabelTTF* label, const std::string& text) {
    if (label) label->setString(text);
}

// How far into its level the card is, in whole percent of the level's span; a card at its cap has no span and
// reads 0, and broken progress stays within the bar.
float levelPercent(const CardManager::CardData& card) {
    int current = 0;
    int span = 0;
    CardUtil::getCurrentAndNextXp(&card, current, span);
    if (span <= 0) return 0.0f;
    // The fraction is cut, not rounded: 50 of 150 gives 33.3 and reads 33. The clamp follows, so
    // 200 of 150 gives 133 and reads 100, and negative progress reads 0.
    const float percent = std::trunc(static_cast<float>(current) * 100.0f / static_cast<float>(span));
    return std::min(100.0f, std::max(0.0f, percent));
}

engine::ProgressTimer* barOf(XpBarNode* bar) {
    return bar ? bar->getCurrentBar() : nullptr;
}

}  // namespace

// Covers a view that goes away before finish has run; finish clears the pointer, so the array is
// not released twice.
EnhanceAnimationView::~EnhanceAnimationView() {
    if (m_waitingViews) m_waitingViews->release();
}

bool EnhanceAnimationView::init() {
    if (!KXUICardLayer::init()) return false;
    // Nothing under the animation may be pressed while it plays.
    setTouchEnabled(true);
    return true;
}

bool EnhanceAnimationView::onTouchBegan(engine::Touch*) {
    return true;
}

bool EnhanceAnimationView::onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) {
    if (target != this) return false;
    const KXLayoutMember<CardView> cards[] = {
        {"cardView", &m_cardView}, {"bigCardView", &m_bigCardView}, {"statusBoxCardView", &m_statusBoxCardView}};
    const KXLayoutMember<XpBarNode> bars[] = {{"xpBar", &m_xpBar}, {"statusXpBar", &m_statusXpBar}};
    const KXLayoutMember<engine::LabelTTF> labels[] = {
        {"resultTitle", &m_resultTitle}, {"beforeLevel", &m_beforeLevel},
        {"afterLevel", &m_afterLevel},   {"exp", &m_exp},
        {"effect", &m_effect},
    };
    const KXLayoutMember<engine::Node> nodes[] = {
        {"resultLayer", &m_resultLayer}, {"levelBox", &m_levelBox}, {"remainLimiter", &m_remainLimiter}};
    const KXLayoutMember<engine::Menu> menus[] = {{"resultLayerMenu", &m_resultLayerMenu}};
    const KXLayoutMember<ParamaterNode> params[] = {{"paramNode", &m_paramNode}, {"paramNode2", &m_paramNode2}};
    // The tables are tried in turn and the first that binds the name ends the search; a name found
    // in none of them returns false.
    return KX_BIND_LAYOUT_TABLE(cards, memberName, node) || KX_BIND_LAYOUT_TABLE(bars, memberName, node) ||
           KX_BIND_LAYOUT_TABLE(labels, memberName, node) || KX_BIND_LAYOUT_TABLE(nodes, memberName, node) ||
           KX_BIND_LAYOUT_TABLE(menus, memberName, node) || KX_BIND_LAYOUT_TABLE(params, memberName, node);
}

// The layout finds the three callbacks by these names, and through them control comes back after a
// timeline. A name changed here must change in the layout too, or the chain stops at that step.
engine::SEL_CallFuncN EnhanceAnimationView::onResolveCallFuncSelector(engine::Ref* target, const std::string& name) {
    if (target != this) return nullptr;
    if (name == "finishFloatingCallback") return callfuncN_selector(EnhanceAnimationView::finishFloatingCallback);
    if (name == "finishUpgradeCallback") return callfuncN_selector(EnhanceAnimationView::finishUpgradeCallback);
    if (name == "finishFadeOutCallback") return callfuncN_selector(EnhanceAnimationView::finishFadeOutCallback);
    return nullptr;
}

// The back key waits while the enhance plays, as it does for the draws.
void EnhanceAnimationView::onEnter() {
    KXUICardLayer::onEnter();
    if (KXRootScene* scene = KXRootScene::of(this)) {
        // The flag is counted as ours only when a root scene was there to take it, so onExit pops
        // exactly what was pushed here.
        scene->pushAppFlag(KXRootScene::kAppFlagModal);
        m_flagRaised = true;
    }
}

void EnhanceAnimationView::onExit() {
    if (m_flagRaised) {
        if (KXRootScene* scene = KXRootScene::of(this)) scene->popAppFlag();
        m_flagRaised = false;
    }
    KXUICardLayer::onExit();
}

// Without an animation manager nothing is played, and no timeline callback follows either.
void EnhanceAnimationView::runTimeline(const char* name) {
    if (engine::LayoutAnimationManager* timelines = engine::LayoutAnimationManager::of(this)) {
        timelines->runTimeline(name);
    }
}

std::vector<Point> EnhanceAnimationView::materialPositions(std::size_t count) {
    std::vector<Point> positions;
    if (count == 0 || count > kMaxMaterials) return positions;
    for (int j : kPlacements[count - 1]) {
        // The places form a shallow V around the middle: j = 2 gives (540, 9), j = 1 and 3 give
        // (303, 81) and (777, 81), j = 0 and 4 give (66, 153) and (1014, 153). Two materials
        // therefore rest at (303, 81) and (777, 81).
        positions.emplace_back(66.0f + 237.0f * static_cast<float>(j),
                               72.0f * static_cast<float>(std::abs(2 - j)) + 9.0f);
    }
    return positions;
}

std::size_t EnhanceAnimationView::getWaitingMaterialCount() const {
    return m_waitingViews ? m_waitingViews->count() : 0;
}

void EnhanceAnimationView::startAnimation(int apiType, const CardManager::CardData& before,
                                          const CardManager::CardData& after,
                                          const std::vector<CardManager::CardData>& materials) {
    m_apiType = apiType;
    m_after = after;
    // Materials past the fifth are dropped, since there are only five resting places;
    // materialPositions would return no places at all for a larger count.
    m_materials.assign(materials.begin(), materials.begin() + std::min(materials.size(), kMaxMaterials));
    // A level that did not rise counts as no gain, which also chooses the fade-out ending.
    m_levelsGained = std::max(0, after.level - before.level);
    m_step = 0;
    engine::Log::info("card: enhance animation of %d material%s, %d level%s", static_cast<int>(m_materials.size()),
                      m_materials.size() == 1 ? "" : "s", m_levelsGained, m_levelsGained == 1 ? "" : "s");
    // Without a master record the views are left as they are and both percentages stay at their
    // initial 0.
    if (after.cardListData) {
        for (CardView* view : {m_cardView, m_bigCardView, m_statusBoxCardView}) {
            // The views get the member's address, not the caller's, because the caller's record
            // may be gone while the animation still runs. m_after must be assigned before this
            // point.
            if (view) view->setCardData(&m_after);
        }
        m_startPercent = levelPercent(before);
        m_endPercent = levelPercent(after);
    }
    if (m_resultLayer) m_resultLayer->setVisible(false);
    // The page is filled now but shown only at the end. Without a gained level it is never shown,
    // so neither its texts nor its return button are made.
    if (m_levelsGained > 0) fillStatusPage(before, m_after);
    placeMaterials();
    runTimeline("FloatInTimeline");
}

void EnhanceAnimationView::fillStatusPage(const CardManager::CardData& before, const CardManager::CardData& after) {
    setText(m_resultTitle, KXLocalizedString::get("UI_CARD_TITLE_ENHANCED"));
    // The width of three pads the number: level 5 reads "Lv." followed by two spaces and the 5.
    setText(m_beforeLevel, KXStringBuffer<16>("Lv.%3d", before.level).c_str());
    setText(m_afterLevel, KXStringBuffer<16>("%3d", after.level).c_str());
    if (m_remainLimiter) m_remainLimiter->setVisible(false);
    setText(m_effect, "【" + KXLocalizedString::getCardEffectNameByID(after.typeId) + "】");
    int current = 0;
    int span = 0;
    CardUtil::getCurrentAndNextXp(&after, current, span);
    setText(m_exp, KXStringBuffer<32>("Exp: %d/%d", current, span).c_str());
    if (m_statusXpBar) m_statusXpBar->setValue(current, span, 0);
    // The second row of values starts hidden, and a card with a single effect leaves it so.
    if (m_paramNode2) m_paramNode2->setVisible(false);
    const KXMagicCardData* magic =
        after.cardListData ? KXGameParameter::sharedParameter()->getMagicCardData(after.cardListData->MagicTypeId)
                           : nullptr;
    if (magic && magic->TargetType == CardUtil::kTwoEffectTargetType) {
        CardUtil::updateDoubleMagicParamater(&after, after.level, m_paramNode, m_paramNode2);
    } else if (m_paramNode && after.cardListData) {
        m_paramNode->setCardStatus(before, before.level, after.level);
    }
    addReturnButton();
}

// Made as every image button of the panels is: the pressed image grows about its centre, a shade darker.
void EnhanceAnimationView::addReturnButton() {
    // A second call adds no second button, and without the menu there is nowhere to put one.
    if (!m_resultLayerMenu || m_returnButton) return;
    setButtonLabelFontSize(kReturnFontSize);
    engine::MenuItemSprite* button = createMenuItem(
        "button_blue.png", this, menu_selector(EnhanceAnimationView::pushReturn), 0, "もどる", engine::Color3B::WHITE);
    // Leaving its first parent could free the button, so a reference is held until the menu has
    // taken it. Afterwards the menu owns it and m_returnButton only points to it.
    button->retain();
    button->removeFromParent();
    button->setPosition(kReturnButtonPosition);
    m_resultLayerMenu->addChild(button);
    button->release();
    m_returnButton = button;
}

void EnhanceAnimationView::placeMaterials() {
    if (m_waitingViews) m_waitingViews->release();
    m_waitingViews = engine::Array::create();
    // The array comes from create without a lasting reference, so it is retained here and released
    // in finish or the destructor.
    m_waitingViews->retain();
    const std::vector<Point> positions = materialPositions(m_materials.size());
    for (std::size_t k = 0; k < positions.size(); ++k) {
        auto* view = dynamic_cast<CardView*>(Tovin::LayoutLoader::createNodeByLayoutName("CardView"));
        if (!view) continue;
        // The view points into m_materials; growing or reassigning that vector while the views are
        // up would leave them with stale records.
        view->setCardData(&m_materials[k]);
        view->setScale(kMaterialScale);
        view->setPosition(Point(positions[k].x, kMaterialStartY));
        // Each material starts 0.08 seconds after the one before: the fifth waits 0.32 seconds and
        // lands at 0.42.
        view->runAction(engine::Sequence::create(
            {engine::DelayTime::create(kMaterialDelay * static_cast<float>(k)),
             engine::EaseOut::create(engine::MoveTo::create(kMaterialFlight, positions[k]), kMaterialEaseRate)}));
        addChild(view);
        m_waitingViews->addObject(view);
        m_placedViews.push_back(view);
    }
}

void EnhanceAnimationView::finishFloatingCallback(engine::Node*) {
    fuseNextMaterial();
}

void EnhanceAnimationView::fuseNextMaterial() {
    // Reached after the last fusion, and at once when there were no materials to place.
    if (!m_waitingViews || m_waitingViews->count() == 0) {
        runTimeline("UpgradeTimeline");
        return;
    }
    auto* material = static_cast<CardView*>(m_waitingViews->objectAtIndex(0));
    // Removal drops the array's reference, so the view is held until fuse has started its actions.
    material->retain();
    m_waitingViews->removeObjectAtIndex(0);
    fuse(material);
    material->release();
}

void EnhanceAnimationView::fuse(CardView* material) {
    engine::Sprite* light = KXUtil::sprite("light_effect.png");
    if (light) {
        // The light is a child of the half-size material, so its scale of 2 comes out as 1 in the
        // view.
        light->setScale(kLightScale);
        light->setOpacity(0);
        light->setPosition(Point(material->getContentSize().width / 2.0f, material->getContentSize().height / 2.0f));
        material->addChild(light);
        light->runAction(engine::Sequence::create({engine::FadeTo::create(kLightRise, 255),
                                                   engine::FadeTo::create(kLightDim, kLightHalf),
                                                   engine::FadeTo::create(kLightOut, 0)}));
    }
    // The wait matches the light's rise, so the card sets off at full brightness and arrives after
    // 0.15 seconds. Only then does the next material start, which keeps the fusions one at a time.
    material->runAction(engine::Sequence::create({engine::DelayTime::create(kFusionWait),
                                                  engine::MoveTo::create(kFusionMove, kFusionPoint),
                                                  engine::CallFunc::create([this, material] {
                                                      runTimeline("FusionTimeline");
                                                      fuseNextMaterial();
                                                      material->setPosition(kPutAway);
                                                  })}));
}

void EnhanceAnimationView::finishUpgradeCallback(engine::Node*) {
    stepExperience();
}

void EnhanceAnimationView::stepExperience() {
    // Steps 0 to m_levelsGained each fill the bar once, so a gain of n levels takes n + 1 fills
    // before this branch ends the run.
    if (m_step > m_levelsGained) {
        const bool gained = m_levelsGained > 0;
        runAction(
            engine::Sequence::create({engine::DelayTime::create(kEndDelay), engine::CallFunc::create([this, gained] {
                                          runTimeline(gained ? "ShowStatusTimeline" : "FadeOutTimeline");
                                      })}));
        return;
    }
    engine::ProgressTimer* bar = barOf(m_xpBar);
    float from = m_startPercent;
    if (m_step > 0) {
        from = 0.0f;
        runTimeline("LevelupTimeline");
    }
    // With two levels gained the fills are start to 100, 0 to 100 and 0 to the end percentage, the
    // last two with the level-up timeline. With none gained there is a single fill from start to
    // end.
    const float to = m_step < m_levelsGained ? 100.0f : m_endPercent;
    ++m_step;
    // Without a bar the steps follow each other at once, so the animation still reaches its
    // ending.
    if (!bar) {
        stepExperience();
        return;
    }
    bar->setPercentage(from);
    bar->runAction(engine::Sequence::create({engine::ProgressFromTo::create(kFillDuration, from, to),
                                             engine::CallFunc::create([this] { stepExperience(); })}));
}

void EnhanceAnimationView::pushReturn(engine::Ref*) {
    finish();
}

void EnhanceAnimationView::finishFadeOutCallback(engine::Node*) {
    finish();
}

void EnhanceAnimationView::finish() {
    // A repeated press or a late callback ends here, so the controller hears of the end once.
    if (m_ended) return;
    m_ended = true;
    if (m_waitingViews) {
        m_waitingViews->release();
        m_waitingViews = nullptr;
    }
    setTouchEnabled(false);
    engine::Log::info("card: enhance animation ended");
    // Handing over comes last, when the view's own state is already settled.
    if (Tovin::CardController* controller = getCardController()) controller->endAnimation(m_apiType);
}
