/*
 * Gives tests of hero screens a world of their own: master data written as JSON, a director with a
 * window and a scene, a panel stack, and the shared hero manager emptied. The constructor builds
 * this in a fixed order: data files and search paths, then the locale and layout loaders, then the
 * director, scene and panels. Tests add heroes and camps through the helpers, load layouts and
 * move time on by hand. Heroes, camps and the director are reached through process-wide
 * singletons, so the destructor takes out again what a test put in.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../core/CoreTestSupport.h"
#include "Hero/HeroDataManager.h"
#include "camp/KXHeroCamp.h"
#include "core/KXUserStatus.h"
#include "engine/base/Clock.h"
#include "engine/base/Ref.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/file/FileUtils.h"
#include "engine/node/Scene.h"
#include "shell/KXUILayer.h"
#include "shell/KXUILayerManager.h"
#include "shell/LayoutLoader.h"

namespace heroviewtest {

constexpr int kKnight = 1001;  // rarity 3, skill 501 (3 levels), hit points grow by 10 a level
constexpr int kHealer = 1002;  // rarity 5, no skill, heals
constexpr int kRookie = 1003;  // rarity 1, no skill, the same values at every level
constexpr int kMage = 1004;    // rarity 3, skill 502 of a single level
// Ties three tables together: the heroes' HeroCampId and the TypeId of the hero_camp and buildings
// rows all carry this number.
constexpr int kCampType = 10001;

// Small hero master data in a temporary directory in front of the packaged resources (layouts, images, texts),
// a 1280 x 720 scene on a manual clock with a panel stack on a layer of its own, and an empty hero manager.
class HeroViewTest : public ::testing::Test {
protected:
    HeroViewTest() {
        // The Knight's hit points go from 500 to 590 over levels 1 to 10, which is nine steps of
        // 10. The other Min and Max pairs have equal ends.
        m_env.write("hero.json", R"({"hero":[
            {"TypeId":1001,"Name":"Knight","RarityId":3,"GradeLimit":3,"GradeLimitUpSpeed":2,"GradeLimitMax":10,
             "HeroCampId":10001,"SkillId":501,"HpMin":500,"HpMax":590,"AttackValueMin":40,"AttackValueMax":40,
             "AttackInterval":1000,"MoveSpeedMin":10,"MoveSpeedMax":10,"AttackType":1,"IsGroundTarget":true,
             "AttackRange":3,"ScoutRange":6,"SkillWait":1500},
            {"TypeId":1002,"Name":"Healer","RarityId":5,"GradeLimit":3,"GradeLimitUpSpeed":2,"GradeLimitMax":10,
             "HeroCampId":10001,"SkillId":0,"HpMin":300,"HpMax":300,"AttackValueMin":-30,"AttackValueMax":-30,
             "AttackInterval":2000,"MoveType":2,"IsAirTarget":true,"IsGroundTarget":true},
            {"TypeId":1003,"Name":"Rookie","RarityId":1,"GradeLimit":5,"GradeLimitUpSpeed":2,"GradeLimitMax":10,
             "HeroCampId":10001,"SkillId":0,"HpMin":100,"HpMax":100,"AttackValueMin":10,"AttackValueMax":10},
            {"TypeId":1004,"Name":"Mage","RarityId":3,"GradeLimit":3,"GradeLimitUpSpeed":2,"GradeLimitMax":10,
             "HeroCampId":10001,"SkillId":502,"HpMin":200,"HpMax":200}]})");
        // Skill 502 has one level but different base and max values, 7 and 9, which covers the
        // case where there is no step to spread the growth over.
        m_env.write("hero_skill.json", R"({"hero_skill":[
            {"MagicTypeId":501,"MaxLevel":3,"GrowType":1,"EffectValue1Base":-20,"EffectValue1Max":-50,
             "TargetValue1":4},
            {"MagicTypeId":502,"MaxLevel":1,"GrowType":1,"EffectValue1Base":7,"EffectValue1Max":9}]})");
        m_env.write("hero_camp.json", R"({"hero_camp":[
            {"TypeId":10001,"Grade":1,"RecoverySpeed":100,"HpBonus":10,"AttackValueBonus":-5,"MoveSpeedBonus":2,
             "GradeLimitUpSpeed":1,"GradeLimit":2},
            {"TypeId":10001,"Grade":2,"RecoverySpeed":150,"HpBonus":30,"AttackValueBonus":-8,"MoveSpeedBonus":3,
             "GradeLimitUpSpeed":1,"GradeLimit":3},
            {"TypeId":10001,"Grade":3,"RecoverySpeed":200,"HpBonus":60,"AttackValueBonus":-12,"MoveSpeedBonus":4,
             "GradeLimitUpSpeed":1,"GradeLimit":3}]})");
        m_env.write("hero_experience.json", R"({"hero_experience":[
            {"TypeId1":0,"TypeId3":10},{"TypeId1":100,"TypeId3":100},{"TypeId1":0,"TypeId3":250},
            {"TypeId1":0,"TypeId3":450},{"TypeId1":0,"TypeId3":700},{"TypeId1":0,"TypeId3":0}]})");
        // Grade 4 has a building row while hero_camp stops at grade 3, and only grade 2 carries a
        // second cost.
        m_env.write("buildings.json", R"({"buildings":[
            {"TypeId":10001,"Grade":1,"Type":"HeroCamp","BuildingCost":0,"BuildingCostType":0},
            {"TypeId":10001,"Grade":2,"Type":"HeroCamp","BuildingCost":500,"BuildingCostType":2,
             "BuildingCost2":200,"BuildingCostType2":1},
            {"TypeId":10001,"Grade":3,"Type":"HeroCamp","BuildingCost":900,"BuildingCostType":2},
            {"TypeId":10001,"Grade":4,"Type":"HeroCamp","BuildingCost":1000,"BuildingCostType":2}]})");
        engine::FileUtils::getInstance()->setSearchPaths({m_env.dir().path(), EMBERFALL_RESOURCES_DIR});
        KXLocalizedString::onChangeLocale();
        Tovin::LayoutLoader::registerAllCustomClassLoaders();
        // An earlier test may have left a director behind. The new one gets its view before it
        // runs the scene.
        engine::Director::destroyInstance();
        engine::GLView* view = engine::GLView::create();
        view->setFrameSize(1280, 720);
        director()->setOpenGLView(view);
        m_scene = engine::Scene::create();
        director()->runWithScene(m_scene);
        m_host = KXUILayer::create(-100);
        m_scene->addChild(m_host);
        m_panels.setTarget(m_host);
        step(0.0f);
        heroes()->purgeData();
    }
    ~HeroViewTest() override {
        // The panels go first, while the director and the scene that holds their host layer still
        // exist.
        m_panels.clearUI(false);
        engine::Director::destroyInstance();
        heroes()->purgeData();
        // Each camp is unregistered before its release, because the shared status would otherwise
        // go on listing a camp that may be gone.
        for (KXHeroCamp* camp : m_camps) {
            KXUserStatus::sharedStatus()->unregisterHeroCamp(camp);
            camp->release();
        }
    }

    static Tovin::HeroDataManager* heroes() { return Tovin::HeroDataManager::Instance(); }
    static engine::Director* director() { return engine::Director::getInstance(); }
    static void step(float dt) { director()->step(dt); }
    // Whole seconds in frames of a tenth.
    static void run(float seconds) {
        // The small tolerance keeps rounding in the sum from adding a frame. A part of a tenth is
        // rounded up: run(0.25) makes three frames, 0.3 seconds.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.1f) step(0.1f);
    }

    template <typename View>
    static View* read(const char* layout) {
        // Gives null when the root node of the layout is not a View, so callers have to check the
        // result.
        return dynamic_cast<View*>(Tovin::LayoutLoader::createNodeByLayoutName(layout));
    }
    // A hero of the player's list.
    Tovin::HeroData* addHero(int typeId, int grade, int gradeLimit, int campGrade, const std::string& id) {
        return heroes()->addHero(typeId, grade, gradeLimit, campGrade, id);
    }
    // A hero camp of the player's camp holding the hero.
    KXHeroCamp* placeInCamp(const Tovin::HeroData& hero, const std::string& buildingId) {
        // The camp takes its grade from the hero, so the two agree. The reference from new is held
        // in m_camps until the destructor releases it.
        auto* camp = new KXHeroCamp(KXUserStatus::createTileData(1, 1, kCampType, hero.heroCampGrade, buildingId));
        camp->setHeroId(hero.id);
        KXUserStatus::sharedStatus()->registerObservedTile(camp);
        m_camps.push_back(camp);
        return camp;
    }

    // Members are built in this order and destroyed in reverse, so the manual clock is in place
    // before the constructor body creates the director, and the clock and the pool outlast the
    // panels.
    engine::ScopedManualClock m_clock;
    engine::AutoreleasePool m_pool;
    coretest::CoreEnvironment m_env;
    engine::Scene* m_scene = nullptr;
    KXUILayer* m_host = nullptr;
    KXUILayerManager m_panels;
    std::vector<KXHeroCamp*> m_camps;
};

}  // namespace heroviewtest
