/*
 * Shows the player's airship on the map, flies it between stage markers and changes its picture
 * when its grade changes. Flights are queued as legs and played one at a time, the end of one
 * starting the next. An upgrade blinks the sprite twice, and flights wait for it. Bobbing and
 * blinking act on the sprite while flights move the node, so they can overlap without disturbing
 * each other's position.
 */
#include "WorldMap/KXWorldMapAirShip.h"

#include <algorithm>

#include "WorldMap/KXWorldMapStage.h"
#include "core/KXSaveData.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/node/Sprite.h"
#include "shell/KXStringBuffer.h"
#include "shell/KXUtil.h"

namespace {

KXStringBuffer<32> imageOf(int grade) {
    return KXStringBuffer<32>("airship_%d.png", grade);
}

}  // namespace

KXWorldMapAirShip* KXWorldMapAirShip::create() {
    return engine::createWithInit<KXWorldMapAirShip>();
}

bool KXWorldMapAirShip::init() {
    if (!engine::Node::init()) return false;
    // A saved level of 0 counts as grade 1 and shows airship_1.png.
    m_grade = std::max(KXSaveData::sharedData()->getShipLevel(), 1);
    const KXStringBuffer<32> image = imageOf(m_grade);
    m_sprite = engine::Sprite::create();
    m_sprite->setPosition(engine::Point(0.0f, 100.0f));
    addChild(m_sprite, kSpriteZOrder);
    if (KXUtil::replaceSprite(image.c_str(), m_sprite)) {
        auto* bob = engine::RepeatForever::create(
            engine::Sequence::create({engine::MoveBy::create(0.5f, engine::Point(0.0f, 15.0f)),
                                      engine::MoveBy::create(0.5f, engine::Point(0.0f, -15.0f))}));
        bob->setTag(kBobActionTag);
        m_sprite->runAction(bob);
    }
    return true;
}

void KXWorldMapAirShip::setAirShipStage(const KXWorldMapStage& marker) {
    m_currentStage = marker.number;
    setPosition(marker.position);
}

bool KXWorldMapAirShip::isUpgrading() const {
    return m_sprite->getActionByTag(kUpgradeActionTag) != nullptr;
}

void KXWorldMapAirShip::checkUpgrade(int grade) {
    if (isUpgrading()) return;
    grade = std::min(grade, kMaxGrade);
    if (grade == m_grade) return;
    // The new grade is saved while m_grade keeps the old one; this difference tells endUpgrade
    // which blink has just ended.
    KXSaveData::sharedData()->setShipLevel(grade);
    startBlink();
}

void KXWorldMapAirShip::startBlink() {
    m_sprite->setOpacity(200);
    auto* once = engine::Sequence::create(
        {engine::FadeTo::create(kBlinkHalfSeconds, 50), engine::FadeTo::create(kBlinkHalfSeconds, 200)});
    auto* blink =
        engine::Sequence::create({engine::Repeat::create(once, kBlinkTimes),
                                  engine::CallFunc::create(this, callfunc_selector(KXWorldMapAirShip::endUpgrade))});
    blink->setTag(kUpgradeActionTag);
    m_sprite->runAction(blink);
}

// The first blink shows the old ship going; the second, the new one arriving.
void KXWorldMapAirShip::endUpgrade() {
    // The blink's own last step calls this, so its tag must go first, or isUpgrading would still
    // hold back the flights. From grade 1 to 2, the first call finds 2 against 1, swaps the
    // picture and blinks again; the second finds them equal and flies on.
    m_sprite->stopActionByTag(kUpgradeActionTag);
    const int saved = KXSaveData::sharedData()->getShipLevel();
    if (saved == m_grade) {
        m_sprite->setOpacity(255);
        beginMoveAnimation();
        return;
    }
    m_grade = saved;
    KXUtil::replaceSprite(imageOf(m_grade).c_str(), m_sprite);
    startBlink();
}

void KXWorldMapAirShip::pushMovePoint(const KXWorldMapStage& from, const KXWorldMapStage& to) {
    Leg leg;
    leg.target = to.number;
    // The dots between two stages belong to the higher one. Flying from 4 to 5 follows the dots of
    // 5 in order; from 5 to 4 it follows the same dots backwards.
    if (to.number < from.number) {
        const std::vector<engine::Sprite*>& dots = from.getDots();
        for (auto dot = dots.rbegin(); dot != dots.rend(); ++dot) leg.points.push_back((*dot)->getPosition());
    } else {
        for (engine::Sprite* dot : to.getDots()) leg.points.push_back(dot->getPosition());
    }
    // The marker itself ends the leg, so a leg has at least one point even without dots, as
    // beginMoveAnimation needs for front().
    leg.points.push_back(to.position);
    m_legs.push_back(std::move(leg));
}

void KXWorldMapAirShip::beginMoveAnimation() {
    if (isUpgrading() || m_moving || m_legs.empty()) return;
    Leg leg = std::move(m_legs.front());
    m_legs.pop_front();
    // The current stage changes at take-off, not on arrival.
    m_currentStage = leg.target;
    m_moving = true;
    m_sprite->setFlipX(leg.points.front().x < getPositionX());
    std::vector<engine::FiniteTimeAction*> steps;
    steps.reserve(leg.points.size() + 1);
    for (const engine::Point& point : leg.points) steps.push_back(engine::MoveTo::create(kLegStepSeconds, point));
    steps.push_back(engine::CallFunc::create(this, callfunc_selector(KXWorldMapAirShip::endLeg)));
    engine::Action* flight = engine::Sequence::create(steps);
    flight->setTag(kMoveActionTag);
    runAction(flight);
}

void KXWorldMapAirShip::endLeg() {
    // Cleared first, since beginMoveAnimation returns at once while a leg is marked as moving.
    m_moving = false;
    beginMoveAnimation();
}

void KXWorldMapAirShip::clearMovePoint() {
    // Drops the waiting legs; a leg already in flight has left the queue and runs to its end.
    m_legs.clear();
}
