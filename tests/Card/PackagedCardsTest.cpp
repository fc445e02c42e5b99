/*
 * Checks the real card data of the game instead of made-up cards. The fixture points the file
 * lookup at the resource folder and drops the shared parameters before and after each test, so the
 * tables are read anew and nothing is left for other tests. One test collects the values found in
 * the card table, the other resolves a combined card through it.
 */
#include <gtest/gtest.h>

#include <set>

#include "Card/CardManager.h"
#include "Card/CardUtil.h"
#include "core/KXCardListData.h"
#include "core/KXGameParameter.h"
#include "core/KXMagicCardData.h"
#include "engine/base/Ref.h"
#include "engine/file/FileUtils.h"

namespace {

using Tovin::CardManager;
using Tovin::CardUtil;

// The packaged card data holds every kind of card the rules tell apart.
class PackagedCards : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setResourceRoot(EMBERFALL_RESOURCES_DIR);
        engine::FileUtils::getInstance()->setSearchPaths({EMBERFALL_RESOURCES_DIR});
        KXGameParameter::destroy();
    }
    void TearDown() override { KXGameParameter::destroy(); }

    engine::AutoreleasePool m_pool;
};

TEST_F(PackagedCards, EveryRoleRarityAndGrowthIsThere) {
    KXGameParameter* master = KXGameParameter::sharedParameter();
    std::set<int> roles;
    std::set<int> rarities;
    std::set<int> growths;
    for (const KXCardListData& card : master->getCardTable()) {
        roles.insert(card.RoleId);
        rarities.insert(card.Rarity);
        EXPECT_GT(card.DefaultMaxLevel, 0) << card.TypeId;
        // A card without magic data adds no growth type and is not an error.
        if (const KXMagicCardData* magic = master->getMagicCardData(card.MagicTypeId)) growths.insert(magic->GrowType);
    }
    // The sets must match exactly, so a new value in the data fails here just as a missing one
    // does.
    EXPECT_EQ(roles, (std::set<int>{1, 2, 10, 11}));
    EXPECT_EQ(rarities, (std::set<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(growths, (std::set<int>{0, 1, 2}));
}

TEST_F(PackagedCards, TheTwinCardCombinesTwoPackagedCards) {
    CardManager manager;
    CardManager::CardData* twin = manager.addCard(CardManager::CardData("t", 1015, 0, 3));
    ASSERT_NE(twin, nullptr);
    twin->maxLevel = 50;
    // Both are filled in by the call below.
    CardManager::CardData first;
    CardManager::CardData second;
    ASSERT_TRUE(CardUtil::getDoubleMagicParamater(twin, first, second));
    EXPECT_NE(first.cardListData, nullptr);
    EXPECT_NE(second.cardListData, nullptr);
    EXPECT_NE(first.typeId, second.typeId);
}

}  // namespace
