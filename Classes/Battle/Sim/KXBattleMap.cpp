/*
 * Builds the battle field from the battle state and then takes in what the battle adds to it.
 * init() reads the defence deck, the buildings and the defending heroes in a fixed order. The add
 * methods for units take ownership first, then set the position and hand the raw pointer to the
 * unit manager, the event scheduler or both. Units stay in m_units until the map is destroyed,
 * while bullets live in two lists that clearAttackShot() swaps. Units reach the shared parts
 * through m_util, which has to be filled before the first one is created. Views and the drawn
 * field are optional, so the logic also runs without a screen.
 */
#include "Battle/Sim/KXBattleMap.h"

#include <algorithm>
#include <limits>

#include "Battle/Sim/KXBattleBuilding.h"
#include "Battle/Sim/KXBattleBullet.h"
#include "Battle/Sim/KXBattleCharacter.h"
#include "Battle/Sim/KXBattleClan.h"
#include "Battle/Sim/KXBattleEventScheduler.h"
#include "Battle/Sim/KXBattleHero.h"
#include "Battle/Sim/KXBattleMagic.h"
#include "Battle/Sim/KXBattleState.h"
#include "Battle/Sim/KXBattleTrap.h"
#include "Battle/Sim/KXBattleViewSwitch.h"
#include "core/KXBuildingType.h"
#include "core/KXCardListData.h"
#include "core/KXGameParameter.h"
#include "core/KXMagicCardData.h"
#include "core/KXTileGeometry.h"

namespace {

// Starting room for the vectors, not a limit: a larger battle makes them grow.
constexpr int kUnitReserve = 256;
constexpr int kBulletReserve = 128;
constexpr int kHideEffect = 7;
constexpr int kHideTarget = 2;
constexpr int kAutomaticTrigger = 1;
constexpr float kBuildingLift = 36.0f;
constexpr float kHeroCampOffset = 18.0f;

// Looks up the card record first and the magic record through it. The card pointer is written even
// when the lookup fails, so it may come back null; a non-null magic means that the card was found
// too.
const KXMagicCardData* magicOf(int cardTypeId, const KXCardListData** card = nullptr) {
    KXGameParameter* parameter = KXGameParameter::sharedParameter();
    const KXCardListData* record = parameter->getCardListData(cardTypeId);
    if (card != nullptr) {
        *card = record;
    }
    return record != nullptr ? parameter->getMagicCardData(record->MagicTypeId) : nullptr;
}

// A coordinate outside the 16-bit range stops at its end instead of wrapping to the other side of the map.
float truncate16(float value) {
    // The clamp has to come before the cast, because casting a float outside the 16-bit range is
    // undefined. The cast then drops the fraction toward zero: 123.7 becomes 123, -5.9 becomes -5
    // and 40000 becomes 32767.
    const float low = std::numeric_limits<int16_t>::min();
    const float high = std::numeric_limits<int16_t>::max();
    return static_cast<float>(static_cast<int16_t>(std::clamp(value, low, high)));
}

}  // namespace

// The scheduler receives this map while members declared after it, such as the path finder and the
// unit list, are not constructed yet, so its constructor may keep the pointers but must not call
// back into the map.
KXBattleMap::KXBattleMap(KXBattleState& state)
    : m_state(state), m_scheduler(std::make_unique<KXBattleEventScheduler>(this, &m_manager, &m_state)) {
    m_util = {&m_manager, m_scheduler.get(), this, &m_state};
    m_units.reserve(kUnitReserve);
    m_bullets[0].reserve(kBulletReserve);
    m_bullets[1].reserve(kBulletReserve);
}

// One call empties the current list and then flips the index, so two calls go through both lists,
// whichever is current. Units go after the bullets, while the manager and the scheduler still
// exist.
KXBattleMap::~KXBattleMap() {
    clearAttackShot(true);
    clearAttackShot(true);
    m_units.clear();
}

// The order matters: costs are cleared before walls write theirs, the hidden types are known
// before buildings are compared with them, and wall clusters are made once the walls have been
// placed.
bool KXBattleMap::init() {
    m_paths.clearCost();
    collectHiddenTypes();
    placeBuildings();
    m_manager.createWallCluster();
    placeDefendingHeroes();
    return true;
}

// Keeps the building types that the defence deck's hiding magics name, at most kMaxHiddenTypes of
// them. Two cards naming the same type take two places.
void KXBattleMap::collectHiddenTypes() {
    m_hiddenTypes.clear();
    for (const KXBattleState::CardData& entry : m_state.getDefenceDeck()) {
        const KXCardListData* card = nullptr;
        const KXMagicCardData* magic = magicOf(entry.typeId, &card);
        if (magic == nullptr || magic->EffectType != kHideEffect || magic->TargetType != kHideTarget) {
            continue;
        }
        if (static_cast<int>(m_hiddenTypes.size()) == kMaxHiddenTypes) {
            break;
        }
        // A TargetValue1 of 0 means that the magic names no type itself, and the card's own target
        // type is used.
        m_hiddenTypes.push_back(magic->TargetValue1 != 0 ? magic->TargetValue1 : card->TargetBuildingType);
    }
}

void KXBattleMap::placeBuildings() {
    for (const KXBattleState::BuildingData& record : m_state.getBuildings()) {
        KXBattleBuilding* building = KXBattleBuilding::create(record, m_util);
        if (building == nullptr) {
            continue;
        }
        // The result can be ignored here: the map owns the building even when its place is
        // refused, so the pointer stays good for the lines below.
        addStaticObject(building, record.x, record.y);
        building->updateParameter();
        if (std::find(m_hiddenTypes.begin(), m_hiddenTypes.end(), building->getUnitType()) != m_hiddenTypes.end()) {
            hideBuilding(building);
        }
    }
}

// A hero stands in front of its camp, half the camp's footprint below its anchor.
void KXBattleMap::placeDefendingHeroes() {
    // Heroes without hit points or without a master record are not placed. The offset grows with
    // the camp: a 3 by 3 camp adds (3 + 3) x 18 = 108 to y, and a camp with no record adds
    // nothing.
    KXGameParameter* parameter = KXGameParameter::sharedParameter();
    for (const KXBattleHeroManager::Data& hero : m_state.getHeroManager().getEnemyData()) {
        if (hero.hitPoint == 0 || hero.master == nullptr) {
            continue;
        }
        const KXGameParameter::BuildingData* camp = parameter->getBuildingData(hero.master->HeroCampId, hero.campLevel);
        const int side = camp != nullptr ? camp->Width + camp->Height : 0;
        const KXVec2 position =
            getPositionAt(hero.x, hero.y) + KXVec2(0.0f, static_cast<float>(side) * kHeroCampOffset);
        addHeroUnit(hero.typeId(), hero.level, hero.skillLevel, hero.campLevel, true, position);
    }
}

// Takes over a raw pointer, so each unit may be passed just once. Nothing leaves m_units before
// the destructor, which keeps pointers held elsewhere usable after a unit has died.
void KXBattleMap::own(KXBattleUnit* unit) {
    m_units.emplace_back(unit);
}

// The anchor is the footprint's highest tile and the rest extends toward lower coordinates. With
// the lowest valid tile at 3, a width of 3 fits at x = 5 (tiles 5, 4, 3) but not at x = 4, which
// would reach tile 2.
bool KXBattleMap::insideValidRange(const KXBattleBuilding& building, int x, int y) const {
    for (int i = 0; i < building.getFootprintWidth(); ++i) {
        for (int j = 0; j < building.getFootprintHeight(); ++j) {
            if (!isValidTileCoord(x - i, y - j)) {
                return false;
            }
        }
    }
    return true;
}

// Buildings under construction and decorations stand on the map but take no part: nothing targets them and
// they never act.
bool KXBattleMap::addStaticObject(KXBattleBuilding* building, int x, int y) {
    if (building == nullptr) {
        return false;
    }
    // Ownership comes before the range check, so a refused building is still freed with the map.
    own(building);
    if (!insideValidRange(*building, x, y)) {
        return false;
    }
    building->setPosition(getPositionAt(x, y) - KXVec2(0.0f, kBuildingLift));
    building->updatePosition();
    const KXGameParameter::BuildingData* master = building->getMaster();
    const bool decoration = master != nullptr && master->IsDecoration;
    const bool heroCamp = master != nullptr && KXGameParameter::isHeroCamp(*master);
    const bool inactive = building->hasState(KXBattleUnit::kStateInactive);
    // A destroyed or inactive building counts as placed, but returns before it is registered or
    // scheduled; a wall in that condition leaves no path cost either.
    if (!building->isAlive() || inactive) {
        return true;
    }
    if (!decoration && !heroCamp) {
        m_manager.addBuilding(building);
    }
    const bool wall = building->getUnitType() == KXBuildingType::kWall;
    if (!wall && !decoration) {
        // The trap bit is tested first, so a building that carries both bits is scheduled as a
        // trap. Of the rest, attacking buildings and the fortress get turns; others can be targets
        // but are not stepped.
        const unsigned kind = building->getKind();
        if ((kind & KXBattleUnit::kKindTrap) != 0) {
            if (auto* trap = dynamic_cast<KXBattleTrap*>(building)) {
                m_scheduler->addTrap(trap);
            }
        } else if ((kind & KXBattleUnit::kKindAttackingBuilding) != 0 ||
                   building->getUnitType() == KXBuildingType::kFortress) {
            m_scheduler->addBuilding(building);
        }
    }
    // The cost goes on the same tiles the range check covered, counting down from the anchor.
    if (wall) {
        for (int i = 0; i < building->getFootprintWidth(); ++i) {
            for (int j = 0; j < building->getFootprintHeight(); ++j) {
                m_paths.setCost(kWallCost, x - i, y - j);
            }
        }
    }
    return true;
}

// The position is set before the unit is registered, so the manager and the scheduler receive it
// already in place.
void KXBattleMap::addMovingObject(KXBattleMoveUnit* unit, const KXVec2& point) {
    if (unit == nullptr) {
        return;
    }
    own(unit);
    unit->setPosition(KXVec2(truncate16(point.x), truncate16(point.y)));
    unit->updatePosition();
    m_manager.addCharacterUnit(unit);
    m_scheduler->addCharacterUnit(unit);
}

// A null result does not always mean failure: a guild drop places its clan object and returns null
// as well.
KXBattleMoveUnit* KXBattleMap::addCharacterUnit(int type, int grade, bool defender, const KXVec2& position) {
    if (type == KXCharacterType::kGuildUnit) {
        addClanUnit(position);
        return nullptr;
    }
    KXBattleCharacter* character =
        KXBattleCharacter::create(static_cast<KXCharacterType::Type>(type), grade, defender, m_util);
    if (character == nullptr) {
        return nullptr;
    }
    // Numbers start at 0 and are used up only by characters that were really made; heroes and clan
    // objects take none.
    character->setGenerateIndex(m_deploymentCount++);
    addMovingObject(character, position);
    character->updateParameter();
    return character;
}

// The clan object goes to the scheduler alone and is not registered with the unit manager.
void KXBattleMap::addClanUnit(const KXVec2& position) {
    KXBattleClan* clan = KXBattleClan::create(m_util);
    if (clan == nullptr) {
        return;
    }
    own(clan);
    clan->setPosition(KXVec2(truncate16(position.x), truncate16(position.y)));
    clan->updatePosition();
    m_scheduler->setClanUnit(clan);
}

// An attacking hero whose unit cannot be made stops counting as an attacker still to come, so the battle can
// end before its last turn. A defender guards the area around the point it starts on.
KXBattleMoveUnit* KXBattleMap::addHeroUnit(int typeId, int level, int skillLevel, int campLevel, bool defender,
                                           const KXVec2& position) {
    KXBattleHero* hero = KXBattleHero::create(typeId, level, skillLevel, campLevel, defender, m_util);
    if (hero == nullptr) {
        if (!defender) {
            m_state.getHeroManager().markAttackerLost(typeId);
        }
        return nullptr;
    }
    addMovingObject(hero, position);
    // Uses the position as stored, after truncation, and not the point passed in.
    hero->setDefenseCenter(hero->getPosition());
    hero->updateParameter();
    return hero;
}

// A card whose records or module kinds are unknown places nothing and the battle goes on.
KXBattleMagic* KXBattleMap::addCardUnit(int typeId, int level, int x, int y) {
    KXBattleMagic* magic = KXBattleMagic::create(typeId, level, m_util);
    addHeroSkill(magic, getPositionAt(x, y));
    return magic;
}

// Takes a map point, while addCardUnit() converts from a tile. Unlike moving units, a magic keeps
// the fraction of its position.
void KXBattleMap::addHeroSkill(KXBattleMagic* magic, const KXVec2& position) {
    if (magic == nullptr) {
        return;
    }
    own(magic);
    magic->setPosition(position);
    magic->updatePosition();
    m_scheduler->addCardUnit(magic);
}

// From here on the bullet belongs to the current list, and clearAttackShot() deletes it.
void KXBattleMap::addAttackObject(KXBattleBullet* bullet) {
    if (bullet == nullptr) {
        return;
    }
    m_scheduler->addAttackObject(bullet);
    m_bullets[m_bulletIndex].push_back(bullet);
}

// Deletes the removable bullets, or every one when all is set, and moves the survivors to the
// other list, which then becomes current. The list left behind is empty, so live bullets are
// always in the current one.
void KXBattleMap::clearAttackShot(bool all) {
    std::vector<KXBattleBullet*>& current = m_bullets[m_bulletIndex];
    std::vector<KXBattleBullet*>& other = m_bullets[1 - m_bulletIndex];
    for (KXBattleBullet* bullet : current) {
        if (all || bullet->isRemovable()) {
            delete bullet;
        } else {
            other.push_back(bullet);
        }
    }
    current.clear();
    m_bulletIndex = 1 - m_bulletIndex;
}

// Without a factory there is no view, and the caller gets null.
KXBattleUnitViewProtocol* KXBattleMap::createBulletView(KXBattleBullet& bullet) {
    KXBattleViewFactoryProtocol* factory = KXBattleViewSwitch::getFactory();
    return factory != nullptr ? factory->createBulletView(bullet) : nullptr;
}

KXBattleUnitViewProtocol* KXBattleMap::createUnitView(KXBattleUnit& unit) {
    KXBattleViewFactoryProtocol* factory = KXBattleViewSwitch::getFactory();
    return factory != nullptr ? factory->createUnitView(unit) : nullptr;
}

KXVec2 KXBattleMap::getPositionAt(int x, int y) const {
    const KXTileGeometry::Point point = KXTileGeometry::positionAt(x, y);
    return {point.x, point.y};
}

KXVec2 KXBattleMap::convertToTileCoordinate(const KXVec2& point) const {
    const KXTileGeometry::Point tile = KXTileGeometry::tileAt(point.x, point.y);
    return {tile.x, tile.y};
}

bool KXBattleMap::isValidTileCoord(int x, int y) const {
    return x >= kValidLowest && x <= kValidHighest && y >= kValidLowest && y <= kValidHighest;
}

// Adds to cast without clearing it. Defence cards are entered before attack cards, and both are
// entered whether or not their deck is listed.
void KXBattleMap::invokeAutomaticMagicCard(std::vector<int>& cast, bool listDefence, bool listAttack) {
    for (const KXBattleState::CardData& card : m_state.getDefenceDeck()) {
        const KXMagicCardData* magic = magicOf(card.typeId);
        if (magic == nullptr || magic->Triger != kAutomaticTrigger) {
            continue;
        }
        if (listDefence) {
            cast.push_back(card.typeId);
        }
        m_state.addCardInput(card.typeId, card.level, 0, 0, 0);
    }
    const std::vector<KXBattleState::CardData>& attack = m_state.getAttackDeck();
    for (size_t i = 0; i < attack.size(); ++i) {
        const KXMagicCardData* magic = magicOf(attack[i].typeId);
        if (magic == nullptr || magic->Triger != kAutomaticTrigger) {
            continue;
        }
        m_state.addCardInput(attack[i].typeId, attack[i].level, 0, 0, 0);
        if (listAttack) {
            cast.push_back(attack[i].typeId);
        }
        // Comes last, after the entry has been read, and needs the card's index in the deck, hence
        // the counted loop.
        m_state.useAttackerCard(static_cast<int>(i));
    }
}

// A building is listed once however often it is hidden, but the drawn field is told each time. A
// drawing set after init() gets no call for buildings hidden during placement and has to read
// getHiddenBuildings().
void KXBattleMap::hideBuilding(KXBattleBuilding* building) {
    if (building != nullptr &&
        std::find(m_hiddenBuildings.begin(), m_hiddenBuildings.end(), building) == m_hiddenBuildings.end()) {
        m_hiddenBuildings.push_back(building);
    }
    if (m_drawing != nullptr && building != nullptr) {
        m_drawing->drawBuildingHidden(building, true);
    }
}

void KXBattleMap::showBuilding(KXBattleBuilding* building) {
    m_hiddenBuildings.erase(std::remove(m_hiddenBuildings.begin(), m_hiddenBuildings.end(), building),
                            m_hiddenBuildings.end());
    if (m_drawing != nullptr && building != nullptr) {
        m_drawing->drawBuildingHidden(building, false);
    }
}

// Creates nothing itself: it passes the point, cut to whole pixels, to the receiver, and without a
// receiver the drop is ignored.
void KXBattleMap::generateCharacterUnit(float x, float y) {
    if (m_receiver != nullptr) {
        m_receiver->onBattleMapTouchEnd(static_cast<int>(x), static_cast<int>(y));
    }
}
