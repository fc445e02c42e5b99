// The world map on the road of a player against the local game server: the home screen's attack button, the
// stage list of both worlds, a stage and its airship flight, the story before the battle, the story battle of
// the server's stage camp, and a result the server keeps for the next stage list.
#include <gtest/gtest.h>

#include <string>

#include "Battle/Screens/KXBattleMenuLayerSinglePlay.h"
#include "Battle/Sim/KXBattleState.h"
#include "HomeServerFixture.h"
#include "InGameTutorialsSeen.h"
#include "WorldMap/KXStageInfoLayer.h"
#include "WorldMap/KXWorldMap.h"
#include "WorldMap/KXWorldMapAirShip.h"
#include "WorldMap/KXWorldMapScrollable.h"
#include "core/KXApiStory.h"
#include "core/KXSaveData.h"
#include "story/KXStoryLayer.h"

namespace {

class BodyRecorder : public engine::Ref {
public:
    void onAnswer(KXNetwork*, KXApi::ResponseData* response) {
        status = response->status;
        body = response->body;
    }
    int status = 0;
    std::string body;
};

class WorldMapAgainstServerTest : public servertest::HomeServerFixture {
protected:
    template <class T>
    static T* layerOf() {
        if (scene() == nullptr) return nullptr;
        for (engine::Node* child : scene()->getChildren()) {
            if (auto* found = dynamic_cast<T*>(child)) return found;
        }
        return nullptr;
    }
    // The stage list as the server now gives it.
    KXStageSet stages() {
        BodyRecorder* recorder = new BodyRecorder;
        KXApiStory::getStageInfo(recorder, api_response_selector(BodyRecorder::onAnswer));
        stepUntil([recorder] { return recorder->status != 0; });
        KXStageSet set;
        KXStageFriendMap friends;
        KXUnlockMap units;
        KXUnlockMap buildings;
        EXPECT_EQ(recorder->status, 200);
        EXPECT_TRUE(KXStageDataReader::fromJson(recorder->body, set, friends, units, buildings));
        recorder->release();
        return set;
    }
};

TEST_F(WorldMapAgainstServerTest, AStageFromTheHomeScreenPlaysItsStoryAndTheServerKeepsItsResult) {
    KXSaveData::sharedData()->setLastTouchMapID(1);
    servertest::markInGameTutorialsSeen();
    enterHome();
    home()->sendPushMenu(KXMainGameLayer::kAttackButtonTag);
    ASSERT_TRUE(stepUntil([] { return layerOf<KXWorldMap>() && layerOf<KXWorldMap>()->getWorld(); }));
    KXWorldMap* map = layerOf<KXWorldMap>();
    EXPECT_TRUE(served("GET /story 200"));
    EXPECT_EQ(map->getWorldIndex(), 1);
    KXWorldMapScrollable* world = map->getWorld();
    EXPECT_EQ(world->convertMapIDToIndex(101), 5) << "the side stage of stage 5 follows it";
    EXPECT_EQ(world->convertMapIDToIndex(30), 31);
    EXPECT_EQ(world->convertMapIDToIndex(31), -1) << "world 2's stages are not drawn in world 1";

    map->pushStageIcon(world->getMarker(0).getButton());
    EXPECT_EQ(map->getStageInfoLayer()->getStageId(), 1);
    stepUntil([world] { return !world->getAirShip()->isMoving() && !world->getAirShip()->isUpgrading(); });
    EXPECT_EQ(world->getAirShip()->getCurrentStage(), 1);

    map->pushStartButton(map->getStartButton());
    auto* story = dynamic_cast<KXStoryLayer*>(map->getChildByTag(KXWorldMap::kStoryTag));
    ASSERT_NE(story, nullptr);
    // Tapped through to its end; the battle is asked for only then.
    ASSERT_TRUE(stepUntil([map] {
        auto* playing = dynamic_cast<KXStoryLayer*>(map->getChildByTag(KXWorldMap::kStoryTag));
        if (playing != nullptr) playing->onTouchEnded(nullptr);
        return playing == nullptr;
    }));
    ASSERT_TRUE(stepUntil([] { return layerOf<KXBattleMenuLayerSinglePlay>() != nullptr; }));
    EXPECT_TRUE(served("GET /story/battle/1 200"));
    KXBattleMenuLayerSinglePlay* battle = layerOf<KXBattleMenuLayerSinglePlay>();
    EXPECT_EQ(battle->getBattleState()->getLoadCode(), KXBattleState::kLoaded);

    BodyRecorder* result = new BodyRecorder;
    KXApiStory::resultBattle(1, result, api_response_selector(BodyRecorder::onAnswer), R"({"star": 2})");
    stepUntil([result] { return result->status != 0; });
    EXPECT_EQ(result->status, 200);
    result->release();
    const KXStageSet after = stages();
    ASSERT_NE(after.find(1), nullptr);
    EXPECT_EQ(after.find(1)->star, 2);
    ASSERT_NE(after.find(2), nullptr);
    EXPECT_TRUE(after.find(2)->canPlay) << "the next stage opens";
    EXPECT_FALSE(after.find(3)->canPlay);
}

}  // namespace
