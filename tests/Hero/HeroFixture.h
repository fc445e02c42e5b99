/*
 * Gives hero tests a small, known world: JSON master tables in a temporary environment, a manual
 * clock, a server time that differs from device time, and an emptied shared hero manager. The
 * constructor builds that state and the destructor undoes it in the singletons, which outlive each
 * test. Tests derive from the fixture, create heroes through the manager, and call the camp helper
 * when a hero must stand on the map. Expected values in the tests are worked out from the numbers
 * in these tables.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../core/CoreTestSupport.h"
#include "Hero/HeroDataManager.h"
#include "camp/KXHeroCamp.h"
#include "core/KXTimeStamp.h"
#include "core/KXUserStatus.h"
#include "engine/base/Clock.h"
#include "engine/base/Ref.h"

namespace herotest {

constexpr int kKnight = 1001;  // rarity 3, skill 501 (3 levels), camp 10001
constexpr int kHealer = 1002;  // rarity 5, no skill, heals, camp limit speed 0
constexpr int kRookie = 1003;  // rarity 1, whose experience column ends after level 2
constexpr int kCampType = 10001;
// Being nonzero, this makes a test fail if code compares a server timestamp with the uncorrected
// device clock.
constexpr int kServerBehind = 1000;  // the server's clock runs this many seconds behind the device's

// A first install in a temporary directory with small hero master data, a server clock correction and an empty
// hero manager, under a manual clock.
class HeroTest : public ::testing::Test {
protected:
    HeroTest() {
        m_env.write("hero.json", R"({"hero":[
            {"TypeId":1001,"Name":"Knight","RarityId":3,"GradeLimit":3,"GradeLimitUpSpeed":2,"GradeLimitMax":10,
             "HeroCampId":10001,"SkillId":501,"HpMin":500,"HpMax":500,"AttackValueMin":40,"AttackValueMax":40,
             "AttackInterval":1000,"MoveSpeedMin":10,"MoveSpeedMax":10,"AttackType":1,"IsGroundTarget":true},
            {"TypeId":1002,"Name":"Healer","RarityId":5,"GradeLimit":3,"GradeLimitUpSpeed":0,"GradeLimitMax":10,
             "HeroCampId":10001,"SkillId":0,"HpMin":300,"HpMax":300,"AttackValueMin":-30,"AttackValueMax":-30,
             "AttackInterval":0,"MoveType":2,"IsAirTarget":true,"IsGroundTarget":true},
            {"TypeId":1003,"Name":"Rookie","RarityId":1,"GradeLimit":1,"GradeLimitUpSpeed":4,"GradeLimitMax":10,
             "HeroCampId":10001,"SkillId":0,"HpMin":100,"HpMax":100}]})");
        m_env.write("hero_skill.json", R"({"hero_skill":[{"MagicTypeId":501,"MaxLevel":3}]})");
        // The two grades differ in their bonuses, so a result shows which grade was read: a
        // knight's attack of 40 becomes 35 at grade 1 and 45 at grade 2.
        m_env.write("hero_camp.json", R"({"hero_camp":[
            {"TypeId":10001,"Grade":1,"RecoverySpeed":100,"HpBonus":0,"AttackValueBonus":-5,"MoveSpeedBonus":2,
             "GradeLimitUpSpeed":1,"GradeLimit":2},
            {"TypeId":10001,"Grade":2,"RecoverySpeed":100,"HpBonus":50,"AttackValueBonus":5,"MoveSpeedBonus":2,
             "GradeLimitUpSpeed":1,"GradeLimit":3}]})");
        m_env.write("hero_experience.json", R"({"hero_experience":[
            {"TypeId1":0,"TypeId3":10},{"TypeId1":100,"TypeId3":100},{"TypeId1":0,"TypeId3":250},
            {"TypeId1":0,"TypeId3":450},{"TypeId1":0,"TypeId3":700}]})");
        m_env.write("buildings.json", R"({"buildings":[{"TypeId":10001,"Grade":1,"Type":"HeroCamp"},
            {"TypeId":10001,"Grade":2,"Type":"HeroCamp"}]})");
        // The argument is the server's current time, not an offset. The destructor passes the
        // device time to bring the difference back to zero.
        KXTimeStamp::setCorrectTime(static_cast<int>(deviceNow() - kServerBehind));
        heroes()->purgeData();
        heroes()->setStale(false);
    }
    ~HeroTest() override {
        // Heroes are purged before the camps they may be bound to are unregistered and released.
        heroes()->purgeData();
        heroes()->setFirstHeroRareGachaInfo(false, 0, 0, 0);
        for (KXHeroCamp* camp : m_camps) {
            KXUserStatus::sharedStatus()->unregisterHeroCamp(camp);
            camp->release();
        }
        KXTimeStamp::setCorrectTime(static_cast<int>(deviceNow()));
    }

    static Tovin::HeroDataManager* heroes() { return Tovin::HeroDataManager::Instance(); }
    int64_t deviceNow() const { return m_clock.nowMicros() / 1000000; }
    // Follows the manual clock, so a deadline computed before an advance must be stored if the
    // test compares against it later.
    int32_t serverNow() const { return static_cast<int32_t>(deviceNow() - kServerBehind); }

    // A hero camp of the player's camp, placed on the camp map.
    KXHeroCamp* addCamp(const std::string& buildingId) {
        // The fixture keeps the reference from new and gives it up in the destructor, so callers
        // must not release the camp.
        auto* camp = new KXHeroCamp(KXUserStatus::createTileData(1, 1, kCampType, 1, buildingId));
        KXUserStatus::sharedStatus()->registerObservedTile(camp);
        m_camps.push_back(camp);
        return camp;
    }

    engine::ScopedManualClock m_clock;
    engine::AutoreleasePool m_pool;
    coretest::CoreEnvironment m_env;
    std::vector<KXHeroCamp*> m_camps;
};

}  // namespace herotest
