/*
 * Gives battle tests an isolated world: helpers that read fixture files by name, a test fixture
 * that swaps shared state in and out, and two doubles that record what they are told. BattleTest
 * puts its own master directory at the front of the search paths and creates the state last, and
 * its teardown goes back in the opposite order. NotificationCounter and TestHero write calls down
 * in public fields, which a test reads afterwards.
 */
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Battle/Sim/KXBattleHero.h"
#include "Battle/Sim/KXBattleState.h"
#include "core/KXGameParameter.h"
#include "core/KXUserStatus.h"
#include "engine/base/Ref.h"
#include "engine/file/FileUtils.h"
#include "engine/notify/NotificationCenter.h"
#include "support/TempDir.h"

namespace battletest {

inline std::string fixturePath(const std::string& name) {
    return std::string(EMBERFALL_FIXTURES_DIR) + "/battle/" + name;
}

// A file that can't be opened gives an empty string, not an error, so a misspelt name shows up
// later as an empty answer.
inline std::string fixture(const std::string& name) {
    std::ifstream file(fixturePath(name), std::ios::binary);
    std::ostringstream data;
    data << file.rdbuf();
    return data.str();
}

// Counts the posts of one notification.
class NotificationCounter : public engine::Ref {
public:
    explicit NotificationCounter(const std::string& name) : m_name(name) {
        engine::NotificationCenter::getInstance()->addObserver(
            this, static_cast<engine::SEL_CallFuncO>(&NotificationCounter::onPost), name);
    }
    ~NotificationCounter() override {
        // The null check covers a counter that outlives the center.
        if (auto* center = engine::NotificationCenter::existingInstance()) center->removeObserver(this, m_name);
    }
    void onPost(engine::Ref*) { ++count; }
    int count = 0;

private:
    std::string m_name;
};

// The battle's own small master data in front of everything else, fresh player state and notifications.
class BattleTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset();
        engine::FileUtils* files = engine::FileUtils::getInstance();
        m_savedPaths = files->getSearchPaths();
        std::vector<std::string> paths = {fixturePath("master")};
        // The saved paths stay behind the master directory, so a file it lacks is still found in
        // the usual places.
        paths.insert(paths.end(), m_savedPaths.begin(), m_savedPaths.end());
        files->setSearchPaths(paths);
        files->setWritablePath(m_dir.path());
        state = new KXBattleState();
    }
    void TearDown() override {
        state->release();
        engine::FileUtils::getInstance()->setSearchPaths(m_savedPaths);
        reset();
    }
    static void reset() {
        KXGameParameter::destroy();
        KXUserStatus::purgeSharedStatus();
    }

    // A state loaded from an answer text; the test owns nothing more than the fixture's state.
    void load(const std::string& body) { state->loadDataFromJson(body); }

    engine::AutoreleasePool m_pool;
    KXBattleState* state = nullptr;

private:
    testsupport::TempDir m_dir;
    std::vector<std::string> m_savedPaths;
};

// A hero on the field as the heroes manager sees it, recording what it is told. It stands outside any battle.
class TestHero : public KXBattleHero {
public:
    // The base is built before m_typeId, so the master comes from the constructor argument through
    // a static method.
    explicit TestHero(int typeId)
        : KXBattleHero(masterFor(typeId), 1, 1, 1, FilterInfo{kKindHero, 0, 0}, BattleUtil{}), m_typeId(typeId) {}
    int getUnitType() const override { return m_typeId; }
    bool isAlive() const override { return alive; }
    void prepareSkill() override { ++skills; }
    void setHeroIndex(int value) override { index = value; }
    void setHitPoint(int value) override { hitPoint = value; }
    // Setters keep the last value while adders sum, so +0.5 followed by -0.5 reads 0 again.
    void addCurrentAttackValue(float value) override { attack += value; }
    void addCurrentAttackRange(float value) override { range += value; }
    void addMaxHitPoint(float value) override { maxHitPoint += value; }
    void addMoveSpeed(float value) override { speed += value; }
    void addAttackFrequency(float value) override { frequency += value; }

    bool alive = true;
    int skills = 0;
    // Starts at -1 so that a test can tell an index of 0 from no call.
    int index = -1;
    int hitPoint = -1;
    float attack = 0, range = 0, maxHitPoint = 0, speed = 0, frequency = 0;

private:
    static const KXHeroData& masterFor(int typeId) {
        // Map nodes stay where they are when others are added, so a returned reference stays valid
        // for the whole run.
        static std::map<int, KXHeroData> masters;
        masters[typeId].TypeId = typeId;
        return masters[typeId];
    }
    int m_typeId;
};

}  // namespace battletest
