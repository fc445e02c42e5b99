// The world map against the loopback game server with a manual clock: the stage list and its bad forms, the drawn
// world (markers, links, the airship, the scroll bounds), and the scene (the stage card, the story before a stage
// battle, the back key, the move between worlds and the story after a won battle).
#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "Battle/Screens/KXBattleMenuLayerSinglePlay.h"
#include "Battle/screen/BattleScreenFixture.h"
#include "WorldMap/KXStageData.h"
#include "WorldMap/KXStageInfoLayer.h"
#include "WorldMap/KXWorldMap.h"
#include "WorldMap/KXWorldMapAirShip.h"
#include "WorldMap/KXWorldMapScrollable.h"
#include "WorldMap/KXWorldPullLayer.h"
#include "core/KXSaveData.h"
#include "core/KXUserStatus.h"
#include "engine/node/Sprite.h"
#include "engine/resource/Image.h"
#include "shell/KXMenu.h"
#include "shell/KXMessageLayer.h"
#include "shell/NotificationManager.h"
#include "story/KXStoryLayer.h"

using testsupport::CannedResponse;
using testsupport::RecordedRequest;

namespace {

// GoogleTest takes ownership of the environment and sets it up before the first test runs. The
// pointer exists so that a static initializer does the registration before main starts.
auto* const kRoad = ::testing::AddGlobalTestEnvironment(new testsupport::LoopbackRoadEnvironment);

// The limit handed to stepUntil. A condition that stays false uses it up, as happens when the
// stage list cannot be read and no world appears.
constexpr double kWait = 15.0;
constexpr float kFrame = 1.0f / 30.0f;

// Writes one entry of the server's stage list. stage(4, 3, true) gives id 4, parentId 3, canPlay
// true, star 0 and shortName "S4"; the caller puts the commas between entries.
std::string stage(int id, int parent, bool canPlay, int star = 0) {
    return "{\"id\": " + std::to_string(id) + ", \"parentId\": " + std::to_string(parent) +
           ", \"canPlay\": " + (canPlay ? "true" : "false") + ", \"star\": " + std::to_string(star) +
           ", \"shortName\": \"S" + std::to_string(id) + "\"}";
}

// Stages first..last in a chain, the first playable ones up to `playable`.
std::string chain(int first, int last, int playable, const std::string& more = "") {
    std::string list;
    for (int id = first; id <= last; ++id) {
        if (!list.empty()) list += ", ";
        // The parent is the id before, so stage 1 points at 0, which is no stage. Stage 14 gets
        // the chain's one star, which the airship upgrade and the star count of world one depend
        // on.
        list += stage(id, id - 1, id <= playable, id == 14 ? 1 : 0);
    }
    // The extra entry follows a comma, so the chain before it must hold at least one stage.
    if (!more.empty()) list += ", " + more;
    return "{\"stages\": [" + list + "]}";
}

// Bundles the four containers the reader fills. Calling read twice on one object shows what
// becomes of the earlier content.
struct StageList {
    KXStageSet stages;
    KXStageFriendMap friends;
    KXUnlockMap units;
    KXUnlockMap buildings;
    bool read(const std::string& json) { return KXStageDataReader::fromJson(json, stages, friends, units, buildings); }
};

TEST(StageListTest, TypesAreCheckedDuplicatesDroppedAndAWrongListStopsTheStage) {
    StageList list;
    ASSERT_TRUE(list.read(R"({"stages": [
        {"id": 1, "parentId": 0, "canPlay": true, "x": "12", "y": 40, "star": "3", "name": 5},
        {"id": 1, "parentId": 9, "canPlay": false},
        {"id": 2, "parentId": 1, "unlockBuildings": {"typeId": 2}, "unlockUnits": [{"typeId": 10, "grade": 1}],
         "friends": [{"id": "u9", "userName": "A"}]},
        {"id": 3, "parentId": 2, "unlockUnits": [{"typeId": 4, "grade": 2}], "friends": [{"id": "u8", "cup": 7}]},
        {"parentId": 1}, {"id": -5, "parentId": 1}, {"id": 0}, 7]})"));
    // Eight entries go in and ids 1, 2 and 3 remain: the second id 1, the entry without an id, the
    // ids -5 and 0 and the bare number 7 are dropped without failing the whole read.
    ASSERT_EQ(list.stages.size(), 3u);
    const KXStageData* first = list.stages.find(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->x, static_cast<int16_t>(-1)) << "a text is no number: all bits set";
    EXPECT_EQ(first->y, 40);
    EXPECT_EQ(first->star, KXStageData::kMissing);
    EXPECT_EQ(first->name, "");
    EXPECT_EQ(first->parentId, 0) << "the first of a duplicated id is kept";
    EXPECT_TRUE(first->canPlay);
    EXPECT_EQ(list.units.count(2), 0u) << "an object where a list belongs stops the stage's other lists";
    EXPECT_EQ(list.friends.count(2), 0u);
    // Stage 3 comes after the broken stage 2 and is still read in full, so the stop is limited to
    // the one stage.
    ASSERT_EQ(list.units.count(3), 1u);
    EXPECT_EQ(list.units.at(3).grade, 2);
    EXPECT_EQ(list.units.at(3).stageId, 3);
    ASSERT_EQ(list.friends.count(3), 1u);
    EXPECT_EQ(list.friends.find(3)->second.cup, 7);
}

TEST(StageListTest, BadAnswersEmptyTheListOrLeaveOutWhatCannotBeRead) {
    struct Case {
        const char* body;
        // Tells whether read returns true, which is a matter of the JSON syntax alone: "[]" and an
        // object under "stages" both return true and still give no stages.
        bool parses;
        std::size_t stages;
    } const cases[] = {
        {"not json", false, 0},
        {"{\"stages\": [", false, 0},
        {"[]", true, 0},
        {"{\"stages\": {\"id\": 1}}", true, 0},
        {"{\"stages\": [{\"id\": 2147483647}, {\"id\": \"4\"}, {\"id\": 4.5}, {\"id\": 6}]}", true, 1},
    };
    for (const Case& c : cases) {
        StageList list;
        // Puts three stages in first, so a size of 0 afterwards proves that a bad answer clears
        // the old list and does not merely add nothing.
        list.read(chain(1, 3, 1));
        EXPECT_EQ(list.read(c.body), c.parses) << c.body;
        EXPECT_EQ(list.stages.size(), c.stages) << c.body;
    }
}

class WorldMapTest : public battlescreen::BattleScreenFixture {
protected:
    WorldMapTest() : BattleScreenFixture({"battle/heroes", "battle/field"}, "s-world") {}
    // The save data and the two static map fields outlive a single test, so they are reset here;
    // otherwise the stage touched last in one test would decide where the next map opens.
    void SetUp() override {
        KXSaveData::purgeSharedData();
        BattleScreenFixture::SetUp();
        KXWorldMapScrollable::nextUnlockedStage = -1;
        KXWorldMapScrollable::lastTouchedMapId = 1;
        setStages(chain(1, 35, 3));
        // Answers "/story" with the current list, a battle result with fixed rewards and other
        // requests with an empty object. The lock keeps setStages from changing the body and
        // status while an answer is being built from them.
        gameServer.setHandler([this](const RecordedRequest& request) {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (request.uri == "/story") return CannedResponse::withStatus(m_status, m_stages);
            if (request.uri.find("/result") != std::string::npos)
                return CannedResponse::ok(R"({"star": 1, "result": {"coin": 10, "pan": 5}})");
            return CannedResponse::ok("{}");
        });
        // Gives the player an army, without which the start button shows a popup in place of the
        // battle.
        KXUserStatus::sharedStatus()->setCharacter(1, 5);
    }
    // Changes what the next "/story" request receives. A map that is already open keeps its list,
    // so call this before openMap.
    void setStages(const std::string& body, int status = 200) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stages = body;
        m_status = status;
    }
    // A new root scene with the world map, as the home screen's attack button makes it.
    KXWorldMap* openMap(int storyStage = 0, int storyTiming = 0) {
        KXRootScene* scene = KXRootScene::create();
        KXWorldMap* map = KXWorldMap::create();
        // The story has to be set before the scene runs, because the map plays it when loading is
        // done.
        map->setStoryAfterLoading(storyStage, storyTiming);
        scene->addChild(map);
        director()->replaceScene(scene);
        // The result is ignored on purpose: with an unreadable list the world stays null, and the
        // tests check that themselves. The map is then looked up again in the running scene, so
        // the caller gets null if it is not there.
        stepUntil([map] { return map->getWorld() != nullptr; }, kWait);
        return layerOf<KXWorldMap>();
    }
    void stepSeconds(float seconds) { BattleScreenFixture::stepSeconds(seconds, kFrame); }

    // Guards m_stages and m_status, which the test writes and the request handler reads.
    std::mutex m_mutex;
    std::string m_stages;
    int m_status = 200;
};

TEST_F(WorldMapTest, TheListRaisesTheEarlyProgressOpensThePanelOnceAndFallsBackToWorldOne) {
    KXSaveData* save = KXSaveData::sharedData();
    save->setClearedStage(1);
    // No entry of the list has id 99, so the map must fall back to world one and write 1 back to
    // the save data.
    save->setLastTouchMapID(99);
    // A playable stage proves that its parent was cleared. The list has gaps, so the progress can
    // come from the parents 1, 3, 5 and 7 but not from an unbroken chain.
    setStages("{\"stages\": [" + stage(1, 0, true) + ", " + stage(2, 1, true) + ", " + stage(4, 3, true) + ", " +
              stage(6, 5, true) + ", " + stage(8, 7, true) + "]}");
    KXWorldMap* map = openMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(save->getClearedStage(), 5) << "parents 3 and 5 count, 7 is beyond the local cap";
    EXPECT_TRUE(save->isEnablePvP());
    ASSERT_NE(map->getPanelManager().getTopUILayer(), nullptr);
    EXPECT_EQ(map->getPanelManager().getTopUILayer()->getTag(), KXWorldMap::kSpecialPopupTag);
    EXPECT_TRUE(map->getPullLayer()->isOpen());
    EXPECT_EQ(map->getWorldIndex(), 1);
    EXPECT_EQ(save->getLastTouchMapID(), 1);

    // The second map is opened with the same save data, unlike a new test, which starts from
    // purged data.
    map = openMap();
    EXPECT_EQ(map->getPanelManager().size(), 0u) << "the special popup shows once";
    EXPECT_TRUE(map->getPullLayer()->isOpen());
}

TEST_F(WorldMapTest, WorldOneMarksThirtyStagesAndOpensTheNextWorldOnlyWhenItsFirstStageIsPlayable) {
    // The two sides of the limit: with 30 playable stages world two stays closed, with 31 its
    // first stage can be played and the arrow appears.
    for (const int playable : {30, 31}) {
        setStages(chain(1, 35, playable));
        KXWorldMap* map = openMap();
        ASSERT_NE(map, nullptr);
        KXWorldMapScrollable* world = map->getWorld();
        ASSERT_NE(world, nullptr);
        for (int id = 1; id <= 30; ++id) EXPECT_EQ(world->convertMapIDToIndex(id), id - 1) << id;
        // Stages 31 and 35 are in the list but belong to the next world, so they have no index
        // here even when 31 is playable. The other values are no stages at all, the last being the
        // largest int.
        for (const int id : {31, 35, 0, -3, 2147483647}) EXPECT_EQ(world->convertMapIDToIndex(id), -1) << id;
        EXPECT_EQ(world->isNextWorldOpen(), playable == 31);
        EXPECT_EQ(world->getNextWorldMenu() != nullptr, playable == 31);
        EXPECT_EQ(world->getPreviousWorldMenu(), nullptr);
        // 30 stages with three stars each make 90, and the one star won is that of stage 14.
        EXPECT_EQ(world->getStarsPossible(), 90);
        EXPECT_EQ(world->getStarsWon(), 1);
    }
}

TEST_F(WorldMapTest, AStarOnStageFourteenUpgradesTheAirshipAfterItsBlink) {
    KXWorldMap* map = openMap();
    KXWorldMapAirShip* ship = map->getWorld()->getAirShip();
    // The default list lets just stages 1 to 3 be played, yet the star on stage 14 is enough to
    // start the upgrade.
    EXPECT_TRUE(ship->isUpgrading());
    stepSeconds(5.0f);
    EXPECT_FALSE(ship->isUpgrading());
    EXPECT_EQ(KXSaveData::sharedData()->getShipLevel(), 2);
    EXPECT_EQ(ship->getGrade(), 2);
    // The blink must end fully opaque, not at whatever opacity its last frame had.
    EXPECT_EQ(ship->getSprite()->getOpacity(), 255);
    map = openMap();
    EXPECT_FALSE(map->getWorld()->getAirShip()->isUpgrading()) << "the next visit shows the new ship at once";
}

TEST_F(WorldMapTest, TheScrollBoundsLeaveRoomForThePanelButton) {
    struct Case {
        int height;
        float y;
        float boundHeight;
    } const cases[] = {{720, -47.0f, 767.0f}, {800, -63.5f, 800.0f}};
    for (const Case& c : cases) {
        // The size must be set before the map is opened, since the bounds are checked on a newly
        // built world. At 720 the bounds start 47 below zero and are 720 + 47 = 767 high; at 800
        // they start 63.5 below and are 800 high.
        director()->getOpenGLView()->setFrameSize(1280, c.height);
        KXWorldMap* map = openMap();
        ASSERT_NE(map, nullptr);
        EXPECT_FLOAT_EQ(map->getWorld()->getBounds().origin.y, c.y) << c.height;
        EXPECT_FLOAT_EQ(map->getWorld()->getBounds().size.height, c.boundHeight) << c.height;
    }
}

TEST_F(WorldMapTest, TheAirshipFliesTheLinkedPathAndStaysForAnUnlinkedMarker) {
    const std::string loose = stage(40, 77, true);  // its parent is not in the list
    setStages(chain(1, 10, 10, loose));
    // Sets the stage where the airship waits when the map opens, which is the start of the path
    // searched below.
    KXSaveData::sharedData()->setLastTouchMapID(6);
    KXWorldMap* map = openMap();
    KXWorldMapScrollable* world = map->getWorld();
    KXWorldMapAirShip* ship = world->getAirShip();
    stepSeconds(5.0f);
    EXPECT_EQ(ship->getCurrentStage(), 6);
    EXPECT_EQ(world->convertMapIDToIndex(40), -1) << "no parent, no marker";
    // The path contains both ends and follows the parent links, here backwards from 6 to 3.
    const std::vector<int> path = world->searchPath(3);
    EXPECT_EQ(path, (std::vector<int>{6, 5, 4, 3}));
    map->selectStage(*map->getStages().find(3));
    // One frame is enough for the flight to begin and turn the sprite towards its goal.
    stepFrame(kFrame);
    EXPECT_TRUE(ship->getSprite()->isFlipX()) << "the stage lies left of the airship";
    stepSeconds(3.0f);
    EXPECT_EQ(ship->getCurrentStage(), 3);
    // Markers are counted from 0, so stage 3 is marker 2.
    EXPECT_EQ(ship->getPosition(), world->getMarker(2).position);
    EXPECT_EQ(KXWorldMapScrollable::lastTouchedMapId, 3);
    EXPECT_EQ(KXWorldMapScrollable::nextUnlockedStage, -1) << "stage 4 is already open";
}

TEST_F(WorldMapTest, AParentChainThatLoopsEndsWithoutMarkers) {
    // Stages 1 and 2 name each other as parent and stage 3 names itself. A walk up the parents
    // that did not notice a repeat would hang here; the world must still be built, without these
    // markers.
    setStages("{\"stages\": [" + stage(1, 2, true) + ", " + stage(2, 1, true) + ", " + stage(3, 3, true) + "]}");
    KXWorldMap* map = openMap();
    ASSERT_NE(map->getWorld(), nullptr);
    for (const int id : {1, 2, 3}) EXPECT_EQ(map->getWorld()->convertMapIDToIndex(id), -1);
}

TEST_F(WorldMapTest, AnUnreadableListShowsTheErrorPopup) {
    // The status is 200, so the error has to come from reading the body and not from the HTTP
    // status.
    setStages("<html>", 200);
    openMap();
    bool error = false;
    // The popup is looked for among the children of the running scene, not of the map.
    for (engine::Node* child : running()->getChildren()) error |= dynamic_cast<KXMessageLayer*>(child) != nullptr;
    EXPECT_TRUE(error);
    EXPECT_EQ(layerOf<KXWorldMap>()->getWorld(), nullptr);
}

TEST_F(WorldMapTest, TheStartButtonWithoutAnArmyShowsOnePopup) {
    KXWorldMap* map = openMap();
    // The army is taken away after the map has opened, so the check must read the count at the
    // press.
    KXUserStatus::sharedStatus()->setCharacter(1, 0);
    for (int press = 0; press < 2; ++press) map->checkSingleBattle(1);
    int popups = 0;
    // A matching tag adds 1. Two presses must leave one popup, so the second press has to notice
    // the first one.
    for (engine::Node* child : map->getChildren()) popups += child->getTag() == KXWorldMap::kNoUnitPopupTag;
    EXPECT_EQ(popups, 1);
}

TEST_F(WorldMapTest, AStageBattlePlaysItsStoryThenReplacesTheSceneWithTheStoryBattle) {
    KXWorldMap* map = openMap();
    map->pushStageIcon(map->getWorld()->getMarker(0).getButton());
    EXPECT_TRUE(map->getStageInfoLayer()->isVisible());
    EXPECT_EQ(map->getStageInfoLayer()->getStageId(), 1);
    // Starting the battle removes the world and the home button before the story plays, so the
    // pointers taken from them earlier must not be used from here on.
    map->pushStartButton(map->getStartButton());
    auto* story = dynamic_cast<KXStoryLayer*>(map->getChildByTag(KXWorldMap::kStoryTag));
    ASSERT_NE(story, nullptr) << "stage 1 has a story before its battle";
    EXPECT_EQ(map->getWorld(), nullptr);
    EXPECT_EQ(map->getHomeButton(), nullptr);
    // The back key now finds no home button and touches nothing the removal freed.
    map->receiveNotificationPushBackButton(nullptr);
    // These calls also have to cope with the world being gone while the story is still on screen.
    map->cancelStageInfo();
    map->enableLayer();
    story->quitLayer();
    // Ending the story replaces the scene, so the battle menu is looked up in the running scene
    // and not through the map pointer.
    ASSERT_TRUE(stepUntil([] { return layerOf<KXBattleMenuLayerSinglePlay>() != nullptr; }, kWait));
    EXPECT_EQ(layerOf<KXBattleMenuLayerSinglePlay>()->getStageId(), 1);
}

TEST_F(WorldMapTest, TheArrowsMoveBetweenTheWorldsWithTheirFirstAndLastStages) {
    // Stages up to 61 reach past world two, and 40 playable ones include stage 31, which opens the
    // way there.
    setStages(chain(1, 61, 40));
    KXWorldMap* map = openMap();
    map->getPanelManager().clearUI(false);
    map->beginWorldMove(true);
    ASSERT_TRUE(stepUntil([map] { return map->getWorldIndex() == 2; }, kWait));
    // Moving forward lands on the first stage of world two; moving back, below, lands on stage 30,
    // the last of world one.
    EXPECT_EQ(KXWorldMapScrollable::lastTouchedMapId, 31);
    EXPECT_TRUE(map->getWorld()->hasPreviousWorld());
    EXPECT_EQ(map->getWorld()->convertMapIDToIndex(31), 0);
    stepSeconds(1.0f);
    map->beginWorldMove(false);
    ASSERT_TRUE(stepUntil([map] { return map->getWorldIndex() == 1; }, kWait));
    EXPECT_EQ(KXWorldMapScrollable::lastTouchedMapId, 30);
    EXPECT_EQ(KXSaveData::sharedData()->getLastTouchMapID(), 30);
}

TEST_F(WorldMapTest, TheStoryAfterAWonBattlePlaysOnceTheMapIsShown) {
    // openMap returns once the world exists, and by then the story layer must already be a child
    // of the map.
    KXWorldMap* map = openMap(1, 4);
    auto* story = dynamic_cast<KXStoryLayer*>(map->getChildByTag(KXWorldMap::kStoryTag));
    ASSERT_NE(story, nullptr);
    story->quitLayer();
    stepSeconds(1.0f);
    EXPECT_EQ(map->getChildByTag(KXWorldMap::kStoryTag), nullptr);
    // The menu has to be usable again after the story, or the player would be stuck on the map.
    EXPECT_TRUE(map->getDefaultMenu()->isEnabled());
}

}  // namespace
