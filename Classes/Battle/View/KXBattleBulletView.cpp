/*
 * Draws a shot from launch to landing, reading its owner, direction and attack data from the
 * simulated bullet. initView chooses the picture, the first rotation and the depth, and
 * updateDirection turns the shot when it re-aims. beginDamageEffect ends the view: it tries to
 * play a hit effect, hides the shot and then either removes it at once or leaves that to the hit's
 * action sequence. The choice hangs on m_hitRunning, which createEffectSprite sets and
 * endHitAnimation clears.
 */
#include "Battle/View/KXBattleBulletView.h"

#include <cmath>
#include <cstdlib>

#include "Battle/Sim/KXBattleBuilding.h"
#include "Battle/Sim/KXBattleBullet.h"
#include "Battle/Sim/KXBattleCharacter.h"
#include "Battle/Sim/KXBattleHero.h"
#include "camp/KXTileMap.h"
#include "core/KXAudioEngine.h"
#include "core/KXGameParameter.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/node/Sprite.h"
#include "shell/EffectManager.h"

using engine::Point;

namespace {
constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kHitSeconds = 0.5f;
constexpr int kCatapult = 14;
constexpr int kSmasher = 27;

// The kind bit is tested before the static_cast, since the cast itself checks nothing. An owner of
// another kind yields null, so callers test the result before reading it.
const KXGameParameter::BuildingData* buildingMasterOf(const KXBattleUnit& owner) {
    if ((owner.getKind() & KXBattleUnit::kKindBuilding) == 0) return nullptr;
    return static_cast<const KXBattleBuilding&>(owner).getMaster();
}
}  // namespace

KXBattleBulletView* KXBattleBulletView::create(KXBattleBullet& bullet) {
    auto* view = new KXBattleBulletView(bullet);
    view->autorelease();
    return view;
}

KXBattleBulletView::KXBattleBulletView(KXBattleBullet& bullet) : KXBattleUnitView(bullet, kMovingObject) {}

KXBattleBullet& KXBattleBulletView::bullet() const {
    return static_cast<KXBattleBullet&>(*m_unit);
}

// Negates the mathematical angle and adds half a turn: (-1, 0) gives -180 + 180 = 0, and (0, 1)
// gives -90 + 180 = 90.
float KXBattleBulletView::headingRotation(float dx, float dy) {
    return -std::atan2(dy, dx) * kDegreesPerRadian + 180.0f;
}

// The smasher reports success even when its effect cannot be created, leaving a shot without a
// picture. For other owners the result is that of showPicture, with the file name supplied by the
// owner's view.
bool KXBattleBulletView::setProperSprite() {
    const KXGameParameter::BuildingData* building = buildingMasterOf(bullet().getOwner());
    if (building != nullptr && building->TypeId == kSmasher) {
        // The smasher's shot is an effect player of its own.
        if (isSafeName(building->Bullet)) {
            if (engine::Node* player = Tovin::EffectManager::Instance()->createEffect(building->Bullet, true)) {
                m_sprite->addChild(player);
            }
        }
        return true;
    }
    char name[128] = "";
    if (auto* owner = dynamic_cast<KXBattleUnitView*>(bullet().getOwnerView())) {
        owner->getAttackEffectName(name, sizeof name);
    }
    return showPicture(name);
}

bool KXBattleBulletView::initView() {
    if (!KXMapObject::init(bullet().getUnitType(), 1)) return false;
    // The result is ignored, so a missing picture does not make the view's creation fail.
    setProperSprite();
    const KXVec2& direction = bullet().getDirection();
    if (bullet().getAttackInfo().damageKind == KXBattleBullet::kLobbed) {
        m_depthOffset = kLobbedDepthOffset;
    } else {
        // A zero vector has no heading; atan2(0, 0) would still return 0 and turn the sprite by
        // 180 degrees.
        if (direction.x != 0.0f || direction.y != 0.0f) {
            m_sprite->setRotation(headingRotation(direction.x, direction.y));
        }
        m_depthOffset = kOverCampDepthOffset;
    }
    return true;
}

float KXBattleBulletView::reaimedRotation(float current, float vx, float vy) {
    // With current at 10, a heading of (0, -1) gives r = 90, a turn of 80, and is taken; (-1, 0)
    // gives -180, a turn of 190, and 10 stays. The cast drops the fraction, so 149.9 still counts
    // as 149.
    const float r = -std::atan2(vy, vx) * kDegreesPerRadian;
    // A homing shot that would swing round past its target keeps its drawn heading.
    return std::abs(static_cast<int>(r - current)) <= kMaxTurn ? r : current;
}

void KXBattleBulletView::updateDirection() {
    const KXBattleBullet::AttackInfo& attack = bullet().getAttackInfo();
    m_sprite->setRotation(reaimedRotation(m_sprite->getRotation(), attack.velocityX, attack.velocityY));
}

std::string KXBattleBulletView::hitEffectName() const {
    const KXBattleUnit& owner = bullet().getOwner();
    if ((owner.getKind() & KXBattleUnit::kKindBuilding) != 0) {
        const KXGameParameter::BuildingData* master = buildingMasterOf(owner);
        return master != nullptr ? master->EffectHit : std::string();
    }
    if (const auto* character = dynamic_cast<const KXBattleCharacter*>(&owner)) return character->getMaster().Effect;
    if (const auto* hero = dynamic_cast<const KXBattleHero*>(&owner)) return hero->getMaster().Effect;
    return std::string();
}

void KXBattleBulletView::createEffectSprite(KXBattleUnitView* targetView) {
    const KXGameParameter::BuildingData* building = buildingMasterOf(bullet().getOwner());
    if (building != nullptr && building->TypeId == kCatapult) {
        // The field the shots fly over is the tile map.
        if (auto* field = dynamic_cast<KXTileMap*>(getParent())) field->beginShake();
        KXAudioEngine::sharedEngine()->playEffect("Catapult_Shot");
    }
    const std::string name = hitEffectName();
    // A null target marks a shot that has nothing to hit. Returning here leaves m_hitRunning
    // false, which tells beginDamageEffect to remove the view itself.
    if (targetView == nullptr || name == "None" || !isSafeName(name)) return;
    const Point a = targetView->getIconCenter();
    const Point b = getIconCenter();
    // The effect sits halfway between the two icon centres: (100, 40) and (120, 60) give (110,
    // 50).
    Tovin::EffectManager::Instance()->effectWithPosition(name, Point((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f), 1, 0.0f,
                                                         0.0f);
    m_hitRunning = true;
    // The flag is cleared before RemoveSelf, so the view already reports itself idle when it
    // leaves its parent.
    runAction(engine::Sequence::create({engine::DelayTime::create(kHitSeconds),
                                        engine::CallFunc::create([this] { endHitAnimation(); }),
                                        engine::RemoveSelf::create()}));
}

void KXBattleBulletView::endHitAnimation() {
    m_hitRunning = false;
}

void KXBattleBulletView::beginDamageEffect(int, unsigned, bool) {
    KXBattleUnit* target = bullet().getTarget();
    createEffectSprite(target != nullptr && m_hit ? dynamic_cast<KXBattleUnitView*>(target->getView()) : nullptr);
    // Hiding comes first because a running hit keeps the view in the tree for another half second,
    // and the shot must not be seen during it.
    hide();
    if (!m_hitRunning) removeFromParent();
}
