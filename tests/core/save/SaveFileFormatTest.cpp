#include <gtest/gtest.h>

#include <filesystem>

#include "../CoreTestSupport.h"
#include "core/KXSaveData.h"

namespace {

// A save file written by an earlier build under the development key material (the build settings' defaults). It holds a
// player's install UUID, so every later build must read it, and must write the same settings back to the same bytes.
class SaveFileFormatTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::copy_file(kFixture, savePath()); }
    std::string savePath() const { return m_env.file(KXSaveData::kFileName); }

    static constexpr const char* kFixture = EMBERFALL_FIXTURES_DIR "/save/tqd.orz";
    coretest::CoreEnvironment m_env;
};

TEST_F(SaveFileFormatTest, AnEarlierFileReadsWithEveryValue) {
    KXSaveData* loaded = KXSaveData::sharedData();
    EXPECT_EQ(loaded->getUUID(), "43be91e5-c5a1-4433-9080-3a95dec506b0");
    EXPECT_EQ(loaded->getBridgeUUID(), "308e87d3-25f1-413e-bda4-60fe1bc78e03");
    EXPECT_FALSE(loaded->isEnableSoundEffect());
    EXPECT_TRUE(loaded->isEnableMusic());
    EXPECT_TRUE(loaded->isEnableNotification());
    EXPECT_EQ(loaded->getLanguageType(), 8);
    EXPECT_EQ(loaded->getLastUpdatedTime(), 1234567890123LL);
    EXPECT_EQ(loaded->getLastVersion(), "2.1\tbeta \xE3\x83\x99\xE3\x83\xBC\r\n3");
    EXPECT_EQ(loaded->getShipLevel(), 2);
    EXPECT_TRUE(loaded->isEnablePvP());
    EXPECT_EQ(loaded->getClearedStage(), 5);
    EXPECT_TRUE(loaded->isReceiveStageQuestReward(2));
    EXPECT_TRUE(loaded->isReceiveStageQuestReward(4));
    EXPECT_FALSE(loaded->isReceiveStageQuestReward(3));
    EXPECT_EQ(loaded->getLastTouchMapID(), 3);
    EXPECT_EQ(loaded->getNotShownYellPoint(), 77);
    EXPECT_TRUE(loaded->isLowMemoryMode());
    EXPECT_FALSE(loaded->getSpecialPopupShown());
    EXPECT_TRUE(loaded->getStoryFlag(1, 2, 3));
    EXPECT_TRUE(loaded->getStoryFlag(3, 50, 20));
    EXPECT_FALSE(loaded->getStoryFlag(1, 2, 4));
    EXPECT_TRUE(loaded->getOnGameTutorial(4));
    EXPECT_TRUE(loaded->getOnGameTutorial(6));
}

TEST_F(SaveFileFormatTest, SavingTheReadSettingsWritesTheSameBytes) {
    const std::string earlier = coretest::readFile(kFixture);
    ASSERT_TRUE(KXSaveData::sharedData()->save());
    EXPECT_EQ(coretest::readFile(savePath()), earlier);
    // And again after a start that reads the file this build wrote.
    KXSaveData::purgeSharedData();
    ASSERT_TRUE(KXSaveData::sharedData()->save());
    EXPECT_EQ(coretest::readFile(savePath()), earlier);
}

}  // namespace
