/*
 * Shows buildings, walls, traps, golems and bosses in a battle, turning what happens to the
 * simulated unit into pictures, particles and sounds. initView loads the frames and picks the
 * standing picture; later calls react to an attack, damage, hiding, stopping or a changed maximum
 * HP, and read the unit's state as it is at that moment. Idle, attack and tint actions all run on
 * m_sprite, where tags keep one kind from being started twice, while delayed sounds run on the
 * view itself. The special views mainly replace setProperSprite and beginAttack and lean on the
 * shared code for the rest.
 */
#include "Battle/View/KXBattleBuildingView.h"

#include <cmath>
#include <cstdio>

#include "Battle/Sim/KXBattleBuilding.h"
#include "Battle/Sim/KXBattleDefence.h"
#include "Battle/Sim/KXBattleFieldProtocol.h"
#include "Battle/Sim/KXBattleRaidBoss.h"
#include "Battle/Sim/KXBattleUnitManager.h"
#include "Battle/View/KXBattleGolemView.h"
#include "Battle/View/KXBattleRaid_DragonView.h"
#include "Battle/View/KXBattleStoryDragonView.h"
#include "Battle/View/KXBattleStoryGolemView.h"
#include "Battle/View/KXBattleTrapView.h"
#include "Battle/View/KXBattleWallView.h"
#include "core/KXAudioEngine.h"
#include "core/KXBuildingType.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Animate.h"
#include "engine/node/Sprite.h"
#include "engine/resource/Animation.h"
#include "engine/resource/AnimationCache.h"
#include "engine/resource/ParticleSystem.h"
#include "engine/ui/ProgressTimer.h"
#include "shell/EffectManager.h"
#include "shell/KXUtil.h"

using engine::Point;

namespace {

constexpr int kBrokenChildTag = 975327;
// A bit of the attacker mask; beginDamageEffect shows no loot burst for a hit that carries it.
constexpr unsigned kCardAttack = 0x10000;

// The camp's defences and the raid and story bosses.
bool hasAttackAnimation(int type) {
    return KXBuildingType::hasAttackFrames(type) || type == KXBuildingType::kRaidAmon ||
           (type >= KXBuildingType::kStoryDragon && type <= KXBuildingType::kLastStoryGolem);
}

void playSound(const std::string& key) {
    KXAudioEngine::sharedEngine()->playEffect(key);
}

}  // namespace

KXBattleBuildingView* KXBattleBuildingView::create(KXBattleBuilding& building) {
    auto* view = new KXBattleBuildingView(building);
    // The caller must add the view to a parent or retain it, or the pool releases it.
    view->autorelease();
    return view;
}

KXBattleBuildingView::KXBattleBuildingView(KXBattleBuilding& building)
    : KXBattleUnitView(building, kStaticObject), m_master(building.getMaster()) {}

// The cast holds because the constructor takes nothing but a KXBattleBuilding.
KXBattleBuilding& KXBattleBuildingView::building() const {
    return static_cast<KXBattleBuilding&>(*m_unit);
}

// Seconds from the start of the attack to its sound: the interval is in milliseconds, so 100 ms
// and frame 3 give 0.3 s. Effects are timed with the same value, which keeps picture and sound
// together.
float KXBattleBuildingView::attackDelay() const {
    return static_cast<float>(m_master->AnimationInterval) * static_cast<float>(m_master->AttackSoundFrame) * 0.001f;
}

void KXBattleBuildingView::updateDepthOffset() {
    if (KXGameParameter::isHeroCamp(*m_master)) {
        // The same fixed offset that replaceBrokenBuilding gives to rubble.
        m_depthOffset = 3600.0f;
    } else {
        KXMapObject::updateDepthOffset();
    }
}

// Sets up the pictures for the unit's present state: a building that is already destroyed goes
// straight to rubble, without the sinking picture, effect or sound of beginDamageEffect. Only a
// failed map object init makes it return false.
bool KXBattleBuildingView::initView() {
    if (!KXMapObject::init(m_master->TypeId, m_master->Grade)) return false;
    setSize(m_master->Width, m_master->Height);
    KXUtil::loadTextureCache(m_master, false, true);
    // The five sets of frames match the directions 1 to 5 that calcAnimationDirection can answer.
    if (hasAttackAnimation(m_master->TypeId)) KXUtil::createBuildingAnimation(m_master->TypeId, m_master->Grade, 1, 5);
    if (KXGameParameter::isHeroCamp(*m_master))
        KXUtil::createBuildingAnimation(m_master->TypeId, m_master->Grade, 0, 5);
    // Must be known before beginIdle below, which does nothing without it; beginAttack also reads
    // it to decide whether idling has to be resumed.
    m_hasIdle = KXUtil::createBuildingAnimation(m_master->TypeId, m_master->Grade, 2, 1) != nullptr;
    if (m_unit->isAlive()) {
        setupBaseSprite();
        setupTopSprite();
        setProperSprite();
        if (m_hasIdle) beginIdle();
    } else {
        replaceBrokenBuilding();
    }
    updateDepthOffset();
    updateDepth();
    // A missing picture leaves an empty sprite: the building still fights and is counted.
    return true;
}

// Puts the ground picture under m_sprite. When there is none, m_base stays null, so every later
// use has to check it; the same goes for m_top.
void KXBattleBuildingView::setupBaseSprite() {
    engine::Sprite* base = KXUtil::createBattleBuildingBase(m_master);
    if (base == nullptr || base->getTexture() == nullptr) return;
    base->setAnchorPoint(Point::ZERO);
    base->setPosition(Point::ZERO);
    addChild(base, -1);
    m_base = base;
}

void KXBattleBuildingView::setupTopSprite() {
    engine::Sprite* top = KXUtil::createBattleBuildingTop(m_master);
    if (top == nullptr || top->getTexture() == nullptr) return;
    top->setAnchorPoint(Point::ZERO);
    top->setPosition(Point::ZERO);
    addChild(top, 99);
    m_top = top;
}

// Picks the fill picture, 1 to 4, for a storage by comparing what is left with the part that can
// be looted. With a maximum of 1000 and 20 percent lootable, 200 or more left gives 4, 120 left
// scales up to 600 of 1000 and gives 3, and nothing left gives 1. Types outside category 1 have
// the single picture 1, and other types inside it stay at 4.
int KXBattleBuildingView::getStorageIndex() const {
    const int type = m_master->TypeId;
    if (KXGameParameter::getBuildingCategory(type) != 1) return 1;
    const KXBattleState::BuildingData& record = building().getRecord();
    KXGameParameter* parameter = KXGameParameter::sharedParameter();
    double left = 0.0;
    double maximum = 0.0;
    double percent = 0.0;
    if (type == KXBuildingType::kCoinStorage) {
        left = record.coin;
        maximum = m_master->MaxStoreCoin;
        percent = parameter->getBattleResourceStoragePercent();
    } else if (type == KXBuildingType::kPanStorage) {
        left = record.pan;
        maximum = m_master->MaxStorePan;
        percent = parameter->getBattleResourceStoragePercent();
    } else if (type == KXBuildingType::kElixirStorage) {
        left = record.elixir;
        maximum = m_master->MaxStoreElixir;
        percent = parameter->getBattleElixirStoragePercent();
    } else {
        return 4;
    }
    // Decided before dividing: a lootable share of 0 would otherwise divide by zero.
    const double share = percent / 100.0;
    if (left >= maximum * share) return 4;
    const double ratio = left / share;
    // The test above leaves the scaled ratio below the maximum, so the quotient stays under 4 and
    // the result cannot pass 4.
    return 1 + static_cast<int>(std::floor(ratio / maximum * 100.0 / 25.0));
}

// Remembers the stage it draws, so that beginDamageEffect can tell when the loot taken calls for
// another picture. The result says whether any picture was found.
bool KXBattleBuildingView::setProperSprite() {
    const int stage = getStorageIndex();
    m_stage = stage;
    char name[128];
    KXUtil::getBuildingSpriteName(m_master, m_master->ImageGrade, 1, stage, name, sizeof name);
    bool found = showPicture(name);
    // Types without a standing picture use the first frame of their first attack direction.
    if (!found) {
        std::snprintf(name, sizeof name, "%s_%d_attack_%d_%d.png", m_master->Type.c_str(), m_master->ImageGrade, 1, 1);
        found = showPicture(name);
    }
    if (m_master->TypeId == KXBuildingType::kStoryDragon) {
        m_sprite->setScale(1.222222f);
        // The enlarged sprite is also moved down, in proportion to its height in tiles: a height
        // of 4 lowers it by 4 * 72 * 0.181818, about 52 units.
        m_sprite->setPosition(m_sprite->getPosition() -
                              Point(0.0f, static_cast<float>(m_master->Height) * 72.0f * 0.181818f));
    }
    return found;
}

void KXBattleBuildingView::getAttackEffectName(char* buffer, int size) const {
    std::snprintf(buffer, static_cast<std::size_t>(size), "%s.png", m_master->Bullet.c_str());
}

// Answers a set of bits, since one type can give more than one kind of loot: type 2 bursts with
// both coins and pans, while 0 means no burst at all.
int KXBattleBuildingView::getLootKinds(int type) {
    switch (type) {
        case 2:
            return kLootCoin | kLootPan;
        case 3:
        case 4:
            return kLootPan;
        case 5:
        case 6:
            return kLootCoin;
        case 22:
        case 23:
            return kLootElixir;
        default:
            return 0;
    }
}

// Shows the outcome of a hit. The damage must already be applied to the unit, because isAlive
// alone chooses between the death scene and the hit effects. Zero or positive damage may burst
// loot, negative damage is healing, and the general unit effect follows in both cases unless the
// building is hidden.
void KXBattleBuildingView::beginDamageEffect(int damage, unsigned attackerMask, bool flag) {
    const KXBattleBuilding& unit = building();
    if (!unit.isAlive()) {
        m_bar->setVisible(false);
        m_sprite->removeChildByTag(kTargetTag);
        m_sprite->removeChildByTag(kStopIconTag);
        // Cancels sounds and explosions that an attack had delayed on the view, and the idle,
        // attack and tint actions on the sprite. This has to come before leaveRubble, which starts
        // new actions on the same sprite.
        stopAllActions();
        m_sprite->stopAllActions();
        // Only leaveRubble brings the sprite back; the two branches before it leave nothing
        // standing.
        m_sprite->setVisible(false);
        Tovin::EffectManager* effects = Tovin::EffectManager::Instance();
        // Units of this shop group die like troops, with no rubble. The castle is in the exception
        // and collapses like a building.
        if (m_master->ShopId == 5 && m_master->TypeId != KXBuildingType::kCastle) {
            effects->effectWithPosition("Unit_Die", getIconCenter(), m_width / 2, 0.0f, 0.0f);
            playSound(m_master->Type + "_Die");
        } else if (m_master->TypeId == KXBuildingType::kGolem) {
            playSound("Golem_Broken");
            char name[64];
            std::snprintf(name, sizeof name, "Demon_Die_%d", m_master->ImageGrade);
            effects->effectWithPosition(name, getPosition() + m_sprite->getPosition(), 5, 0.0f, 0.0f);
        } else {
            leaveRubble();
            effects->effectWithPosition("Building_Break", getIconCenter(), m_width, 0.0f, 0.0f);
            playSound("Building_Broken");
        }
        return;
    }
    // Negative damage falls through to the healing branch even when the card bit is set.
    if (damage >= 0 && (attackerMask & kCardAttack) == 0) {
        const int kinds = getLootKinds(m_master->TypeId);
        const int turn = m_unit->getCurrentTurn();
        // Limits the bursts to one in more than kLootTurns turns, so that rapid hits do not pile
        // up particles and sounds.
        if (kinds != 0 && turn - m_lastLootTurn > kLootTurns) {
            static constexpr struct {
                int kind;
                const char* file;
                const char* sound;
            } kBursts[] = {{kLootCoin, "Coin_Emmit.plist", "Coin_Damage"},
                           {kLootPan, "Ether.plist", "Ether_Damage"},
                           {kLootElixir, "Elixir.plist", "Ether_Damage"}};
            for (const auto& burst : kBursts) {
                if ((kinds & burst.kind) == 0) continue;
                if (engine::ParticleSystem* particles = engine::ParticleSystem::create(burst.file)) {
                    const engine::Size size = m_sprite->getContentSize();
                    particles->setPosition(Point(size.width * 0.5f, size.height * 0.5f));
                    // Fewer, shorter-lived particles over half the duration, drawn a quarter
                    // larger, adapt the stock effect to frequent hits.
                    particles->setEmissionRate(particles->getEmissionRate() * 0.4f);
                    particles->setScale(1.25f);
                    particles->setDuration(particles->getDuration() * 0.5f);
                    particles->setLife(particles->getLife() * 0.5f);
                    particles->setPositionType(engine::ParticleSystem::PositionType::Relative);
                    // Nothing here keeps a pointer to the particles, so they have to remove
                    // themselves from the sprite when they finish.
                    particles->setAutoRemoveOnFinish(true);
                    m_sprite->addChild(particles, 100);
                }
                playSound(burst.sound);
            }
            m_lastLootTurn = turn;
            // The fill level is looked at only when a burst is shown, so the picture can lag
            // behind the loot by up to kLootTurns turns. Types with a fixed index never redraw
            // here.
            if (getStorageIndex() != m_stage) setProperSprite();
        }
    } else if (damage < 0 && !unit.hasState(KXBattleUnit::kStateHidden) && m_master->TypeId != KXBuildingType::kWall) {
        beginHealingEffect();
    }
    if (!unit.hasState(KXBattleUnit::kStateHidden)) KXBattleUnitView::beginDamageEffect(damage, attackerMask, flag);
}

// The standing picture sinks into the ground while the rubble appears under it.
void KXBattleBuildingView::leaveRubble() {
    // The copy must be taken before replaceBrokenBuilding, which puts the rubble picture into
    // m_sprite and resets its scale.
    if (engine::SpriteFrame* frame = m_sprite->displayFrame()) {
        engine::Sprite* copy = engine::Sprite::createWithSpriteFrame(frame);
        copy->setAnchorPoint(m_sprite->getAnchorPoint());
        copy->setPosition(m_sprite->getPosition());
        copy->setScale(m_sprite->getScale());
        copy->setFlipX(m_sprite->isFlipX());
        addChild(copy, 1);
        copy->runAction(engine::Sequence::create({engine::ScaleTo::create(0.2f, 0.75f, 0.5f), engine::Hide::create()}));
    }
    replaceBrokenBuilding();
    if (m_base != nullptr) m_base->removeFromParent();
    if (m_top != nullptr) m_top->removeFromParent();
    // The parent may have held the last reference to these sprites, and the hide and stop effects
    // still walk over both pointers, so they must not keep the old addresses.
    m_base = m_top = nullptr;
    // The wait equals the 0.2 s in which the copy shrinks, so the rubble appears just as the copy
    // vanishes.
    m_sprite->runAction(engine::Sequence::create({engine::DelayTime::create(0.2f), engine::Show::create()}));
}

// Turns m_sprite into the rubble for the building's width, such as Destruction_3.png for a width
// of 3. The scale is reset because setProperSprite may have enlarged the sprite for a boss.
void KXBattleBuildingView::replaceBrokenBuilding() {
    m_sprite->setScale(1.0f);
    m_sprite->removeChildByTag(kBrokenChildTag);
    char name[64];
    std::snprintf(name, sizeof name, "Destruction_%d.png", m_width);
    showPicture(name);
    m_depthOffset = 3600.0f;
    updateDepth();
}

// Gives the number of the attack picture, 1 to 5, and whether to mirror it. The angle is measured
// from straight down (0) to straight up (pi) and is the same on both sides, so five pictures cover
// the full circle with the flip for targets on the right.
std::pair<int, bool> KXBattleBuildingView::calcAnimationDirection() const {
    constexpr float kPi = 3.14159265f;
    const KXVec2 target = m_unit->getTargetPosition();
    const Point d = Point(target.x, target.y) - getIconCenter();
    float a = 0.0f;
    // A target straight above or below would divide by zero in the slope.
    if (d.x == 0.0f) {
        a = d.y > 0.0f ? kPi : 0.0f;
    } else {
        a = std::atan(d.y / d.x) + kPi / 2.0f;
        // Mirrors the left side onto the right: offsets (10, 10) and (-10, 10) both end at three
        // quarters of pi.
        if (d.x <= 0.0f) a = kPi - a;
    }
    // Each direction covers 45 degrees centred on its picture, with half that for 1 and 5 at the
    // ends. Three quarters of pi is 6 eighths; halved that is 3, so the direction is 4.
    const int direction = static_cast<int>(std::ceil(std::floor(a / (kPi / 8.0f)) * 0.5f)) + 1;
    return {direction, d.x > 0.0f};
}

// Plays the attack frames and launches the effect towards the target. The animation comes first
// and runs even when the target is gone; the effect and the sound need one.
void KXBattleBuildingView::beginAttack() {
    const auto [computed, flip] = calcAnimationDirection();
    // This boss has a single attack direction and is never mirrored.
    const int direction = m_master->TypeId == KXBuildingType::kRaidAmon ? 1 : computed;
    char name[128];
    std::snprintf(name, sizeof name, "%s_%d_attack_%d", m_master->Type.c_str(), m_master->ImageGrade, direction);
    if (m_master->TypeId != KXBuildingType::kRaidAmon) setFlipX(flip);
    // An attack still playing is left to finish rather than restarted, though the effect below is
    // launched again.
    if (m_sprite->getActionByTag(kAttackTag) == nullptr && isSafeName(name)) {
        if (engine::Animate* attack = KXUtil::frameActionOnce(name)) {
            if (m_hasIdle) {
                // Idle and attack both change the sprite's frame and would fight over it. Stopping
                // idle also clears its tag, without which the closing beginIdle would return at
                // once.
                m_sprite->stopActionByTag(kIdleTag);
                m_sprite->runAction(tagged(
                    engine::Sequence::create({attack, engine::CallFunc::create([this] { beginIdle(); })}), kAttackTag));
            } else {
                m_sprite->runAction(tagged(attack, kAttackTag));
            }
        }
    }
    if (m_unit->getTarget() == nullptr) return;
    const KXVec2 targetPosition = m_unit->getTargetPosition();
    const Point target(targetPosition.x, targetPosition.y);
    const float t = attackDelay();
    Tovin::EffectManager* effects = Tovin::EffectManager::Instance();
    if (m_master->TypeId == KXBuildingType::kAirDefencer) {
        // Grades 1 to 3 use lance 1, grades 4 to 6 lance 2 and higher grades lance 3.
        const int n = m_master->Grade > 6 ? 3 : (m_master->Grade > 3 ? 2 : 1);
        std::snprintf(name, sizeof name, "Angel_lance_%d", n);
        effects->effectWithDirection(name, getFirePoint(target), target + Point(0.0f, 36.0f), 1, t, t, true);
        playAttackSound();
    } else if (m_master->TypeId == KXBuildingType::kRaidAmon) {
        // The effect appears on the target itself; no fire point is used and nothing flies there.
        if (isSafeName(m_master->EffectMotion)) effects->effectWithPosition(m_master->EffectMotion, target, 1, t, 0.0f);
        playAttackSoundWithDelay();
    } else {
        if (isSafeName(m_master->EffectMotion)) {
            effects->effectWithDirection(m_master->EffectMotion, getFirePoint(target), target, 1, t, 0.0f, false);
        }
        playAttackSoundWithDelay();
    }
}

// Fills in the missile height and offset from the master data. The base version is named in full
// because this overload hides it.
Point KXBattleBuildingView::getFirePoint(const Point& target) const {
    return KXBattleUnitView::getFirePoint(target, m_master->MissileHeight, m_master->MissileOffset);
}

void KXBattleBuildingView::playAttackSound() {
    playSound(m_master->Type + "_Attack");
}

void KXBattleBuildingView::playAttackSoundWithDelay() {
    // Runs on the view and not on m_sprite, so the stopAllActions call on the view at death
    // silences a sound still waiting.
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(attackDelay()), engine::CallFunc::create([this] { playAttackSound(); })}));
}

// Builds the endless idle action, or answers null when the name is unusable or has no frames.
engine::Action* KXBattleBuildingView::createIdleAnimation() {
    char name[128];
    std::snprintf(name, sizeof name, "%s_%d_idle_%d", m_master->Type.c_str(), m_master->ImageGrade, 1);
    if (!isSafeName(name)) return nullptr;
    engine::Animate* idle = KXUtil::frameActionOnce(name);
    if (idle == nullptr) return nullptr;
    engine::ActionInterval* cycle = idle;
    // Other types play forwards, pause and play back, so the loop joins without a jump. These two
    // repeat forwards without a pause.
    if (m_master->TypeId != 2503 && m_master->TypeId != 2504) {
        cycle = engine::Sequence::create(
            {engine::DelayTime::create(0.25f), idle, engine::DelayTime::create(0.15f), idle->reverse()});
    }
    return tagged(engine::RepeatForever::create(cycle), kIdleTag);
}

// Can be called at any time: a second call while idling changes nothing, and a building without
// idle frames keeps its still picture.
void KXBattleBuildingView::beginIdle() {
    if (!m_hasIdle || m_sprite->getActionByTag(kIdleTag) != nullptr) return;
    if (engine::Action* idle = createIdleAnimation()) m_sprite->runAction(idle);
}

// Hiding clears the ground and top pictures at once, while showing fades all three sprites in. The
// field is told both times if there is one. Destroyed buildings are skipped, so rubble never
// fades.
void KXBattleBuildingView::beginHideEffect(bool on) {
    if (!m_unit->isAlive()) return;
    KXBattleFieldProtocol* field = m_unit->getBattleUtil().field;
    if (on) {
        if (m_base != nullptr) m_base->setOpacity(0);
        if (m_top != nullptr) m_top->setOpacity(0);
        if (field != nullptr) field->hideBuilding(&building());
    } else {
        for (engine::Sprite* sprite : {m_base, m_top, m_sprite}) {
            if (sprite != nullptr) animationShow(sprite, 3);
        }
        if (field != nullptr) field->showBuilding(&building());
    }
}

// Tints the building while it is stopped. An ice ball turns it blue without an icon; other stops
// turn it grey and add a clock icon, checked by tag so that repeated stops do not stack icons.
void KXBattleBuildingView::beginStopEffect(bool on, int stopType) {
    // A building that cannot attack has nothing to stop and keeps its colour.
    if (m_master->MaxAttackRange < 1) return;
    engine::Color3B colour = engine::Color3B::WHITE;
    if (on) {
        colour =
            stopType == KXBattleUnit::kStopByIceBall ? engine::Color3B{50, 150, 250} : engine::Color3B{120, 120, 120};
        if (stopType != KXBattleUnit::kStopByIceBall && m_sprite->getChildByTag(kStopIconTag) == nullptr) {
            engine::Sprite* icon = KXUtil::sprite("buy_time.png");
            const engine::Size size = m_sprite->getContentSize();
            icon->setScale(2.0f);
            icon->setPosition(Point(size.width * 0.5f, size.height * 0.6f));
            m_sprite->addChild(icon, 100, kStopIconTag);
        }
    } else {
        m_sprite->removeChildByTag(kStopIconTag);
    }
    for (engine::Sprite* sprite : {m_base, m_top, m_sprite}) {
        if (sprite != nullptr) sprite->setColor(colour);
    }
}

// Pulses the sprite orange while the maximum HP is above its base value, and ends the pulse once
// they are equal or the building is hidden. A visible building whose value is below the base keeps
// whatever it shows.
void KXBattleBuildingView::beginMaxHPChangedEffect(int current, int base) {
    const bool hidden = m_unit->hasState(KXBattleUnit::kStateHidden);
    if (current > base && !hidden) {
        // Returning here also keeps the effect and its sound from being repeated when the maximum
        // changes again during a pulse.
        if (m_sprite->getActionByTag(kMaxHpTintTag) != nullptr) return;
        engine::Sequence* tint = engine::Sequence::create(
            {engine::TintTo::create(1.5f, 255, 127, 0), engine::TintTo::create(0.5f, 255, 255, 255)});
        m_sprite->runAction(tagged(engine::RepeatForever::create(tint), kMaxHpTintTag));
        // Walls only pulse; they get neither the effect nor the sound.
        if (m_master->TypeId != KXBuildingType::kWall) {
            Tovin::EffectManager* effects = Tovin::EffectManager::Instance();
            const std::string key = effects->magicEffectByImg("atkup");
            if (isSafeName(key)) {
                effects->effectWithPosition(key, getIconCenter(), m_width, 0.0f, 0.0f);
                playSound(key);
            }
        }
    } else if (current == base || hidden) {
        m_sprite->stopActionByTag(kMaxHpTintTag);
    }
}

void KXBattleBuildingView::onEnter() {
    KXBattleUnitView::onEnter();
    // An inactive building enters the scene greyed and slightly transparent.
    if (m_unit->hasState(KXBattleUnit::kStateInactive)) {
        m_sprite->setColor(engine::Color3B{160, 160, 160});
        m_sprite->setOpacity(200);
    }
    m_bar->setColor(engine::Color3B{148, 0, 222});
}

KXBattleWallView* KXBattleWallView::create(KXBattleBuilding& wall) {
    auto* view = new KXBattleWallView(wall);
    view->autorelease();
    return view;
}

// Only west and north matter, because a link is drawn by one of the two walls it joins. Of walls
// at x = 5 and x = 6, the one at 6 has its neighbour to the west and shows the link; the one at 5
// shows nothing for it.
int KXBattleWallView::spriteIndexForBits(int bits) {
    const bool west = (bits & kWest) != 0;
    const bool north = (bits & kNorth) != 0;
    if (west && north) return 1;
    if (west) return 2;
    if (north) return 3;
    return 4;
}

// The link picture takes the place that the base class fills with 1, and the stage is fixed
// because walls hold no loot.
bool KXBattleWallView::setProperSprite() {
    char name[128];
    KXUtil::getBuildingSpriteName(m_master, m_master->ImageGrade, spriteIndexForBits(m_bits), 1, name, sizeof name);
    return showPicture(name);
}

void KXBattleWallView::updateWallConnection() {
    const KXBattleUnitManager* manager = m_unit->getBattleUtil().manager;
    if (manager == nullptr) return;
    const KXiVec2 tile = building().getAnchorTile();
    static constexpr struct {
        int dx;
        int dy;
        int bit;
    } kSides[] = {{0, 1, kSouth}, {1, 0, kEast}, {-1, 0, kWest}, {0, -1, kNorth}};
    int bits = 0;
    for (const auto& side : kSides) {
        KXBattleBuilding* neighbour = manager->getBuilding(tile.x + side.dx, tile.y + side.dy);
        // Only walls link up; an empty tile or another kind of building adds no bit.
        if (neighbour == nullptr || neighbour->getMaster() == nullptr ||
            neighbour->getMaster()->TypeId != KXBuildingType::kWall) {
            continue;
        }
        bits |= side.bit;
        if (auto* view = dynamic_cast<KXBattleWallView*>(neighbour->getView())) view->setProperSprite();
    }
    // A destroyed wall already shows its rubble, which setProperSprite would paint over.
    if (m_unit->isAlive()) {
        m_bits = bits;
        setProperSprite();
    }
}

void KXBattleWallView::updateView() {
    updateWallConnection();
}

void KXBattleWallView::beginDamageEffect(int damage, unsigned attackerMask, bool flag) {
    // The base call comes first, since it puts the rubble in place before the surroundings are
    // updated.
    KXBattleBuildingView::beginDamageEffect(damage, attackerMask, flag);
    if (!m_unit->isAlive()) updateView();
}

KXBattleTrapView* KXBattleTrapView::create(KXBattleBuilding& trap) {
    auto* view = new KXBattleTrapView(trap);
    view->autorelease();
    return view;
}

void KXBattleTrapView::onEnter() {
    KXBattleBuildingView::onEnter();
    // The trap stays unseen until trapEffect shows it. Hiding the whole view also covers its bar
    // and any child sprites.
    setVisible(false);
}

// Reveals the trap, plays its hit effect and sound, then wears it out. The victim may be null or
// another kind of view; the cast then yields null and just the fade is skipped.
void KXBattleTrapView::trapEffect(KXBattleUnitViewProtocol* victim) {
    setVisible(true);
    auto* victimView = dynamic_cast<KXBattleUnitView*>(victim);
    if (m_master->TypeId == 18 && victimView != nullptr) {
        victimView->getIcon()->runAction(engine::FadeOut::create(1.5f));
    }
    if (isSafeName(m_master->EffectHit) && m_master->EffectHit != "None") {
        Tovin::EffectManager::Instance()->effectWithPosition(m_master->EffectHit, getIconCenter(), m_width, 0.0f, 0.0f);
    }
    playSound(m_master->Type + "_Attack");
    usedEffect();
}

// Blinks for 1 s, darkens for 0.5 s and fades for 0.5 s, so the used trap is gone after 2 s.
void KXBattleTrapView::usedEffect() {
    m_sprite->runAction(engine::Sequence::create(
        {engine::Blink::create(1.0f, 3), engine::TintTo::create(0.5f, 128, 128, 128), engine::FadeOut::create(0.5f)}));
}

namespace {

// The boss stands larger and lower than the art it shares, so that its feet stay on its tiles.
void scaleBoss(engine::Sprite* sprite, float scale, int height) {
    // A scale of 1 returns early to keep any scale and position the base class has set. Otherwise
    // a height of 4 at 1.5 moves the sprite down by 4 * 72 * 1.5 * 0.4 = 172.8 units.
    if (scale == 1.0f) return;
    sprite->setScale(scale);
    sprite->setPosition(sprite->getPosition() - Point(0.0f, static_cast<float>(height) * 72.0f * scale * 0.4f));
}

}  // namespace

KXBattleStoryGolemView* KXBattleStoryGolemView::create(KXBattleBuilding& golem) {
    auto* view = new KXBattleStoryGolemView(golem);
    view->autorelease();
    return view;
}

bool KXBattleStoryGolemView::setProperSprite() {
    const bool found = KXBattleBuildingView::setProperSprite();
    const int type = m_master->TypeId;
    // The first story golem is drawn at 1.2, those with higher type numbers at 1.5 and any below
    // it at its plain size.
    const float scale =
        type > KXBuildingType::kFirstStoryGolem ? 1.5f : (type == KXBuildingType::kFirstStoryGolem ? 1.2f : 1.0f);
    scaleBoss(m_sprite, scale, m_master->Height);
    return found;
}

KXBattleStoryDragonView* KXBattleStoryDragonView::create(KXBattleBuilding& dragon) {
    auto* view = new KXBattleStoryDragonView(dragon);
    view->autorelease();
    return view;
}

bool KXBattleStoryDragonView::setProperSprite() {
    // The base class may scale and lower the dragon first. At image grade 6 the scale of 2 then
    // replaces that scale, while the second shift adds to the first.
    const bool found = KXBattleBuildingView::setProperSprite();
    scaleBoss(m_sprite, m_master->ImageGrade == 6 ? 2.0f : 1.0f, m_master->Height);
    return found;
}

KXBattleGolemView* KXBattleGolemView::create(KXBattleBuilding& golem) {
    auto* view = new KXBattleGolemView(golem);
    view->autorelease();
    return view;
}

// Answers the last frame of an attack animation, or null if there is none. With prepare set,
// frames missing from the cache are loaded first; beginAttack passes false and makes do with what
// is cached.
engine::SpriteFrame* KXBattleGolemView::lastAttackFrame(int direction, bool prepare) const {
    char name[128];
    std::snprintf(name, sizeof name, "%s_%d_attack_%d", m_master->Type.c_str(), m_master->ImageGrade, direction);
    if (!isSafeName(name)) return nullptr;
    engine::AnimationCache* cache = engine::AnimationCache::getInstance();
    if (prepare && cache->animationByName(name) == nullptr) {
        KXUtil::loadTextureCache(m_master, false, true);
        KXUtil::createBuildingAnimation(KXBuildingType::kGolem, m_master->Grade, 1, 5);
    }
    const engine::Animation* animation = cache->animationByName(name);
    if (animation == nullptr || animation->getFrames().empty()) return nullptr;
    return animation->getFrames().back()->getSpriteFrame();
}

// Draws the golem by how far it has woken. A counter of 0 or of at least kAwakeTurns means it is
// up, and its picture is kept or, when hidden, emptied. In between, or while inactive, it rises
// with a sound and a fade.
bool KXBattleGolemView::setProperSprite() {
    m_sprite->setAnchorPoint(Point(0.5f, 0.0f));
    m_sprite->setPosition(Point::ZERO);
    const auto* golem = dynamic_cast<const KXBattleGolem*>(m_unit);
    const int counter = golem != nullptr ? golem->getAwakeCounter() : 0;
    const bool constructing = m_unit->hasState(KXBattleUnit::kStateInactive);
    const bool risen = counter == 0 || counter >= KXBattleGolem::kAwakeTurns;
    if (risen && !constructing) {
        if (m_unit->hasState(KXBattleUnit::kStateHidden)) {
            showPicture("None.png");
        } else {
            m_sprite->setOpacity(255);
        }
        return true;
    }
    if (engine::SpriteFrame* frame = lastAttackFrame(1, true)) m_sprite->setDisplayFrame(frame);
    // Read after the frame is set, because the bar is placed at 70 percent of the new picture's
    // height.
    const engine::Size size = m_sprite->getContentSize();
    m_bar->setPosition(Point(size.width * 0.5f, size.height * 0.7f));
    playSound("Golem_Show");
    animationShow(m_sprite, 5);
    return true;
}

void KXBattleGolemView::beginAttack() {
    const auto [direction, flip] = calcAnimationDirection();
    setFlipX(flip);
    // The golem holds the final attack frame as a still picture and plays no animation.
    if (engine::SpriteFrame* frame = lastAttackFrame(direction, false)) m_sprite->setDisplayFrame(frame);
    auto* target =
        m_unit->getTarget() != nullptr ? dynamic_cast<KXBattleUnitView*>(m_unit->getTarget()->getView()) : nullptr;
    // The effect flies to the position of the target's view, so without such a view it is left
    // out; the sound plays regardless.
    if (target != nullptr && isSafeName(m_master->EffectMotion)) {
        const KXVec2 aim = m_unit->getTargetPosition();
        Tovin::EffectManager::Instance()->effectWithDirection(m_master->EffectMotion, getFirePoint(Point(aim.x, aim.y)),
                                                              target->getPosition(), 1, attackDelay(), 0.0f, false);
    }
    playAttackSoundWithDelay();
}

KXBattleRaid_DragonView* KXBattleRaid_DragonView::create(KXBattleBuilding& dragon) {
    auto* view = new KXBattleRaid_DragonView(dragon);
    view->autorelease();
    return view;
}

KXBattleRaid_DragonView::KXBattleRaid_DragonView(KXBattleBuilding& dragon)
    : KXBattleBuildingView(dragon), m_art(KXGameParameter::sharedParameter()->getBuildingData(kArtType, 1)) {}

// Maps twelve directions to five pictures and a flip: 0 and 6 both use picture 3, mirrored for 0
// only. The double remainder wraps negative indices, so -1 becomes 11 and gives picture 2,
// mirrored.
std::pair<int, bool> KXBattleRaid_DragonView::animationForDirection(int directionIndex) {
    static constexpr int kNumbers[KXBattleRaid_Dragon::kDirections] = {3, 4, 4, 5, 4, 4, 3, 2, 2, 1, 2, 2};
    const int index = ((directionIndex % KXBattleRaid_Dragon::kDirections) + KXBattleRaid_Dragon::kDirections) %
                      KXBattleRaid_Dragon::kDirections;
    return {kNumbers[index], index < 3 || index > 8};
}

bool KXBattleRaid_DragonView::initView() {
    if (!KXMapObject::init(m_master->TypeId, m_master->Grade)) return false;
    setSize(m_master->Width, m_master->Height);
    // The pictures come from another building type's data, which may be missing; the dragon then
    // has no standing picture, but the view is still created.
    if (m_art != nullptr) {
        KXUtil::loadTextureCache(m_art, false, true);
        KXUtil::createBuildingAnimation(kArtType, 1, 1, 5);
    }
    if (m_unit->isAlive()) {
        setupBaseSprite();
        setupTopSprite();
        setProperSprite();
    }
    updateDepthOffset();
    updateDepth();
    return true;
}

bool KXBattleRaid_DragonView::setProperSprite() {
    if (m_art == nullptr) return false;
    char name[128];
    std::snprintf(name, sizeof name, "%s_%d_attack_%d_%d.png", m_art->Type.c_str(), m_art->ImageGrade, 1, 1);
    const bool found = showPicture(name);
    // Grades above 6 are drawn at 3 and the others at 2. The downward shift grows with the scale:
    // a height of 4 at 2 gives 230.4 units.
    const float scale = m_master->Grade > 6 ? 3.0f : 2.0f;
    m_sprite->setScale(scale);
    m_sprite->setPosition(m_sprite->getPosition() -
                          Point(0.0f, static_cast<float>(m_master->Height) * 72.0f * scale * 0.4f));
    return found;
}

void KXBattleRaid_DragonView::beginAttack() {
    const auto* dragon = dynamic_cast<const KXBattleRaid_Dragon*>(m_unit);
    if (dragon == nullptr || m_art == nullptr) return;
    // The simulation keeps the direction the dragon faces, so it is read from there and not worked
    // out from the target.
    const auto [number, flip] = animationForDirection(dragon->getDirectionIndex());
    setFlipX(flip);
    char name[128];
    std::snprintf(name, sizeof name, "%s_%d_attack_%d", m_art->Type.c_str(), m_art->ImageGrade, number);
    if (m_sprite->getActionByTag(kAttackTag) == nullptr && isSafeName(name)) {
        if (engine::Animate* attack = KXUtil::frameActionOnce(name)) m_sprite->runAction(tagged(attack, kAttackTag));
    }
    const bool lowGrade = m_master->Grade < 7;
    const KXVec2 aim = m_unit->getTargetPosition();
    const Point target(aim.x, aim.y);
    if (isSafeName(m_master->EffectMotion)) {
        const Point fire =
            KXBattleUnitView::getFirePoint(target, static_cast<float>(dragon->getMissileHeight(lowGrade)),
                                           static_cast<float>(dragon->getMissileOffset(lowGrade)));
        Tovin::EffectManager::Instance()->effectWithDirection(m_master->EffectMotion, fire, target, 1, attackDelay(),
                                                              0.0f, false);
    }
    playAttackSoundWithDelay();
    const KXVec2 explosion = dragon->getExplodePosition();
    // Kept from the moment of the shot, since the explosion is drawn later, when the simulation
    // may have moved on.
    m_explosion = Point(explosion.x, explosion.y);
    // One frame later than attackDelay: with 100 ms and frame 3 the sound comes at 0.3 s and the
    // explosion at 0.4 s.
    const float wait =
        static_cast<float>(m_master->AnimationInterval) * static_cast<float>(m_master->AttackSoundFrame + 1) / 1000.0f;
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(wait), engine::CallFunc::create([this] { beginExplosion(); })}));
}

void KXBattleRaid_DragonView::beginExplosion() {
    if (!isSafeName(m_master->EffectHit) || m_master->EffectHit == "None") return;
    Tovin::EffectManager::Instance()->effectWithPosition(m_master->EffectHit, m_explosion, 1, 0.0f, 0.0f);
}
