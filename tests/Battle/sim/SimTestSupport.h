/*
 * Provides a battle that runs without a screen, for tests of the simulation. SimBattle ties state,
 * unit manager, field and scheduler together through the pointers in BattleUtil, and a test fills
 * it with loadCamp() or with addBuilding(), addWall() and addUnit(). TestField takes the place of
 * the battle field: it notes what the simulation asks for and owns the units and bullets made on
 * the way. TestUnit, TestBuilding and RecordingView count calls and expose plain fields for a test
 * to set or read.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "Battle/Sim/KXBattleBuilding.h"
#include "Battle/Sim/KXBattleBullet.h"
#include "Battle/Sim/KXBattleEventScheduler.h"
#include "Battle/Sim/KXBattleFieldProtocol.h"
#include "Battle/Sim/KXBattleMagic.h"
#include "Battle/Sim/KXBattleMoveUnit.h"
#include "Battle/Sim/KXBattleState.h"
#include "Battle/Sim/KXBattleUnitManager.h"
#include "Battle/Sim/KXBattleUnitViewProtocol.h"
#include "Battle/Sim/KXPathFinder.h"
#include "core/KXGameParameter.h"
#include "core/KXUserStatus.h"
#include "engine/file/FileUtils.h"
#include "support/MasterDataScope.h"

namespace simtest {

// The battle's small master data in front of the packaged resources.
class MasterDataScope : public testsupport::MasterDataScope {
public:
    MasterDataScope() : testsupport::MasterDataScope({"battle/master"}) {}
};

// A view that remembers what the simulation asked of it.
class RecordingView : public KXBattleNullUnitView {
public:
    bool isRunningAnimation() const override { return running; }
    void updateDirection() override { ++directionUpdates; }
    void beginDamageEffect(int damage, unsigned, bool) override { damageEffects.push_back(damage); }
    void setHitFlag(bool hit) override { hitFlag = hit; }

    bool running = false;
    int directionUpdates = 0;
    // Starts as true so that a call with false leaves a visible change.
    bool hitFlag = true;
    std::vector<int> damageEffects;
};

// A moving unit whose behaviour the test sets: it counts its turns and takes damage off its hit points.
class TestUnit : public KXBattleMoveUnit {
public:
    // The position is set before init() runs. As init() is called from this constructor, virtual
    // calls inside it reach the overrides below.
    TestUnit(unsigned kind, const BattleUtil& util, const KXVec2& position, int type = 1)
        : KXBattleMoveUnit({kind, 0, 0}, util), m_type(type) {
        m_position = position;
        init();
    }

    void onAdvanceTurn() override {
        // Counted before the callback, so onTurn sees 1 on the first turn. The callback may be
        // left unset; calling an empty std::function would throw.
        ++advances;
        if (onTurn) {
            onTurn(*this);
        }
    }
    void onAttack() override {}
    // Nothing is clamped: 130 damage on 100 hit points leaves -30 and still returns 130, and a
    // negative damage heals without a ceiling.
    int onDamage(int damage, unsigned, int) override {
        damageTaken += damage;
        hitPoints -= damage;
        return damage;
    }
    void onDestroy() override {}
    bool isAlive() const override { return hitPoints > 0; }
    int getUnitType() const override { return m_type; }
    // Only records the push; the unit itself does not move.
    void knockbackEffect(const KXVec2& velocity, int turns) override {
        knockback = velocity;
        knockbackTurns = turns;
    }
    KXBattleUnitViewProtocol* createView() override { return new KXBattleNullUnitView(); }
    int getBaseAttackValue() const override { return 0; }
    int getBaseAttackRange() const override { return 0; }
    int getBaseAttackRadius() const override { return 0; }
    int getBaseMaxHP() const override { return 0; }
    int getBaseMoveSpeed() const override { return 0; }
    int getBaseAttackInterval() const override { return 0; }

    int hitPoints = 100;
    int advances = 0;
    int damageTaken = 0;
    KXVec2 knockback;
    int knockbackTurns = 0;
    std::function<void(TestUnit&)> onTurn;

private:
    int m_type;
};

// A building standing on its record's footprint; its centre is its anchor tile's position.
class TestBuilding : public KXBattleBuilding {
public:
    TestBuilding(const KXBattleState::BuildingData& record, unsigned kind, const BattleUtil& util)
        : KXBattleBuilding(record, {kind, 0, 0}, util) {
        // Worked out from the record passed to the base class, so the base must be constructed
        // first; init() then finds the position in place.
        m_position = getTilePositionWithTileOffset(0, 0);
        init();
    }

    void onAdvanceTurn() override { ++advances; }
    void onAttack() override {}
    // Damage is only summed up. The building stands until the test sets alive to false, however
    // much it takes.
    int onDamage(int damage, unsigned, int) override {
        damageTaken += damage;
        return damage;
    }
    void onDestroy() override {}
    bool isAlive() const override { return alive; }
    // Runs the base class's handling first and then mirrors the flag in the kStateHidden bit.
    void hideEffect(bool on) override {
        KXBattleBuilding::hideEffect(on);
        on ? setState(kStateHidden) : clearState(kStateHidden);
    }
    KXBattleUnitViewProtocol* createView() override { return new KXBattleNullUnitView(); }

    bool alive = true;
    int advances = 0;
    int damageTaken = 0;
};

// A battle field of square tiles of 100 pixels that owns what it makes.
class TestField : public KXBattleFieldProtocol {
public:
    static constexpr float kTile = 100.0f;

    KXBattleMagic* addCardUnit(int typeId, int, int, int) override {
        // The type is noted even though no card unit is made, so a test can check the request.
        cards.push_back(typeId);
        return nullptr;
    }
    // The magic is handed over to the field, which has no use for it and must free it.
    void addHeroSkill(KXBattleMagic* magic, const KXVec2&) override { delete magic; }
    KXBattleMoveUnit* addCharacterUnit(int type, int, bool, const KXVec2& position) override {
        // Recorded before the makeUnits check, so a drop that yields no unit is still noted.
        drops.push_back(type);
        if (!makeUnits) {
            return nullptr;
        }
        // The vector owns the unit while manager and scheduler get plain pointers, so both must be
        // set in util before a unit can be made here.
        units.push_back(std::make_unique<TestUnit>(KXBattleUnit::kKindAttacker, util, position, type));
        util.manager->addCharacterUnit(units.back().get());
        util.scheduler->addCharacterUnit(units.back().get());
        return units.back().get();
    }
    KXBattleMoveUnit* addHeroUnit(int typeId, int, int, int, bool, const KXVec2&) override {
        drops.push_back(typeId);
        return nullptr;
    }
    void addAttackObject(KXBattleBullet* bullet) override {
        // Ownership is taken first. A field without a scheduler just keeps the bullet.
        bullets.emplace_back(bullet);
        if (util.scheduler != nullptr) {
            util.scheduler->addAttackObject(bullet);
        }
    }
    // With all set every bullet is freed, otherwise only the removable ones. Of three bullets with
    // a removable second, the first and third stay in their order. The others are destroyed when
    // the old vector is replaced, so pointers to them must not be used afterwards.
    void clearAttackShot(bool all) override {
        ++clearCalls;
        std::vector<std::unique_ptr<KXBattleBullet>> kept;
        for (auto& bullet : bullets) {
            if (!all && !bullet->isRemovable()) {
                kept.push_back(std::move(bullet));
            }
        }
        bullets = std::move(kept);
    }
    // The same view is handed out for each bullet until the test sets another one.
    KXBattleUnitViewProtocol* createBulletView(KXBattleBullet&) override { return nextBulletView; }
    KXBattleUnitViewProtocol* createUnitView(KXBattleUnit&) override { return nullptr; }
    KXVec2 getPositionAt(int x, int y) const override { return {x * kTile, y * kTile}; }
    // Undoes getPositionAt() without rounding: tile 20 lies at 2000, and 2050 converts to 20.5.
    KXVec2 convertToTileCoordinate(const KXVec2& point) const override { return {point.x / kTile, point.y / kTile}; }
    // Must agree with the 2 to 47 given to the path finder below.
    bool isValidTileCoord(int x, int y) const override { return x >= 2 && x <= 47 && y >= 2 && y <= 47; }
    KXPathFinder& getPathFinder() override { return paths; }

    KXBattleUnit::BattleUtil util;
    KXPathFinder paths{2, 47};
    bool makeUnits = true;
    std::vector<int> cards;
    std::vector<int> drops;
    int clearCalls = 0;
    std::vector<std::unique_ptr<TestUnit>> units;
    std::vector<std::unique_ptr<KXBattleBullet>> bullets;
    KXBattleUnitViewProtocol* nextBulletView = nullptr;
};

// One battle's context without a screen: the state, the field, the unit manager and the scheduler, and the
// buildings and units the test places.
class SimBattle {
public:
    // Util points back into this object, and so does the scheduler, which is why copying is
    // deleted.
    SimBattle() : m_scheduler(&field, &manager, &state) { field.util = {&manager, &m_scheduler, &field, &state}; }
    SimBattle(const SimBattle&) = delete;
    SimBattle& operator=(const SimBattle&) = delete;

    static constexpr const char* kOneBuilding = R"([{"typeId": 5, "grade": 1, "x": 20, "y": 20}])";

    // Loads the battle record: a camp of the given buildings ("typeId", "grade", "x", "y" entries) and an army of
    // unit type 1 that has `army` units to drop; `userMembers` adds members to the attacker's object.
    void loadCamp(int army, const std::string& buildings = kOneBuilding, const std::string& userMembers = "") {
        // userMembers is pasted directly after the units array, so it must begin with a comma
        // unless it is empty. An army of 0 gives an empty array.
        const std::string units = army > 0 ? R"([{"type_id": 1, "count": )" + std::to_string(army) + "}]" : "[]";
        state.loadDataFromJson(R"({"rival": {"buildings": )" + buildings +
                               R"(}, "user": {"lab": {"1": {"grade": 1}}, "units": )" + units + userMembers + "}}");
        EXPECT_EQ(KXBattleState::kLoaded, state.getLoadCode());
    }

    KXBattleEventScheduler& scheduler() { return m_scheduler; }
    const KXBattleUnit::BattleUtil& util() const { return field.util; }

    // A building of w x h tiles whose anchor (largest corner) is (x, y), indexed by the manager.
    TestBuilding& addBuilding(int x, int y, int size = 1, unsigned kind = KXBattleUnit::kKindBuilding | 0x40,
                              int typeId = 5) {
        // The size serves as both width and height. Master and record are allocated on the heap,
        // so their addresses hold when the vectors grow, and so do the references returned to the
        // test.
        auto master = std::make_unique<KXGameParameter::BuildingData>();
        master->Width = static_cast<int16_t>(size);
        master->Height = static_cast<int16_t>(size);
        master->TypeId = typeId;
        auto record = std::make_unique<KXBattleState::BuildingData>();
        record->x = static_cast<int16_t>(x);
        record->y = static_cast<int16_t>(y);
        record->master = master.get();
        auto building = std::make_unique<TestBuilding>(*record, kind, util());
        manager.addBuilding(building.get());
        m_masters.push_back(std::move(master));
        m_records.push_back(std::move(record));
        m_buildings.push_back(std::move(building));
        return *m_buildings.back();
    }
    TestBuilding& addWall(int x, int y) { return addBuilding(x, y, 1, KXBattleUnit::kKindWall | 0x40, 11); }

    TestUnit& addUnit(const KXVec2& position, unsigned kind = KXBattleUnit::kKindAttacker | 0x40, int type = 1) {
        // Registers the unit with the manager only, whereas TestField::addCharacterUnit() also
        // hands its units to the scheduler.
        m_units.push_back(std::make_unique<TestUnit>(kind, util(), position, type));
        manager.addCharacterUnit(m_units.back().get());
        return *m_units.back();
    }

private:
    // Declared first, so the master data is in place before the state is built and outlives
    // everything else in the battle.
    MasterDataScope m_masterData;

public:
    KXBattleState state;
    KXBattleUnitManager manager;
    TestField field;

private:
    KXBattleEventScheduler m_scheduler;
    // The order matters on destruction: members go in reverse, so buildings are destroyed before
    // the records they were built on, and records before the masters they point to.
    std::vector<std::unique_ptr<KXGameParameter::BuildingData>> m_masters;
    std::vector<std::unique_ptr<KXBattleState::BuildingData>> m_records;
    std::vector<std::unique_ptr<TestBuilding>> m_buildings;
    std::vector<std::unique_ptr<TestUnit>> m_units;
};

}  // namespace simtest
