/*
 * Plays a draw as a chain of steps. startAnimation stores the results and shows the opening
 * effect, update waits for that effect, and startCutInCardTimeline then presents one hero and
 * advances the counter m_shown. The layout's timeline callbacks lead to animationInterruptCall,
 * which either starts the next hero or tells the controller that the draw is over. While the layer
 * is on stage it takes all touches that reach it and holds an application flag.
 */
#include "Hero/View/HeroLotAnimation.h"

#include "Hero/HeroController.h"
#include "Hero/View/HeroListCell.h"
#include "core/KXHeroData.h"
#include "engine/layout/LayoutAnimationManager.h"
#include "engine/node/Layer.h"
#include "engine/node/Sprite.h"
#include "shell/EffectManager.h"
#include "shell/KXRootScene.h"
#include "shell/KXUtil.h"

namespace {

const engine::Point kCentre(640.0f, 360.0f);
const engine::Color4B kBackdropColour{0, 0, 0, 1};

// The caption of a drawn hero's rarity; null for the common ones.
const char* rareCaption(int rarity) {
    if (rarity == 3 || rarity == 4) return "RareGet_ja.png";
    if (rarity == 5 || rarity == 6) return "SRareGet_ja.png";
    if (rarity == 7) return "URareGet_ja.png";
    return nullptr;
}

}  // namespace

// Covers a layer destroyed before update has seen the opening effect end.
HeroLotAnimation::~HeroLotAnimation() {
    releaseOpeningEffect();
}

bool HeroLotAnimation::onAssignMember(engine::Ref* target, const std::string& memberName, engine::Node* node) {
    if (target != this) return false;
    if (memberName == "rareCaptionSprite") return KX_BIND_LAYOUT_MEMBER(m_rareCaptionSprite, node);
    if (memberName == "backgroundSprite") return KX_BIND_LAYOUT_MEMBER(m_backgroundSprite, node);
    if (memberName == "heroView") return KX_BIND_LAYOUT_MEMBER(m_heroView, node);
    return false;
}

// These names are set on the layout's timelines and must match them, or the chain from one hero to
// the next stops.
engine::SEL_CallFuncN HeroLotAnimation::onResolveCallFuncSelector(engine::Ref* target, const std::string& name) {
    if (target != this) return nullptr;
    if (name == "finishFlashTimelineCallback") return callfuncN_selector(HeroLotAnimation::startCutInCardTimeline);
    if (name == "finishCutInCardTimelineCallback") return callfuncN_selector(HeroLotAnimation::animationInterruptCall);
    return nullptr;
}

void HeroLotAnimation::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
    setTouchMode(engine::TouchMode::OneByOne);
    setSwallowsTouches(true);
    setTouchEnabled(true);
}

// Claiming the touch, together with swallowing, keeps it from the layers below.
bool HeroLotAnimation::onTouchBegan(engine::Touch*) {
    return true;
}

void HeroLotAnimation::onEnter() {
    KXUIHeroLayer::onEnter();
    // The back key waits while the draw shows.
    if (KXRootScene* scene = KXRootScene::of(this)) {
        scene->pushAppFlag(KXRootScene::kAppFlagModal);
        // Remembers that the push happened, so onExit pops exactly one flag and none when no scene
        // was found.
        m_holdsAppFlag = true;
    }
}

void HeroLotAnimation::onExit() {
    setTouchEnabled(false);
    if (Tovin::HeroController* controller = getHeroController()) controller->setViewEnable(true);
    if (m_holdsAppFlag) {
        if (KXRootScene* scene = KXRootScene::of(this)) scene->popAppFlag();
        m_holdsAppFlag = false;
    }
    KXUIHeroLayer::onExit();
}

void HeroLotAnimation::startAnimation(bool premium, const std::vector<Tovin::HeroLotResult>* results) {
    m_premium = premium;
    // The vector is not copied, so it must stay alive and unchanged until the last hero has been
    // shown.
    m_results = results;
    m_shown = 0;
    engine::LayerColor* backdrop = engine::LayerColor::create(kBackdropColour, 1280.0f, 720.0f);
    if (backdrop) {
        backdrop->ignoreAnchorPointForPosition(false);
        backdrop->setAnchorPoint(engine::Point(0.5f, 0.5f));
        backdrop->setPosition(kCentre);
        backdrop->setScale(kBackdropScale);
        addChild(backdrop, kBackdropZOrder);
    }
    // A second start drops the effect of the first one, along with its retain.
    releaseOpeningEffect();
    m_openingEffect =
        Tovin::EffectManager::Instance()->createEffect(premium ? "Hero_lot_premium_1" : "Hero_lot_1", false);
    if (m_openingEffect) {
        // Our own reference keeps the pointer valid for update, even if the effect leaves the node
        // tree by itself.
        m_openingEffect->retain();
        m_openingEffect->setPosition(kCentre);
        addChild(m_openingEffect, kBackdropZOrder + 1);
    }
    if (m_heroView) m_heroView->setVisible(false);
    if (Tovin::HeroController* controller = getHeroController()) controller->heroBeginLotSound();
    scheduleUpdate();
}

void HeroLotAnimation::update(float) {
    // With no effect created there is nothing to wait for, and the first hero comes on the next
    // update.
    if (m_openingEffect && !Tovin::EffectManager::isEffectLoopEnd(m_openingEffect)) return;
    // Stopped before the cut-in starts; otherwise every frame would present another hero.
    unscheduleUpdate();
    releaseOpeningEffect();
    startCutInCardTimeline();
}

void HeroLotAnimation::releaseOpeningEffect() {
    if (!m_openingEffect) return;
    m_openingEffect->removeFromParentAndCleanup(true);
    m_openingEffect->release();
    m_openingEffect = nullptr;
}

void HeroLotAnimation::startCutInCardTimeline(engine::Node*) {
    // m_shown is the index of the next hero; with no results or none left the call does nothing.
    if (!m_results || static_cast<std::size_t>(m_shown) >= m_results->size()) return;
    const Tovin::HeroLotResult& result = (*m_results)[static_cast<std::size_t>(m_shown)];
    const int rarity = result.drawn.getData() ? result.drawn.getData()->RarityId : 0;
    if (m_rareCaptionSprite) {
        const char* caption = rareCaption(rarity);
        m_rareCaptionSprite->setVisible(caption != nullptr);
        if (caption) KXUtil::replaceSprite(caption, m_rareCaptionSprite);
    }
    if (m_heroView) {
        m_heroView->setVisible(true);
        m_heroView->showImage(&result.drawn);
    }
    if (engine::LayoutAnimationManager* timelines = engine::LayoutAnimationManager::of(this)) {
        timelines->runTimeline("CutInCardTimeline");
    }
    if (engine::Node* flash =
            Tovin::EffectManager::Instance()->createEffect(m_premium ? "Hero_lot_premium_2" : "Lottery_flash", false)) {
        flash->setPosition(kCentre);
        addChild(flash, kBackdropZOrder + 1);
    }
    // From here m_shown counts the heroes presented, the form animationInterruptCall compares with
    // the total.
    ++m_shown;
}

void HeroLotAnimation::animationInterruptCall(engine::Node*) {
    const std::size_t count = m_results ? m_results->size() : 0;
    // With 11 results, m_shown is 1 after the first hero and the next one starts; at 11 the draw
    // ends. A single result goes straight to the end.
    if (count >= 2 && static_cast<std::size_t>(m_shown) < count) {
        startCutInCardTimeline();
        return;
    }
    if (Tovin::HeroController* controller = getHeroController()) {
        controller->endAnimation(count >= 2 ? KXApi::kHeroSequencePremiumLot : KXApi::kHeroPremiumLot);
    }
}
