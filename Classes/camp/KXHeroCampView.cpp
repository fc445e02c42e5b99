/*
 * Shows a camp's hero as a figure of its own on the tile map, with a hitpoint bar, level badge and
 * recovery time hanging from it. setProperSprite matches the figure to the hero the building
 * currently holds, through createFigure and forgetFigure. While a figure exists, a scheduled
 * updateState refreshes the bar and lets a recovered, movable hero stroll. The bar and the label
 * are children of the figure, so their pointers are valid only as long as m_hero is and are
 * cleared with it.
 */
#include "camp/KXHeroCampView.h"

#include <string>

#include "Hero/HeroData.h"
#include "camp/KXCampRandom.h"
#include "camp/KXCityHero.h"
#include "camp/KXHeroCamp.h"
#include "camp/KXTileMap.h"
#include "core/KXAudioEngine.h"
#include "core/KXTimeStamp.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/ProgressTimer.h"
#include "shell/EffectManager.h"
#include "shell/KXUILayer.h"
#include "shell/KXUtil.h"

using engine::Point;

KXHeroCampView* KXHeroCampView::createWithModel(KXStaticObject* building) {
    return createView<KXHeroCampView>(building);
}

KXHeroCampView::~KXHeroCampView() {
    // Gives back the reference taken in createFigure; forgetFigure sets the pointer to null, so it
    // is not released twice.
    if (m_hero) m_hero->release();
}

const Tovin::HeroData* KXHeroCampView::hero() const {
    // The cast is unchecked: this view must only be created for a KXHeroCamp.
    return static_cast<KXHeroCamp*>(m_building)->getHero();
}

// Each limit belongs to the upper band: 32.9 gives the first colour, 33 the second and 66 the
// third.
engine::Color3B KXHeroCampView::hpColour(float percent) {
    if (percent < 33.0f) return engine::Color3B{255, 51, 2};
    if (percent < 66.0f) return engine::Color3B{255, 255, 51};
    return engine::Color3B{95, 230, 229};
}

bool KXHeroCampView::setProperSprite() {
    // The result speaks only for the building's own picture; a change of figure does not alter it.
    const bool replaced = KXTileView::setProperSprite();
    const Tovin::HeroData* held = hero();
    if (!held) {
        forgetFigure();
        return replaced;
    }
    // A figure of another type cannot be reused, so it is dropped here and built anew on the next
    // line.
    if (m_hero && m_hero->getType() != held->typeId) forgetFigure();
    if (!m_hero) createFigure(*held);
    return replaced;
}

void KXHeroCampView::createFigure(const Tovin::HeroData& held) {
    // The hero stands on the map that holds its camp, whichever camp that is.
    auto* map = dynamic_cast<KXTileMap*>(m_building->getParent());
    // A building not yet on a map gets no figure; m_hero stays null, so the next setProperSprite
    // tries again.
    if (!map) return;
    m_hero = KXCityHero::create(held.typeId, 1);
    if (!m_hero) return;
    // The map holds a reference of its own; this one keeps m_hero usable even if the map lets its
    // child go.
    m_hero->retain();
    m_hero->updateDepthOffset();
    m_hero->setPosition(map->getPositionAt(m_building->getTileX(), m_building->getTileY() - 1));
    map->addChild(m_hero, 1);
    // Replaces the tile position set above with one that depends on the hero's condition and the
    // camp's size.
    setHeroDefaultPostion();
    const engine::Size icon = m_hero->getIconContentSize();
    m_hpBar = KXUILayer::setupProgressTimer("bar_middle_gray.png", hpColour(100.0f));
    engine::Sprite* back = KXUtil::sprite("bar_middle.png");
    back->setAnchorPoint(Point::ZERO);
    m_hpBar->addChild(back, -1);
    m_hpBar->setPosition(Point(0.0f, icon.height * 0.5f));
    engine::Sprite* badge = KXUtil::sprite("icon_level.png");
    badge->setPosition(Point(m_hpBar->getContentSize().width, m_hpBar->getContentSize().height * 0.5f));
    engine::LabelTTF* level = KXUtil::createLabel(std::to_string(held.grade), 18.0f);
    level->setPosition(KXUtil::calcPositionInNode(badge, 0.5f, 0.5f));
    badge->addChild(level);
    m_hpBar->addChild(badge, 1);
    m_recoveryLabel = KXUtil::createLabel("", 24.0f);
    m_recoveryLabel->setPosition(
        Point(m_hpBar->getContentSize().width * 0.5f, m_hpBar->getContentSize().height + 20.0f));
    m_hpBar->addChild(m_recoveryLabel, 1);
    m_hero->addChild(m_hpBar, 10);
    schedule(static_cast<engine::SEL_SCHEDULE>(&KXHeroCampView::updateState), kStateInterval);
    // Fills the bar at once instead of leaving it unset until the first scheduled tick.
    updateHp();
    if (held.isRecovered()) {
        m_hero->setStopFrame();
    } else {
        m_hero->beginAnimationDie();
    }
}

void KXHeroCampView::forgetFigure() {
    if (!m_hero) return;
    // The timer stops first, then the figure leaves the map, and only then is the own reference
    // given up, so the object stays alive during its removal.
    unschedule(static_cast<engine::SEL_SCHEDULE>(&KXHeroCampView::updateState));
    m_hero->removeFromParent();
    m_hero->release();
    m_hero = nullptr;
    m_hpBar = nullptr;
    m_recoveryLabel = nullptr;
}

void KXHeroCampView::removeView() {
    forgetFigure();
}

void KXHeroCampView::onEnter() {
    KXTileView::onEnter();
    setHeroDefaultPostion();
}

void KXHeroCampView::updateHp() {
    const Tovin::HeroData* held = hero();
    if (!held || !m_hpBar) return;
    const int full = held->bonusHp();
    // A full value of 0 counts as 100 percent, which avoids a division by zero. 150 of 600 gives
    // 25 and the lowest colour band.
    const float percent = full > 0 ? static_cast<float>(held->currentHp()) / static_cast<float>(full) * 100.0f : 100.0f;
    m_hpBar->getSprite()->setColor(hpColour(percent));
    m_hpBar->setPercentage(percent);
    if (percent < 100.0f) {
        m_recoveryLabel->setString(KXTimeStamp::formatTimeWithAbsoluteTime(held->remainingRecoveryTime() * 1000, 3));
        m_recoveryLabel->setVisible(true);
    } else {
        m_recoveryLabel->setVisible(false);
    }
}

void KXHeroCampView::updatePosition() {
    if (m_hero) m_hero->updatePosition();
}

void KXHeroCampView::updateState(float /*dt*/) {
    const Tovin::HeroData* held = hero();
    if (!held || !m_hero) return;
    // Repeated on each tick so that the recovery time shown keeps counting down.
    updateHp();
    // A hero the camp keeps standing never strolls; the figure alone cannot tell.
    if (held->isRecovered() && movableHero()) updatePosition();
}

bool KXHeroCampView::movableHero() const {
    const Tovin::HeroData* held = hero();
    // With no hero the answer is true; the callers here have already ruled that case out.
    return !held || held->typeId != kImmobileHeroType;
}

Point KXHeroCampView::randomPosition() const {
    const long a = KXCampRandom::drawBelow(2 * (m_width - 1));
    const long b = KXCampRandom::drawBelow(2 * (m_height - 1));
    // The difference of the two draws moves sideways and their sum upwards, which follows the
    // slanted tile grid: a = 1 and b = 3 give an offset of (-48, 180).
    return m_building->getPosition() +
           Point(static_cast<float>(a - b) * 24.0f, static_cast<float>(a + b) * 18.0f + 108.0f);
}

void KXHeroCampView::setHeroDefaultPostion() {
    const Tovin::HeroData* held = hero();
    if (!m_hero || !held) return;
    // A walk still in progress would carry the figure away from the place chosen below.
    m_hero->stopAllActions();
    const Point camp = m_building->getPosition();
    m_hero->setDefaultPosition(static_cast<int>(camp.x), static_cast<int>(camp.y), m_width, m_height);
    // Tested before recovery, so an immobile hero gets the same spot in either condition: 162
    // above the camp's position for a width of 3. A movable hero still recovering lies at 144.
    if (!movableHero()) {
        m_hero->setPosition(camp + Point(0.0f, static_cast<float>(m_width) * 54.0f));
    } else if (held->isRecovered()) {
        m_hero->setPosition(randomPosition());
    } else {
        m_hero->setPosition(camp + Point(0.0f, static_cast<float>(m_width) * 48.0f));
    }
}

void KXHeroCampView::healAction() {
    if (!m_hero) return;
    KXAudioEngine::sharedEngine()->playEffect("Magic_20");
    // Played at the figure's position on the map, not at the building's, since the hero may have
    // strolled away.
    Tovin::EffectManager::Instance()->effectWithPosition("Heal_Hit", m_hero->getPosition(), 2, 0.0f, 0.0f);
}

void KXHeroCampView::boostAction() {
    if (m_hero) KXAudioEngine::sharedEngine()->playEffect("Lottery_Get");
}
