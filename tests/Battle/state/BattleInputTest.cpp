/*
 * Follows a battle's inputs from the call that makes them to the text of the finished battle, and
 * back again from a recorded log. Unit, hero and guild drops share one slot per turn, while cards
 * may be played repeatedly in the same turn. Result entries are gathered while the battle runs,
 * and finishBattle() puts them together into one JSON document. Turns are set by hand, so the
 * expected numbers are exact. The last case reads a story result, which needs no battle state.
 */
#include <string>
#include <tuple>

#include "Battle/Screens/KXBattleDataReader.h"
#include "BattleTestSupport.h"
#include "core/KXResourceData.h"

namespace battletest {
namespace {

class BattleInput : public BattleTest {
protected:
    // startBattle() puts the turn back to 0, so it has to run before a test chooses its own turn
    // with atTurn().
    void SetUp() override {
        BattleTest::SetUp();
        load(fixture("match.json"));
        ASSERT_EQ(state->getLoadCode(), KXBattleState::kLoaded);
        state->startBattle();
    }
    void atTurn(int turn) { state->setCurrentTurn(turn); }
};

TEST_F(BattleInput, OneDropPerTurnAndCardsWithoutLimit) {
    // Counts from its construction on. Of all the calls below, the drops accepted in turns 3, 5
    // and 7 post this notification, which gives 3.
    NotificationCounter icons("BattleUpdateUnitIcon");
    atTurn(3);
    EXPECT_TRUE(state->addInputUnit(0, 100, 200));
    // A second drop in the same turn still answers true, so the return value does not tell whether
    // something was recorded. The checks therefore look at the lists, the remaining count and the
    // hero's turn.
    EXPECT_TRUE(state->addInputUnit(0, 110, 210));  // same turn: nothing recorded
    EXPECT_TRUE(state->addInputHero(0, 120, 220));
    ASSERT_EQ(state->getUnitInputs().size(), 1u);
    EXPECT_EQ(state->getUnits()[0].remaining, 4);
    EXPECT_EQ(state->getHeroManager().getAttackerData()[0].inputTurn, -1);

    atTurn(4);
    EXPECT_FALSE(state->addInputUnit(7, 100, 200));  // no such army entry, and the turn's slot is used up
    // Swallowed by the used slot, not spent: the guild drop is still available in turn 5.
    EXPECT_TRUE(state->addClanUnitInput(100, 200));
    EXPECT_EQ(state->getUnitInputs().size(), 1u);

    atTurn(5);
    EXPECT_TRUE(state->addClanUnitInput(300, 400));
    atTurn(6);
    EXPECT_FALSE(state->addClanUnitInput(300, 400));  // once per battle
    atTurn(7);
    // A hero drop is kept in the hero's record and not among the unit inputs, which is why that
    // list ends with two elements and not three.
    EXPECT_TRUE(state->addInputHero(1, 500, 600));
    atTurn(8);
    EXPECT_FALSE(state->addInputHero(1, 500, 600));  // dropped already
    ASSERT_EQ(state->getUnitInputs().size(), 2u);
    const KXBattleState::UnitInput& guild = state->getUnitInputs()[1];
    // A guild drop is stored with typeId 0, together with the place and turn of the call that
    // succeeded.
    EXPECT_EQ(std::make_tuple(guild.x, guild.y, guild.turn, guild.typeId), std::make_tuple(300, 400, 5, 0));
    EXPECT_EQ(state->getHeroManager().getAttackerData()[1].inputTurn, 7);
    EXPECT_EQ(icons.count, 3);

    // The card's turn is an argument and does not come from the current turn. All three cards in
    // turn 8 are kept, and none of them posts the icon notification.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(state->addCardInput(101, 2, 20, 21 + i, 8));
    EXPECT_EQ(state->getCardInputs().size(), 3u);
    EXPECT_EQ(icons.count, 3);
}

TEST_F(BattleInput, ArmyRunsOutEntryByEntry) {
    // Entry 1 holds three units, so turns 0 to 2 empty it. The army as a whole is not empty,
    // because entry 0 has not been touched.
    for (int turn = 0; turn < 3; ++turn) {
        atTurn(turn);
        EXPECT_TRUE(state->addInputUnit(1, 1, 1));
    }
    EXPECT_FALSE(state->isEmptyUnitArray());
    atTurn(3);
    EXPECT_FALSE(state->addInputUnit(1, 1, 1));
    EXPECT_TRUE(state->addClanUnitInput(1, 1));  // the refused drop used up the turn
    EXPECT_EQ(state->getUnitInputs().size(), 3u);
    EXPECT_FALSE(state->isClanUnitUsed());
    atTurn(4);
    // The argument is a position in the attack deck. The deck has two cards, so 2 is past its end
    // and is refused.
    EXPECT_TRUE(state->useAttackerCard(1));
    EXPECT_FALSE(state->useAttackerCard(2));
    EXPECT_EQ(state->getAttackDeck()[1].used, 1);
}

TEST_F(BattleInput, DocumentTextsByteForByte) {
    atTurn(12);
    // The turn written into a drop entry is the current one, so atTurn() has to precede this call.
    // The entries keep the order in which they were written.
    state->updateResultJson(1, 1890, 2108);
    atTurn(20);
    state->updateResultJson(0, 1852, 2075);
    atTurn(40);
    state->updateResultJson(1001, 1800, 2000);
    state->addCardInput(101, 2, 20, 21, 30);
    state->addCardInput(102, 1, 25, 25, 30);
    state->getHeroManager().setAttackerInputTurnByType(1001, 40, 1800, 2000);
    TestHero hero(1001);
    // A skill entry is written for a hero with a unit on the field; without this binding
    // checkSkillInvocation() would leave "hero_skill_data" empty.
    ASSERT_TRUE(state->getHeroManager().addAttackerHero(&hero));
    ASSERT_TRUE(state->getHeroManager().addSkillInput(1001, 100, true));
    state->getHeroManager().checkSkillInvocation(100);
    atTurn(5400);
    NotificationCounter finished("BattleFinished");
    state->finishBattle();
    EXPECT_EQ(finished.count, 1);
    EXPECT_EQ(state->getPhase(), KXBattleState::kPhaseFinished);
    // The whole text is compared, so member order, commas and the absence of spaces all count.
    // "turn_data" holds what updateResultJson() wrote; marking the hero's drop by type adds
    // nothing to it.
    EXPECT_EQ(state->getResultJson(),
              R"({"retry":false,"end_turn":5400,"star":0,"destroy_rate":0,)"
              R"("turn_data":[{"turn":12,"typeId":1,"x":1890,"y":2108},{"turn":20,"typeId":0,"x":1852,"y":2075},)"
              R"({"turn":40,"typeId":1001,"x":1800,"y":2000}],)"
              R"("card_data":[{"turn":30,"typeId":101,"level":2,"x":20,"y":21},)"
              R"({"turn":30,"typeId":102,"level":1,"x":25,"y":25}],)"
              R"("hero_skill_data":[{"turn":100,"typeId":1001}],"client_result":{"destroy_rate":0}})");
}

TEST_F(BattleInput, NegativeCardTurnIsClampedOnceForInputAndEntry) {
    // The input and its entry must agree on the turn: if one kept -1, the document would tell a
    // different battle from the one played.
    state->addCardInput(101, 2, 20, 21, -1);
    EXPECT_EQ(state->getCardInputs()[0].turn, 0);
    EXPECT_EQ(state->getCardEntries()[0], R"({"turn":0,"typeId":101,"level":2,"x":20,"y":21})");
}

class BattleDocument : public BattleTest {};

TEST_F(BattleDocument, EmptyBattleAndRaidTail) {
    load(fixture("raid_help.json"));
    ASSERT_TRUE(state->isRaid());
    state->startBattle();
    // This one blow brings the battle to three stars and 100 percent without any drop, so the
    // three input lists are written as empty arrays.
    state->addDamage(*state->getRaidBossData(), 100000, false);
    state->setCurrentTurn(77);
    state->finishBattle();
    const std::string document = state->getResultJson();
    // A raid's document ends with the boss id, with the quotes inside it escaped again. The match
    // document above has no such member.
    EXPECT_EQ(document, R"({"retry":false,"end_turn":77,"star":3,"destroy_rate":100,"turn_data":[],)"
                        R"("card_data":[],"hero_skill_data":[],"client_result":{"destroy_rate":100},)"
                        R"("raidbossId":"rb-\"x\""})");
    EXPECT_TRUE(state->isRaidWon());

    const std::string retried = KXBattleState::rewriteRaidRetry(document);
    // The expected text is the old document with just its beginning exchanged, so a change to any
    // later byte fails the test.
    EXPECT_EQ(retried, R"({"retry":true)" + document.substr(std::string(R"({"retry":false)").size()));
    // Only the leading value, once: an id holding the same text stays.
    const std::string tricky = R"({"retry":false,"raidbossId":"{\"retry\":false"})";
    EXPECT_EQ(KXBattleState::rewriteRaidRetry(tricky), R"({"retry":true,"raidbossId":"{\"retry\":false"})");
    // A text already rewritten comes back unchanged, so the call may be repeated.
    EXPECT_EQ(KXBattleState::rewriteRaidRetry(retried), retried);
}

TEST_F(BattleDocument, StartPostsOnceAndFinishingTwiceRebuilds) {
    load(fixture("match.json"));
    NotificationCounter started("BattleStart");
    state->startBattle();
    state->setCurrentTurn(10);
    // Starting again sets the turn back to 0 but does not post "BattleStart" a second time.
    state->startBattle();
    EXPECT_EQ(started.count, 1);
    EXPECT_EQ(state->getCurrentTurn(), 0);
    state->setCurrentTurn(30);
    state->finishBattle();
    const std::string first = state->getResultJson();
    // The second call builds the document anew; appending to the first one would double its
    // members.
    state->finishBattle();
    EXPECT_EQ(state->getResultJson(), first);
    EXPECT_EQ(state->getEndTurn(), 30);
}

class BattleReplay : public BattleTest {};

TEST_F(BattleReplay, LogBecomesInputsWithoutTouchingTheArmyOrTheViewer) {
    KXUserStatus* status = KXUserStatus::sharedStatus();
    // Marks for the viewer's own resources. Loading a live match overwrites coin and limit in this
    // shared status, and loading a replay must not.
    status->setResourceLimit(5000, KXResourceData::kCoin);
    status->setCoin(4321);
    state->loadReplayInputFromJson(fixture("replay.json"));
    EXPECT_TRUE(state->isReplay());
    ASSERT_EQ(state->getLoadCode(), KXBattleState::kLoaded);
    // The end turn comes from the log, since no turn has been played here.
    EXPECT_EQ(state->getEndTurn(), 1234);
    EXPECT_EQ(status->getCoin(), 4321);
    EXPECT_EQ(status->getResourceLimit(KXResourceData::kCoin), 5000);

    // Drops off the field are skipped; the hero drop goes to its record.
    ASSERT_EQ(state->getUnitInputs().size(), 2u);
    EXPECT_EQ(state->getUnitInputs()[0].typeId, 1);
    EXPECT_EQ(state->getUnitInputs()[1].typeId, 0);
    EXPECT_EQ(state->getUnitInputs()[1].turn, 20);
    const auto* hero = state->getHeroManager().getAttackerDataByTurn(40);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->typeId(), 1001);
    EXPECT_EQ(std::make_pair(hero->x, hero->y), std::make_pair(1800, 2000));
    // Replayed drops are not taken from the army, so the remaining count still equals the starting
    // one.
    EXPECT_EQ(state->getUnits()[0].remaining, state->getUnits()[0].count);

    // A card off the map, a type or a level too wide for its field are skipped; the turn -1 becomes 0.
    ASSERT_EQ(state->getCardInputs().size(), 1u);
    EXPECT_EQ(state->getCardInputs()[0].turn, 0);
    EXPECT_EQ(state->getCardInputs()[0].typeId, 101);
    // The recorded card becomes an input to play but writes no result entry.
    EXPECT_TRUE(state->getCardEntries().empty());

    // Replayed skills skip the one-per-turn check; one whose hero never entered the field writes nothing.
    EXPECT_EQ(state->getHeroManager().getSkillInputs().size(), 2u);
    state->getHeroManager().checkSkillInvocation(100);
    EXPECT_TRUE(state->getHeroManager().getSkillEntries().empty());
}

TEST_F(BattleReplay, ReplayedRaidStartsLikeTheLiveOne) {
    const std::string body = fixture("raid_retry_replay.json");
    load(body);
    ASSERT_EQ(state->getLoadCode(), KXBattleState::kLoaded);
    EXPECT_TRUE(state->isRaidWon());
    EXPECT_TRUE(state->isLimited());
    // A second state reads the same body through the replay path. The two are compared with each
    // other and not with fixed numbers, so the test holds when the fixture's weights change.
    KXBattleState* replay = KXBattleState::create();
    replay->setReplay(true);
    replay->loadReplayInputFromJson(body);
    ASSERT_EQ(replay->getLoadCode(), KXBattleState::kLoaded);
    EXPECT_EQ(replay->isRaidWon(), state->isRaidWon());
    EXPECT_EQ(replay->getDestroyedWeight(), state->getDestroyedWeight());
    EXPECT_EQ(replay->getDestroyPercentage(), state->getDestroyPercentage());
    EXPECT_FLOAT_EQ(replay->getStartDestroyPercentage(), state->getStartDestroyPercentage());
    EXPECT_EQ(replay->getRaidBossId(), "rb-2");
    EXPECT_EQ(replay->getRaidMatchType(), KXBattleState::kRaidRetry);
}

TEST(StoryResult, ReadsItsFieldsAndOnlyTheFirstUnlock) {
    KXBattleDataReader::StoryResult result;
    ASSERT_TRUE(KXBattleDataReader::StoryResult::loadFromString(fixture("story_result.json"), result));
    EXPECT_EQ(std::make_tuple(result.star, result.coin, result.pan), std::make_tuple(2, 10, 20));
    EXPECT_EQ(std::make_tuple(result.rewardCoin, result.rewardPan, result.rewardCardTypeId, result.rewardHeroTypeId,
                              result.rewardHeroGrade),
              std::make_tuple(0, 0, 0, 0, 0));
    EXPECT_EQ(std::make_tuple(result.beforeLevel, result.level), std::make_tuple(3, 4));
    EXPECT_EQ(std::make_tuple(result.unlockedBuildingGrade, result.unlockedBuildingTypeId), std::make_tuple(2, 7));
    // The unlock that is read belongs to a building, so the unit's pair stays at 0.
    EXPECT_EQ(std::make_tuple(result.unlockedUnitGrade, result.unlockedUnitTypeId), std::make_tuple(0, 0));
    // The 9 is a mark: a failed read has to return false and leave the result as it was.
    result.star = 9;
    EXPECT_FALSE(KXBattleDataReader::StoryResult::loadFromString("<html>", result));
    EXPECT_EQ(result.star, 9);
}

}  // namespace
}  // namespace battletest
