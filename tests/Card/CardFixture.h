/*
 * Turns short row lists into the JSON master data that card tests run on. The rows become text,
 * m_env writes the text to its files, and KXGameParameter is then destroyed so that the new files
 * are read. A test therefore calls useCards before it builds cards, and useCastleLevel after any
 * call that destroys the shared object it works on.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/CoreTestSupport.h"
#include "Card/CardManager.h"
#include "core/KXGameParameter.h"
#include "engine/base/Clock.h"
#include "engine/base/Ref.h"

namespace cardtest {

// One row of "cards.json"; MagicTypeId 0 leaves the card without an effect record.
struct CardRow {
    // Rows are filled by position and the first two fields have no default: {1, 1, 100, 1, 1, 3}
    // means type 1, role 1, xpLvUpType 100 and rarity 3. Moving a field silently changes the
    // meaning of such rows.
    int typeId;
    int role;
    int xpLvUpType = 1;
    int wheatCost = 1;
    int cost = 1;
    int rarity = 1;
    int magicTypeId = 0;
    int targetCharacter = 1;
    int targetBuilding = 1;
};

// One row of "magic.json".
struct MagicRow {
    int magicTypeId;
    int growType;
    int effectBase;
    int effectMax;
    int durationBase;
    int durationMax;
    int targetType = 1;
    int targetValue1 = 0;
    int targetValue2 = 0;
};

inline std::string cardsJson(const std::vector<CardRow>& rows) {
    std::string text = R"({"cards":[)";
    for (const CardRow& row : rows) {
        // A finished row ends in '}', while the opening text ends in '[', so the comma goes
        // between rows and an empty list still gives valid JSON.
        if (text.back() == '}') text += ',';
        text += "{\"TypeId\":" + std::to_string(row.typeId) + ",\"RoleId\":" + std::to_string(row.role) +
                ",\"XpLvUpType\":" + std::to_string(row.xpLvUpType) +
                ",\"WheatCost\":" + std::to_string(row.wheatCost) + ",\"Cost\":" + std::to_string(row.cost) +
                ",\"Rarity\":" + std::to_string(row.rarity) + ",\"MagicTypeId\":" + std::to_string(row.magicTypeId) +
                ",\"TargetCharacterType\":" + std::to_string(row.targetCharacter) +
                ",\"TargetBuildingType\":" + std::to_string(row.targetBuilding) + "}";
    }
    return text + "]}";
}

inline std::string magicJson(const std::vector<MagicRow>& rows) {
    std::string text = R"({"magic":[)";
    for (const MagicRow& row : rows) {
        if (text.back() == '}') text += ',';
        text += "{\"MagicTypeId\":" + std::to_string(row.magicTypeId) +
                ",\"GrowType\":" + std::to_string(row.growType) +
                ",\"EffectValue1Base\":" + std::to_string(row.effectBase) +
                ",\"EffectValue1Max\":" + std::to_string(row.effectMax) +
                ",\"DurationValue1Base\":" + std::to_string(row.durationBase) +
                ",\"DurationValue1Max\":" + std::to_string(row.durationMax) +
                ",\"TargetType\":" + std::to_string(row.targetType) +
                ",\"TargetValue1\":" + std::to_string(row.targetValue1) +
                ",\"TargetValue2\":" + std::to_string(row.targetValue2) + "}";
    }
    return text + "]}";
}

// A first install in a temporary directory with this test's own master data, under a manual clock.
class CardTest : public ::testing::Test {
protected:
    typedef Tovin::CardManager::CardData CardData;

    // Leaves cards.json unwritten, so each test supplies its own cards through useCards.
    CardTest() {
        // The maximum level is ten times the rarity, so a card of rarity 3 may reach level 30.
        m_env.write("card_rarity.json", R"({"card_rarity":[{"RareId":1,"DefaultMaxLevel":10},
            {"RareId":2,"DefaultMaxLevel":20},{"RareId":3,"DefaultMaxLevel":30},{"RareId":4,"DefaultMaxLevel":40},
            {"RareId":5,"DefaultMaxLevel":50},{"RareId":6,"DefaultMaxLevel":60}]})");
        m_env.write("magic.json", magicJson({}));
        m_env.write("castle.json", R"({"castle":[{"Level":1,"MaxDeckCost":12},{"Level":2,"MaxDeckCost":12},
            {"Level":3,"MaxDeckCost":12},{"Level":4,"MaxDeckCost":12},{"Level":5,"MaxDeckCost":12}]})");
    }

    // Replaces the master data; the next read loads these files.
    void useCards(const std::vector<CardRow>& cards, const std::vector<MagicRow>& magic = {}) {
        // Leaving out magic writes an empty list, so effect rows from an earlier call don't carry
        // over.
        m_env.write("cards.json", cardsJson(cards));
        m_env.write("magic.json", magicJson(magic));
        KXGameParameter::destroy();
    }
    // Takes the inside of a JSON object, without the outer braces: "A":1 becomes
    // {"constants":{"A":1}}.
    void useConstants(const std::string& members) {
        m_env.write("constants.json", "{\"constants\":{" + members + "}}");
        KXGameParameter::destroy();
    }
    static void useCastleLevel(int level) { KXGameParameter::sharedParameter()->loadCastleData(level); }

    // A card with its master record attached, as the manager stores it.
    static CardData card(int typeId, int level = 1, const std::string& id = std::string()) {
        // Type and level are narrowed to 16 bits, so keep both within 32767.
        CardData data(id, static_cast<int16_t>(typeId), 0, static_cast<int16_t>(level));
        data.cardListData = KXGameParameter::sharedParameter()->getCardListData(typeId);
        return data;
    }

    // Members are built in this order and destroyed in reverse, so the clock and the pool exist
    // before m_env and outlive it.
    engine::ScopedManualClock m_clock;
    engine::AutoreleasePool m_pool;
    coretest::CoreEnvironment m_env;
};

}  // namespace cardtest
