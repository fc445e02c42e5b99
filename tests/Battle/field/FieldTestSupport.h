#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Battle/Sim/KXBattleBuilding.h"
#include "Battle/Sim/KXBattleCharacter.h"
#include "Battle/Sim/KXBattleEventScheduler.h"
#include "Battle/Sim/KXBattleMap.h"
#include "Battle/Sim/KXBattleState.h"
#include "core/KXGameParameter.h"
#include "core/KXUserStatus.h"
#include "engine/file/FileUtils.h"
#include "support/MasterDataScope.h"

namespace fieldtest {

// The packaged master data, with the field's own cards in front (and a fixture folder of a test's own before
// them).
class MasterScope : public testsupport::MasterDataScope {
public:
    explicit MasterScope(const std::string& fixtures = "") : testsupport::MasterDataScope(folders(fixtures)) {}

private:
    static std::vector<std::string> folders(const std::string& fixtures) {
        if (fixtures.empty()) return {"battle/field"};
        return {fixtures, "battle/field"};
    }
};

// One "typeId", "grade", "x", "y" entry with extra members.
inline std::string building(int typeId, int x, int y, const std::string& extra = "") {
    return R"({"typeId": )" + std::to_string(typeId) + R"(, "grade": 1, "x": )" + std::to_string(x) + R"(, "y": )" +
           std::to_string(y) + extra + "}";
}

inline std::string wall(int x, int y) {
    return R"({"grade": 1, "x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) + "}";
}

inline std::string list(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) {
        text += (text.empty() ? "" : ", ") + item;
    }
    return "[" + text + "]";
}

// An answer with the given camp members ("buildings": [...], ...) and an army of Footmen and Sappers.
inline std::string answer(const std::string& rivalMembers, const std::string& userMembers = "") {
    return R"({"id": "field", "rival": {"name": "Camp", )" + rivalMembers +
           R"(}, "user": {"maxCoin": 100000, "maxPan": 100000, "maxElixir": 100000, )"
           R"("lab": {"1": {"grade": 1}, "5": {"grade": 1}, "10": {"grade": 1}}, )"
           R"("units": [{"type_id": 1, "count": 20}, {"type_id": 10, "count": 20}])" +
           userMembers + "}}";
}

// A battle state loaded from an answer and the field built on it.
class Field {
public:
    explicit Field(const std::string& text, const std::string& fixtures = "") : m_master(fixtures) {
        m_state->loadDataFromJson(text);
        EXPECT_EQ(KXBattleState::kLoaded, m_state->getLoadCode());
        m_map = std::make_unique<KXBattleMap>(*m_state);
    }
    ~Field() {
        m_map.reset();
        m_state->release();
    }
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    KXBattleMap& map() { return *m_map; }
    KXBattleState& state() { return *m_state; }
    KXBattleUnitManager& manager() { return m_map->getUnitManager(); }
    void init() { ASSERT_TRUE(m_map->init()); }
    void start() { m_state->startBattle(); }
    void advance(int turns) {
        for (int i = 0; i < turns && m_state->getPhase() != KXBattleState::kPhaseFinished; ++i) {
            m_map->getScheduler().advanceTurn();
            m_map->clearAttackShot(false);
        }
    }
    // The unit the field made for the building record at that anchor.
    KXBattleBuilding* buildingAt(int x, int y) const {
        for (const auto& unit : m_map->getUnits()) {
            auto* building = dynamic_cast<KXBattleBuilding*>(unit.get());
            if (building != nullptr && building->getAnchorTile() == KXiVec2(x, y)) {
                return building;
            }
        }
        return nullptr;
    }
    KXBattleCharacter* drop(int type, int tileX, int tileY, bool defender = false) {
        return static_cast<KXBattleCharacter*>(
            m_map->addCharacterUnit(type, 1, defender, m_map->getPositionAt(tileX, tileY)));
    }

private:
    MasterScope m_master;
    KXBattleState* m_state = new KXBattleState();
    std::unique_ptr<KXBattleMap> m_map;
};

}  // namespace fieldtest
