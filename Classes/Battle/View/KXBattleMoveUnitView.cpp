/*
 * Animates a walking unit on a single sprite: facing, walk, attack, tints, leaps, hiding and
 * freezing. Steps arrive through moveTo or moveBy, which turn the unit and restart the walk where
 * needed; walk and attack both end in runFrameAnimation, so one replaces the other. Looping and
 * timed effects run under action tags, and the methods use these tags to see whether an effect is
 * running and to stop it. The sprite's colour is shared by tints, jump and stop effects, so ending
 * one resets it to white for the others too.
 */
#include "Battle/View/KXBattleMoveUnitView.h"

#include <cmath>

#include "Battle/Sim/KXBattleBuilding.h"
#include "Battle/Sim/KXBattleFieldProtocol.h"
#include "Battle/Sim/KXBattleMoveUnit.h"
#include "Battle/Sim/KXBattleState.h"
#include "Battle/Sim/KXBattleUnitManager.h"
#include "core/KXAudioEngine.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Animate.h"
#include "engine/node/Sprite.h"
#include "engine/ui/ProgressTimer.h"
#include "shell/EffectManager.h"
#include "shell/KXUtil.h"

using engine::Point;

bool KXBattleMoveUnitView::runFrameAnimation(const std::string& name, bool forever, int tag, bool thenWalk) {
    if (!isSafeName(name)) return false;
    engine::Animate* once = KXUtil::frameActionOnce(name.c_str());
    if (once == nullptr) return false;
    // The old animation stops only once the new one has been found, so a missing animation leaves
    // the unit as it was.
    stopAllFrameAnimation();
    engine::Action* action = once;
    if (forever) {
        action = engine::RepeatForever::create(once);
    } else if (thenWalk) {
        // The callback starts the walk, which in turn stops this very sequence by its tag. A
        // request to repeat forever takes precedence over thenWalk.
        action = engine::Sequence::create({once, engine::CallFunc::create([this] { beginAnimationWalk(); })});
    }
    m_sprite->runAction(tagged(action, tag));
    return true;
}

bool KXBattleMoveUnitView::beginAnimationWalk() {
    setFlipX(kFlip[m_directionIndex]);
    // Remembers the facing the walk was started in, which moveBy compares with the current one.
    m_walkIndex = m_directionIndex;
    return runFrameAnimation(getWalkAnimationName(kAnimationDirection[m_directionIndex]), true, kWalkTag, false);
}

bool KXBattleMoveUnitView::beginAnimationAttack(bool flying) {
    setFlipX(kFlip[m_directionIndex]);
    return runFrameAnimation(getAttackAnimationName(kAnimationDirection[m_directionIndex]), false, kOneShotTag, flying);
}

void KXBattleMoveUnitView::stopAllFrameAnimation() {
    m_sprite->stopActionByTag(kOneShotTag);
    m_sprite->stopActionByTag(kWalkTag);
}

void KXBattleMoveUnitView::tryWalkAnimation() {
    // A running walk is left alone so that it does not jump back to its first frame. If none runs,
    // starting one cuts off an attack in progress.
    if (m_sprite->getActionByTag(kWalkTag) == nullptr) beginAnimationWalk();
}

void KXBattleMoveUnitView::tryAttackAnimation() {
    if (m_sprite->getActionByTag(kOneShotTag) == nullptr) {
        beginAnimationAttack((m_unit->getKind() & KXBattleUnit::kKindFlying) != 0);
    }
}

void KXBattleMoveUnitView::changeDirection(const KXVec2& heading) {
    // Only the index changes here; the picture and its mirroring follow when the next walk or
    // attack begins.
    m_directionIndex = KXBattleMoveUnit::calcDirectionIndex(heading.normalized());
}

void KXBattleMoveUnitView::moveBy(const KXVec2& delta) {
    // Standing still keeps the facing.
    if (delta.x == 0.0f && delta.y == 0.0f) return;
    changeDirection(delta);
    // Against the facing the walk was started in: the unit may have turned (to aim) since.
    if (m_walkIndex != m_directionIndex || m_sprite->getActionByTag(kWalkTag) == nullptr) beginAnimationWalk();
}

void KXBattleMoveUnitView::moveTo(const KXVec2& position) {
    // Being put on the field is no step: the unit keeps its first facing.
    if (!m_placed) {
        m_placed = true;
        return;
    }
    // The step is measured from where the view stands now, so this has to run before the view is
    // put at the new position; afterwards the difference would be zero and the unit would not
    // turn.
    const Point here = getPosition();
    moveBy(position - KXVec2(here.x, here.y));
}

Point KXBattleMoveUnitView::calcHitEffectPosition(const Point& p) const {
    const Point here = getPosition();
    return Point((here.x + p.x) * 0.5f, (here.y + p.y) * 0.5f);
}

void KXBattleMoveUnitView::beginHitAnimation() {
    // The target is dereferenced on the next line, so it has to be tested first. Units with a
    // bullet show no hit effect from here.
    if (hasBullet() || !isTargetAlive()) return;
    auto* target = dynamic_cast<KXBattleUnitView*>(m_unit->getTarget()->getView());
    const std::string name = getHitEffectName();
    if (target == nullptr || !isSafeName(name) || name == "None") return;
    // Aims half an icon height above the target's icon position; the effect then appears midway
    // between that point and this unit.
    const Point aim =
        target->getPosition() + target->getIconPosition() + Point(0.0f, target->getIconContentSize().height * 0.5f);
    Tovin::EffectManager::Instance()->effectWithPosition(name, calcHitEffectPosition(aim), 1, 0.0f, 0.0f);
}

void KXBattleMoveUnitView::beginAttack() {
    beginAnimationAttack((m_unit->getKind() & KXBattleUnit::kKindFlying) != 0);
    playAttackSoundWithDelay();
}

void KXBattleMoveUnitView::beginDamageEffect(int damage, unsigned attackerMask, bool flag) {
    // A dead unit loses its target mark and its bar, and the damage effect of the base class is
    // skipped.
    if (!m_unit->isAlive()) {
        m_sprite->removeChildByTag(kTargetTag);
        m_bar->setVisible(false);
        return;
    }
    KXBattleUnitView::beginDamageEffect(damage, attackerMask, flag);
    const float percent = m_unit->calcHitPointPercentage();
    // The bar changes colour at thirds of the hit points: 70 percent is light blue, 50 yellow and
    // 30 red.
    if (percent > 66.666666f) {
        m_bar->setColor(engine::Color3B{95, 230, 229});
    } else if (percent > 33.333333f) {
        m_bar->setColor(engine::Color3B{255, 255, 51});
    } else {
        m_bar->setColor(engine::Color3B{255, 51, 2});
    }
}

bool KXBattleMoveUnitView::playTintEffect(const engine::Color3B& colour, int tag) {
    // A tint already running under this tag goes on undisturbed, so repeated calls do not restart
    // its one-second pulse.
    if (m_sprite->getActionByTag(tag) != nullptr) return false;
    engine::Sequence* tint = engine::Sequence::create(
        {engine::TintTo::create(0.5f, colour.r, colour.g, colour.b), engine::TintTo::create(0.5f, 255, 255, 255)});
    m_sprite->runAction(tagged(engine::RepeatForever::create(tint), tag));
    return true;
}

void KXBattleMoveUnitView::beginAttackValueChangedEffect(int current, int base) {
    // Only a raised value starts the tint and only an exact return to the base ends it; a lower
    // value does neither.
    if (current > base) {
        playTintEffect(engine::Color3B{255, 0, 0}, kAttackTintTag);
    } else if (current == base) {
        m_sprite->stopActionByTag(kAttackTintTag);
        m_sprite->setColor(engine::Color3B::WHITE);
    }
}

void KXBattleMoveUnitView::beginAttackFrequencyChangedEffect(int current, int base) {
    // The comparison is the reverse of the one for the attack value: here a number below the base
    // starts the tint.
    if (current < base) {
        playTintEffect(engine::Color3B{0, 128, 255}, kFrequencyTintTag);
    } else if (current == base) {
        m_sprite->stopActionByTag(kFrequencyTintTag);
        m_sprite->setColor(engine::Color3B::WHITE);
    }
}

void KXBattleMoveUnitView::beginMoveSpeedChangedEffect(float current, float base) {
    Tovin::EffectManager* effects = Tovin::EffectManager::Instance();
    // Speeds are floats, so a difference under 0.000001 counts as back to normal. Slow and fast
    // tints exclude each other, and the sound plays on each call even if the tint is already
    // running.
    if (std::fabs(base - current) < 0.000001f) {
        m_sprite->stopActionByTag(kSlowTintTag);
        m_sprite->stopActionByTag(kSpeedTintTag);
        m_sprite->setColor(engine::Color3B::WHITE);
    } else if (current < base) {
        playTintEffect(engine::Color3B{255, 0, 255}, kSlowTintTag);
        m_sprite->stopActionByTag(kSpeedTintTag);
        KXAudioEngine::sharedEngine()->playEffect(effects->magicEffectByImg("slow"));
    } else {
        playTintEffect(engine::Color3B{0, 128, 255}, kSpeedTintTag);
        m_sprite->stopActionByTag(kSlowTintTag);
        KXAudioEngine::sharedEngine()->playEffect(effects->magicEffectByImg("moveup"));
    }
}

void KXBattleMoveUnitView::beginJumpEffect(bool on) {
    if (on) {
        m_sprite->setColor(engine::Color3B{250, 255, 22});
        return;
    }
    m_sprite->setColor(engine::Color3B::WHITE);
    // A leap cut off in the air would leave the sprite at that height, so its y goes back to the
    // value jump saved.
    if (m_sprite->getActionByTag(kJumpTag) != nullptr) {
        m_sprite->stopActionByTag(kJumpTag);
        m_sprite->setPosition(Point(m_sprite->getPosition().x, m_savedY));
    }
}

void KXBattleMoveUnitView::jump(float duration) {
    // A second leap during the first would save a height in the air as the ground height in
    // m_savedY.
    if (m_sprite->getActionByTag(kJumpTag) != nullptr) return;
    const float h = getJumpHeight();
    m_savedY = m_sprite->getPosition().y;
    m_sprite->runAction(tagged(
        engine::Sequence::create({engine::EaseSineIn::create(engine::MoveBy::create(duration / 2, Point(0.0f, h))),
                                  engine::EaseSineOut::create(engine::MoveBy::create(duration / 2, Point(0.0f, -h)))}),
        kJumpTag));
    if (m_unit->getUnitType() == 12) KXAudioEngine::sharedEngine()->playEffect("Dragoon_Jump");
}

void KXBattleMoveUnitView::beginHideEffect(bool on) {
    if (!m_unit->isAlive()) return;
    m_sprite->stopActionByTag(kHideBlinkTag);
    if (!on) {
        animationShow(m_sprite, 3);
        return;
    }
    m_savedOpacity = m_sprite->getOpacity();
    const bool defender = (m_unit->getKind() & KXBattleUnit::kKindDefender) != 0;
    const KXBattleState* state = m_unit->getBattleUtil().state;
    // In a live battle the attackers' hidden units blink and the defenders' vanish; in a replay it
    // is the other way round. Without a battle state the live rule applies.
    const bool replay = state != nullptr && state->isReplay();
    // The side that hid the unit sees it blink; the other side sees nothing.
    if (defender == replay) {
        m_sprite->setOpacity(255);
        engine::Sequence* blink =
            engine::Sequence::create({engine::FadeTo::create(0.5f, 120), engine::FadeTo::create(0.5f, 255)});
        m_sprite->runAction(tagged(engine::RepeatForever::create(blink), kHideBlinkTag));
    } else {
        m_sprite->setOpacity(0);
    }
}

void KXBattleMoveUnitView::beginStopEffect(bool on, int stopType) {
    if (!on) {
        // The walk is not restarted here; the next real step does that, because moveBy finds no
        // walk running.
        m_sprite->setColor(engine::Color3B::WHITE);
        m_sprite->removeChildByTag(kStopIconTag);
        return;
    }
    stopAllFrameAnimation();
    if (stopType == KXBattleUnit::kStopByIceBall) {
        m_sprite->setColor(engine::Color3B{50, 150, 250});
        return;
    }
    m_sprite->setColor(engine::Color3B{120, 120, 120});
    // A second stop while the first still holds must not add another icon.
    if (m_sprite->getChildByTag(kStopIconTag) == nullptr) {
        engine::Sprite* icon = KXUtil::sprite("buy_time.png");
        const engine::Size size = m_sprite->getContentSize();
        icon->setPosition(Point(size.width * 0.5f, size.height * 0.5f));
        m_sprite->addChild(icon, 100, kStopIconTag);
    }
}

KXiVec2 KXBattleMoveUnitView::wallAhead(const KXBattleMoveUnit& unit, const KXiVec2& own) {
    const KXBattleUnit::BattleUtil& util = unit.getBattleUtil();
    const std::vector<KXiVec2>& path = unit.getPath();
    if (path.size() >= 2) {
        // The path is used from its back. With own tile (3, 5) and path (5, 5), (4, 5), (3, 5),
        // the last entry is the unit's own tile, so (4, 5) is returned. Whether a wall stands
        // there is left to the caller.
        const KXiVec2 next = path.back();
        return next == own ? path[path.size() - 2] : next;
    }
    if (path.size() != 1) return KXiVec2(-1, -1);
    const KXVec2 heading =
        (util.field->getPositionAt(path.front().x, path.front().y) - unit.getPosition()).normalized();
    // With one path tile left, the line toward it is probed up to eight moves ahead, and the first
    // tile with a wall wins.
    for (int i = 1; i <= 8; ++i) {
        const KXVec2 probe = util.field->convertToTileCoordinate(
            unit.getPosition() + heading * (unit.getMoveSpeed() * static_cast<float>(i)));
        const KXiVec2 tile(static_cast<int>(probe.x), static_cast<int>(probe.y));
        if (util.manager->getWall(tile.x, tile.y) != nullptr) return tile;
    }
    return KXiVec2(-1, -1);
}

void KXBattleMoveUnitView::jumpOverWallAhead(const KXBattleMoveUnit& unit, const KXVec2& drawn) {
    static constexpr float kReach[9] = {72, 60, 96, 60, 0, 60, 96, 60, 72};
    const KXBattleUnit::BattleUtil& util = unit.getBattleUtil();
    // The field and manager are tested here because wallAhead uses both without a test of its own,
    // and a speed of zero would divide by zero in the duration below.
    if (!unit.hasState(KXBattleUnit::kStateAirborne) || m_sprite->getActionByTag(kJumpTag) != nullptr ||
        util.field == nullptr || util.manager == nullptr || unit.getMoveSpeed() <= 0.0f) {
        return;
    }
    const KXVec2 ownTile = util.field->convertToTileCoordinate(unit.getPosition());
    const KXiVec2 own(static_cast<int>(ownTile.x), static_cast<int>(ownTile.y));
    const KXiVec2 tile = wallAhead(unit, own);
    const KXBattleBuilding* wall = util.manager->getWall(tile.x, tile.y);
    // Numbers the tiles around the unit row by row: offset (-1, -1) gives 0, the own tile 4, (1,
    // 0) gives 5 and (1, 1) gives 8. The result picks the distance at which the leap starts.
    const int k = (tile.x - own.x) + 4 + (tile.y - own.y) * 3;
    if (wall == nullptr || k < 0 || k > 8) return;
    const float reach = kReach[k];
    const KXVec2 d = KXVec2(wall->getPosition().x, wall->getPosition().y + 36.0f) - drawn;
    const float distance = d.length();
    // The leap lasts as long as the unit needs to reach the wall and go three quarters of the
    // reach beyond it. With distance 45, reach 60 and speed 3 that is (45 + 45) / 90, one second.
    if (distance * distance <= reach * reach) jump((distance + reach * 0.75f) / (unit.getMoveSpeed() * 30.0f));
}
