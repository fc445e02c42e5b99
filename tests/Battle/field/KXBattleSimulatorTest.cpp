/*
 * Plays whole battles through KXBattleSimulator and compares the JSON documents they leave. The
 * answer (camp and attacker) and the log of inputs come from fixture files, inline JSON or
 * KXBattleGenerator, and run() turns them into a document with the end turn, the score and the
 * inputs played. Several tests feed that document back, as the log of another live battle or
 * merged into the answer by replayAnswer(), and expect the same battle. Tests that look inside a
 * running battle call load(), start() and then step() instead of run(). A fieldtest::MasterScope
 * is constructed before each simulator.
 */
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <tuple>

#include "Battle/Sim/KXBattleGenerator.h"
#include "Battle/Sim/KXBattleSimulator.h"
#include "FieldTestSupport.h"

namespace {

// Copies the whole file through its stream buffer. A file that cannot be opened gives an empty
// string and no error here, so the caller sees an empty answer or log.
std::string readFixture(const std::string& name) {
    std::ifstream in(std::string(EMBERFALL_FIXTURES_DIR) + "/battle/sim/" + name);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The answer of a replay: the camp's answer with the end turn and the inputs of a battle's document.
std::string replayAnswer(const std::string& answer, const std::string& document) {
    rapidjson::Document replay;
    replay.Parse(answer.c_str());
    rapidjson::Document played;
    played.Parse(document.c_str());
    auto& allocator = replay.GetAllocator();
    // AddMember appends without looking for a duplicate, so the answer must not hold these keys
    // yet; the document must hold all four, as played[key] needs the member to exist.
    for (const char* key : {"end_turn", "turn_data", "card_data", "hero_skill_data"}) {
        // The value lives in the other document's allocator, so it is deep copied into the
        // replay's before AddMember takes it over by move.
        rapidjson::Value value(played[key], allocator);
        replay.AddMember(rapidjson::Value(key, allocator), value, allocator);
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    replay.Accept(writer);
    return buffer.GetString();
}

// Text that does not parse leaves a null value and throws nothing, so tests check that a run
// succeeded before they index its document. A Document can be moved but not copied; returning the
// local one hands over its allocator too.
rapidjson::Document parse(const std::string& text) {
    rapidjson::Document document;
    document.Parse(text.c_str());
    return document;
}

class Simulated : public ::testing::Test {
protected:
    // Declared first, so it is set up before the other members and destroyed after them.
    // googletest builds a new fixture object for each test.
    fieldtest::MasterScope m_master;
    const std::string m_answer = readFixture("ring_camp.json");
    const std::string m_log = readFixture("ring_log.json");
};

TEST_F(Simulated, TwentyUnitsDestroyAWalledCampAndTakeItsLoot) {
    KXBattleSimulator simulator;
    // A failed run leaves an empty document with no members to index, so the test has to stop here
    // rather than carry on.
    ASSERT_TRUE(simulator.run(m_answer, KXBattleSimulator::kMatching, m_log)) << simulator.getError();
    const rapidjson::Document document = parse(simulator.getDocument());
    EXPECT_EQ(100, document["destroy_rate"].GetInt());
    EXPECT_EQ(3, document["star"].GetInt());
    EXPECT_EQ(20u, document["turn_data"].Size());
    // A battle in which nothing attacks ends at turn 5400, so a lower end turn means the camp fell
    // before time ran out.
    EXPECT_LT(document["end_turn"].GetInt(), 5400);
    EXPECT_EQ(3300, simulator.getState().getTakenCoin());
    EXPECT_EQ(1500, simulator.getState().getTakenPan());
    // The loot is credited to the shared user status as well as counted in the battle state: 3300
    // on top of the 100 already there.
    EXPECT_EQ(100 + 3300, KXUserStatus::sharedStatus()->getResource(KXResourceData::kCoin));
    const KXBattleSimulator::Counters counters = simulator.getCounters();
    EXPECT_EQ(document["end_turn"].GetInt(), counters.turns);
    EXPECT_GT(counters.pathSearches, 0);
}

TEST_F(Simulated, TheReplayOfABattleReproducesItsEndWithoutLootOrNewInputs) {
    KXBattleSimulator live;
    ASSERT_TRUE(live.run(m_answer, KXBattleSimulator::kMatching, m_log));
    const rapidjson::Document played = parse(live.getDocument());

    KXBattleSimulator replay;
    // The log is empty because the inputs travel inside the answer, where replayAnswer() put them
    // from the live document.
    ASSERT_TRUE(replay.run(replayAnswer(m_answer, live.getDocument()), KXBattleSimulator::kReplay, ""))
        << replay.getError();
    const rapidjson::Document replayed = parse(replay.getDocument());
    for (const char* key : {"end_turn", "destroy_rate", "star"}) {
        EXPECT_EQ(played[key].GetInt(), replayed[key].GetInt()) << key;
    }
    // The replay scores the same as the live battle but neither records its inputs a second time
    // nor takes loot.
    EXPECT_EQ(0u, replayed["turn_data"].Size());
    EXPECT_EQ(0, replay.getState().getTakenCoin());
    EXPECT_EQ(0, replay.getState().getTakenPan());
}

TEST_F(Simulated, OneProcessPlaysTheSameBattleTwiceAndADocumentReplaysAsItsOwnLog) {
    std::string documents[3];
    // Rounds 0 and 1 play the fixture log. Round 2, recognised by the address of its element,
    // plays the document of round 0 as its log, which is ready by then because the array is filled
    // in order. Each round has its own simulator, so state left behind in the process by an
    // earlier battle would show up as a differing document.
    for (std::string& document : documents) {
        KXBattleSimulator simulator;
        ASSERT_TRUE(
            simulator.run(m_answer, KXBattleSimulator::kMatching, &document == &documents[2] ? documents[0] : m_log));
        document = simulator.getDocument();
    }
    EXPECT_EQ(documents[0], documents[1]);
    EXPECT_EQ(documents[0], documents[2]);
}

TEST_F(Simulated, GeneratedBattlesPlayTheSameTwiceAndTheirDocumentsAsLogs) {
    for (const unsigned seed : {3u, 5u, 17u}) {
        const KXBattleGenerator::Battle battle = KXBattleGenerator::make(seed, {});
        KXBattleSimulator first;
        ASSERT_TRUE(first.run(battle.answer, KXBattleSimulator::kMatching, battle.log)) << first.getError();
        KXBattleSimulator again;
        // The first battle's document replaces the generated log here, so it must record the
        // inputs completely enough to drive the same battle again.
        ASSERT_TRUE(again.run(battle.answer, KXBattleSimulator::kMatching, first.getDocument()));
        EXPECT_EQ(first.getDocument(), again.getDocument()) << seed;
        // Two equal documents would prove little if nothing had been dropped, so at least one
        // input must be recorded.
        EXPECT_GT(parse(first.getDocument())["turn_data"].Size(), 0u) << seed;
    }
}

// The closest look-up as a walk of every indexed building tile, wall tile, character and hero in list order: the
// first of equal distances wins.
KXBattleUnit* closestByWalkingTheLists(const KXBattleUnitManager& manager, KXBattleUnit& self, unsigned mask,
                                       unsigned exclusion, float maxDistance) {
    // Distances stay squared, and the search starts with the square of the reach as the best so
    // far. The comparison is strict, so a unit exactly at the reach is not found.
    const KXVec2 centre = self.getCenterPositioin();
    float best = maxDistance * maxDistance;
    KXBattleUnit* found = nullptr;
    const auto consider = [&](KXBattleUnit& unit, const KXVec2& position, bool filtered) {
        const float d = position.distanceSq(centre);
        // Buildings, characters and heroes are judged by their kind: a bit in the exclusion mask
        // outweighs a match in the target mask, and the searcher never finds itself. Wall tiles
        // need only be alive, so the exclusion mask does not hide them.
        const bool passes = filtered ? (unit.getKind() & exclusion) == 0 && (unit.getKind() & mask) != 0 &&
                                           &unit != &self && unit.isAttackable()
                                     : unit.isAlive();
        if (-1.0f < d && d < best && passes) {
            best = d;
            found = &unit;
        }
    };
    // These gates choose which lists are walked; consider() still tests each unit's own kind. A
    // mask of 0x401, for example, shares no bit with 0x20e and skips the buildings, but meets both
    // 0x201 and 0x600 and so walks the characters and the heroes.
    if ((mask & 0x20e) != 0) {
        // A building that covers several tiles is measured at each indexed position, so its
        // nearest tile decides.
        for (const auto& [index, ref] : manager.getBuildingMap()) {
            consider(*ref.unit, ref.position, true);
        }
    }
    if ((mask & KXBattleUnit::kKindWall) != 0) {
        for (const auto& [index, ref] : manager.getWallMap()) {
            consider(*ref.unit, ref.position, false);
        }
    }
    // The lists are paired by address, which avoids copying them. Their place after buildings and
    // walls matters: at equal distance the earlier list keeps the find.
    for (const auto& [list, listMask] :
         {std::pair{&manager.getCharacterList(), 0x201u}, {&manager.getHeroList(), 0x600u}}) {
        if ((mask & listMask) != 0) {
            for (KXBattleMoveUnit* unit : *list) {
                consider(*unit, unit->getPosition(), true);
            }
        }
    }
    return found;
}

// The manager finds moving units through squares of the map they move between; at every few turns of generated
// battles each building and unit, with its own masks, within its reach and over the whole map, finds the unit a walk
// of the lists finds.
TEST(GeneratedBattleLookUps, EveryClosestUnitIsTheOneAWalkOfTheListsFinds) {
    fieldtest::MasterScope master;
    for (const unsigned seed : {3u, 19u}) {
        const KXBattleGenerator::Battle battle = KXBattleGenerator::make(seed, {});
        KXBattleSimulator simulator;
        // Loading, starting and stepping by hand leaves the unit manager open to inspection
        // between turns, which run() would not.
        ASSERT_TRUE(simulator.load(battle.answer, KXBattleSimulator::kMatching, battle.log)) << simulator.getError();
        simulator.start();
        KXBattleUnitManager& manager = simulator.getMap().getUnitManager();
        int compared = 0;
        for (int turn = 0; simulator.step(); ++turn) {
            // Samples turns 0, 25, 50 and so on, as walking the lists for each searcher at every
            // turn would be slow.
            if (turn % 25 != 0) {
                continue;
            }
            // Collected anew at each sampled turn, so no pointer from an earlier turn is used
            // after units have come or gone.
            std::vector<KXBattleUnit*> searchers(manager.getCharacterList().begin(), manager.getCharacterList().end());
            searchers.insert(searchers.end(), manager.getHeroList().begin(), manager.getHeroList().end());
            for (const auto& [index, ref] : manager.getBuildingMap()) {
                // The building map can name one building under several tiles; each is to search
                // once.
                if (std::find(searchers.begin(), searchers.end(), ref.unit) == searchers.end()) {
                    searchers.push_back(ref.unit);
                }
            }
            for (KXBattleUnit* self : searchers) {
                for (const float reach : {600.0f, 1000.0f, KXBattleUnitManager::kDefaultMaxDistance}) {
                    // Three reaches times five masks make 15 comparisons for each searcher. A
                    // searcher whose own target mask is 0 has to get null from both look-ups.
                    for (const unsigned mask : {self->getTargetMask(), 0x200u, 0x401u, 0x600u, 0x20fu}) {
                        // Compares the unit pointers and not the distances, so the choice between
                        // equally distant units has to agree as well.
                        ASSERT_EQ(closestByWalkingTheLists(manager, *self, mask, self->getExclusionMask(), reach),
                                  manager.getClosestUnit(*self, mask, self->getExclusionMask(), 0.0f, reach))
                            << "seed " << seed << " turn " << turn << " mask " << mask << " reach " << reach;
                        ++compared;
                    }
                }
            }
        }
        // At 15 comparisons a searcher, passing 1000 takes 67 searchers over the sampled turns
        // (1005), so a battle that ends almost at once cannot pass unnoticed.
        EXPECT_GT(compared, 1000) << seed;
    }
}

// A logged card whose type or level does not fit the input record is skipped live as the replay skips it, so the
// document records what was played and its replay ends the same.
TEST_F(Simulated, ALoggedCardOutOfRangeIsSkippedLiveAsInItsReplay) {
    const KXBattleGenerator::Battle battle = KXBattleGenerator::make(7, {});
    std::string log = battle.log;
    const std::string card = R"("typeId": 1017)";
    // 66553 is 65536 + 1017, so cut to 16 bits it would turn back into card 1017. The search
    // starts at card_data so that a card entry is the one changed. It relies on seed 7 drawing
    // card 1017: without a match find() gives npos and replace() throws std::out_of_range.
    log.replace(log.find(card, log.find("card_data")), card.size(), R"("typeId": 66553)");
    KXBattleSimulator live;
    ASSERT_TRUE(live.run(battle.answer, KXBattleSimulator::kMatching, log)) << live.getError();
    // Neither the number as logged nor its 16-bit remainder may be recorded. The second pattern
    // has no space after the colon, as in compact JSON, unlike the log text searched above.
    EXPECT_EQ(std::string::npos, live.getDocument().find("66553"));
    EXPECT_EQ(std::string::npos, live.getDocument().find(R"("typeId":1017)"));
    KXBattleSimulator replay;
    ASSERT_TRUE(replay.run(replayAnswer(battle.answer, live.getDocument()), KXBattleSimulator::kReplay, ""));
    const rapidjson::Document played = parse(live.getDocument());
    const rapidjson::Document replayed = parse(replay.getDocument());
    for (const char* key : {"end_turn", "destroy_rate", "star"}) {
        EXPECT_EQ(played[key].GetInt(), replayed[key].GetInt()) << key;
    }
}

struct BadInputCase {
    // Becomes the suffix of the test's name, for which googletest accepts letters, digits and
    // underscores.
    const char* name;
    std::string answer;
    std::string log;
    // A fragment that the error text must contain, not the whole text.
    const char* message;
};

class SimulatorInput : public ::testing::TestWithParam<BadInputCase> {};

TEST_P(SimulatorInput, ABadAnswerOrLogGivesAClearErrorAndNoDocument) {
    fieldtest::MasterScope master;
    const BadInputCase& c = GetParam();
    KXBattleSimulator simulator;
    // A refused input shows in three places: run() returns false, the error names the input at
    // fault, and the document stays empty so that it cannot pass for a played battle.
    EXPECT_FALSE(simulator.run(c.answer, KXBattleSimulator::kMatching, c.log));
    EXPECT_NE(std::string::npos, simulator.getError().find(c.message)) << simulator.getError();
    EXPECT_TRUE(simulator.getDocument().empty());
}

// In order: an answer that is broken JSON, a well-formed answer with no user, a log that is JSON
// but an array, and a log object whose turn_data is a number.
INSTANTIATE_TEST_SUITE_P(
    Simulator, SimulatorInput,
    ::testing::Values(BadInputCase{"truncated_answer", R"({"rival": {"buildings": [)", "", "answer"},
                      BadInputCase{"answer_without_user", R"({"rival": {"buildings": []}})", "", "answer"},
                      BadInputCase{"log_not_an_object", fieldtest::answer(R"("buildings": [])"), "[1, 2]", "log"},
                      BadInputCase{"log_entries_not_a_list", fieldtest::answer(R"("buildings": [])"),
                                   R"({"turn_data": 5})", "log"}),
    [](const auto& info) { return std::string(info.param.name); });

// A replay without its camp or its attacker fails to load as the live battle does, never playing an empty battle.
TEST(SimulatorReplay, AnAnswerWithoutRivalOrUserFailsToLoad) {
    fieldtest::MasterScope master;
    // First both parts are missing, then the camp, then the attacker. The end_turn in the last two
    // shows that replay data does not make up for a missing part.
    for (const char* answer :
         {"{}", R"({"user": {"lab": {}}, "end_turn": 10})", R"({"rival": {"buildings": []}, "end_turn": 10})"}) {
        KXBattleSimulator simulator;
        EXPECT_FALSE(simulator.run(answer, KXBattleSimulator::kReplay, "")) << answer;
        EXPECT_NE(std::string::npos, simulator.getError().find("answer")) << answer;
        EXPECT_TRUE(simulator.getDocument().empty()) << answer;
    }
}

// Drops off the field, off the tiles a tap can drop on (3 to 47: the field's corners lie outside) or of units the
// army lacks are skipped; the battle still plays to its end.
TEST_F(Simulated, LoggedDropsOffTheFieldOrOutsideTheArmyAreSkipped) {
    // Turns 3 and 4 use the same point as the accepted turn 5, so their type is what gets them
    // skipped. The other skipped drops use type 10, which turn 5 shows to be in the army, so there
    // it is the place. Of ten entries, turns 5 and 10 remain.
    const std::string log =
        R"({"turn_data": [{"turn": 1, "typeId": 10, "x": -5, "y": 100}, )"
        R"({"turn": 2, "typeId": 10, "x": 70000, "y": 100}, {"turn": 3, "typeId": 7, "x": 1728, "y": 2340}, )"
        R"({"turn": 4, "typeId": 1003, "x": 1728, "y": 2340}, {"turn": 5, "typeId": 10, "x": 1728, "y": 2340}, )"
        R"({"turn": 6, "typeId": 10, "x": 0, "y": 0}, {"turn": 7, "typeId": 10, "x": 0, "y": 3240}, )"
        R"({"turn": 8, "typeId": 10, "x": 4560, "y": 1728}, {"turn": 9, "typeId": 10, "x": 1296, "y": 2592}, )"
        R"({"turn": 10, "typeId": 10, "x": 4512, "y": 1764}]})";
    KXBattleSimulator simulator;
    ASSERT_TRUE(simulator.run(m_answer, KXBattleSimulator::kMatching, log));
    const rapidjson::Document document = parse(simulator.getDocument());
    // Stops the test on a wrong count, since the lines below index two entries. Each accepted drop
    // keeps the turn it was logged at.
    ASSERT_EQ(2u, document["turn_data"].Size());
    EXPECT_EQ(5, document["turn_data"][0]["turn"].GetInt());
    EXPECT_EQ(10, document["turn_data"][1]["turn"].GetInt()) << "tile (47, 3), the last a tap reaches";
}

}  // namespace

namespace {

// A dropped hero fights for the attacker: the camp falls to it long before the last turn; undropped, nothing
// attacks and the battle runs to its end.
TEST(SimulatorHero, ADroppedHeroTakesTheCamp) {
    fieldtest::MasterScope master;
    // The army has no units, just a hero, so any destruction comes from the hero.
    const std::string answer = R"({"rival": {"buildings": [{"typeId": 2, "grade": 1, "x": 27, "y": 27}]}, )"
                               R"("user": {"lab": {"1": {"grade": 1}}, "units": [], )"
                               R"("hero": [{"typeId": 2001, "level": 1, "skillLevel": 1}]}})";
    // Each case holds the log, the end turn and the destruction. An empty log is valid and means a
    // battle without inputs. The 2411 is an exact figure, so a change to the hero's movement,
    // damage or attack timing can shift it.
    const std::tuple<const char*, int, int> cases[] = {
        {"", 5400, 0}, {R"({"turn_data": [{"turn": 3, "typeId": 2001, "x": 1728, "y": 2340}]})", 2411, 100}};
    for (const auto& [log, endTurn, destruction] : cases) {
        KXBattleSimulator simulator;
        ASSERT_TRUE(simulator.run(answer, KXBattleSimulator::kMatching, log)) << simulator.getError();
        const rapidjson::Document document = parse(simulator.getDocument());
        EXPECT_EQ(endTurn, document["end_turn"].GetInt()) << log;
        EXPECT_EQ(destruction, document["destroy_rate"].GetInt()) << log;
    }
}

}  // namespace

namespace {

// Reads the map after init() and before any start() or turn, so the result is the camp as loaded,
// with a type repeated for each unit that has it.
std::vector<int> unitTypesOf(const std::string& answer) {
    fieldtest::Field field(answer);
    field.init();
    std::vector<int> types;
    for (const auto& unit : field.map().getUnits()) {
        types.push_back(unit->getUnitType());
    }
    return types;
}

// Every defence kind, the fortress with its guild units and, on every fifth seed, a raid boss.
TEST(GeneratedCamp, HoldsEveryDefenceKindTheFortressAndOnRaidSeedsTheBoss) {
    // Each seed with the boss it must bring; 0 means none, as it equals neither 3000 nor 3001 in
    // the check below.
    const std::pair<unsigned, int> cases[] = {{3u, 0}, {5u, 3001}, {10u, 3000}};
    for (const auto& [seed, boss] : cases) {
        fieldtest::MasterScope master;
        const KXBattleGenerator::Battle battle = KXBattleGenerator::make(seed, {});
        const std::vector<int> types = unitTypesOf(battle.answer);
        for (const int kind : {9, 10, 12, 13, 14, 15, 20, 25, 27}) {
            EXPECT_NE(types.end(), std::find(types.begin(), types.end(), kind)) << seed << " " << kind;
        }
        for (const int raid : {3000, 3001}) {
            // Checks absence as well as presence: seed 5 must hold 3001 and not 3000, seed 10 the
            // reverse.
            EXPECT_EQ(raid == boss, std::find(types.begin(), types.end(), raid) != types.end()) << seed;
        }
        EXPECT_NE(std::string::npos, battle.answer.find(R"("fortress": [)")) << seed;
    }
}

// The seeded battles are the same under every compiler: seed 7's first hand-cast card, as drawn in one order.
TEST(GeneratedCamp, DrawsTheHandCastCardsInOneOrderUnderEveryCompiler) {
    fieldtest::MasterScope master;
    // C++ leaves the evaluation order of function arguments open, so drawing several of these
    // values within one call could give different cards under different compilers. The test of the
    // out-of-range card also depends on this 1017.
    const rapidjson::Document log = parse(KXBattleGenerator::make(7, {}).log);
    const rapidjson::Value& card = log["card_data"][0];
    EXPECT_EQ(1017, card["typeId"].GetInt());
    EXPECT_EQ(1, card["level"].GetInt());
    EXPECT_EQ(37, card["x"].GetInt());
    EXPECT_EQ(33, card["y"].GetInt());
}

TEST(GeneratedCamp, ARaidBattleReplaysItsDocumentAsItsLogWithTheRaidId) {
    fieldtest::MasterScope master;
    for (const unsigned seed : {5u, 10u}) {
        const KXBattleGenerator::Battle battle = KXBattleGenerator::make(seed, {});
        KXBattleSimulator first;
        ASSERT_TRUE(first.run(battle.answer, KXBattleSimulator::kMatching, battle.log)) << first.getError();
        EXPECT_TRUE(first.getState().isRaid());
        KXBattleSimulator again;
        ASSERT_TRUE(again.run(battle.answer, KXBattleSimulator::kMatching, first.getDocument()));
        EXPECT_EQ(first.getDocument(), again.getDocument()) << seed;
        // The temporary document lives until the end of the full expression, long enough for its
        // string to be compared.
        EXPECT_STREQ("generated-boss", parse(first.getDocument())["raidbossId"].GetString());
    }
}

// The story bosses shoot at units in their reach, and a story battle with all of them plays the same twice.
TEST(StoryBosses, EachBossShootsAndTheirStagePlaysTheSameTwice) {
    const std::string answer = readFixture("story_bosses.json");
    {
        // The first half drives a field by hand; the block ends that field before the scope for
        // the simulated battles is made.
        fieldtest::Field field(answer);
        field.init();
        field.start();
        std::vector<KXBattleCharacter*> targets;
        for (const auto& [x, y] : {std::pair{14, 14}, {14, 38}, {38, 14}, {38, 38}, {26, 26}}) {
            const KXBattleBuilding* boss = field.buildingAt(x, y);
            ASSERT_NE(nullptr, boss) << x << ", " << y;
            KXBattleCharacter* unit = field.drop(10, x, y);
            // The drop names the boss's own tile, so the unit is moved out afterwards. For an
            // attack range R, a point 0.6 R across and 144 up lies within R of the boss's position
            // when 0.8 R is at least 144, that is from R = 180.
            unit->setPosition(boss->getPosition() + KXVec2(0.6f * static_cast<float>(boss->getAttackRange()), 144.0f));
            unit->stopEffect(true, KXBattleUnit::kStopByCard);
            unit->addMaxHitPoint(1000.0f);
            targets.push_back(unit);
        }
        field.advance(200);
        for (const KXBattleCharacter* unit : targets) {
            EXPECT_TRUE(unit->isDamaged()) << unit->getGenerateIndex();
        }
    }
    fieldtest::MasterScope master;
    const std::string log = readFixture("story_bosses_log.json");
    std::string documents[2];
    for (std::string& document : documents) {
        KXBattleSimulator simulator;
        ASSERT_TRUE(simulator.run(answer, KXBattleSimulator::kStory, log)) << simulator.getError();
        document = simulator.getDocument();
    }
    EXPECT_EQ(documents[0], documents[1]);
    EXPECT_GT(parse(documents[0])["turn_data"].Size(), 0u);
}

// Hostile camps the battle answers can bring: each loads and plays its first turns in bounded time and memory,
// with no sanitizer report.
TEST(SimulatedHostileAnswer, HugeCountsAndLootLoadAndPlayBounded) {
    fieldtest::MasterScope master;
    using Mutation = void (*)(rapidjson::Document&);
    // The lambdas capture nothing, so they convert to the plain function pointer type.
    const std::pair<const char*, Mutation> cases[] = {
        {"a guild reinforcement of 2^31 - 1 units",
         [](rapidjson::Document& answer) {
             rapidjson::Value fortress(rapidjson::kArrayType);
             rapidjson::Value entry(rapidjson::kObjectType);
             entry.AddMember("type_id", 1, answer.GetAllocator());
             entry.AddMember("grade", 1, answer.GetAllocator());
             // The largest 32-bit signed value: one more, or the sum of two such numbers, no
             // longer fits in an int.
             entry.AddMember("count", 2147483647, answer.GetAllocator());
             fortress.PushBack(entry, answer.GetAllocator());
             answer["rival"].AddMember("fortress", fortress, answer.GetAllocator());
         }},
        {"2^31 - 1 of every resource in every building",
         [](rapidjson::Document& answer) {
             for (auto& building : answer["rival"]["buildings"].GetArray()) {
                 for (const char* kind : {"coin", "pan", "elixir"}) {
                     // AddMember does not replace an existing member, so the old amount is removed
                     // first to avoid a duplicate key.
                     building.RemoveMember(kind);
                     // StringRef stores the pointer without copying, which suits these string
                     // literals as they outlive the document.
                     building.AddMember(rapidjson::StringRef(kind), 2147483647, answer.GetAllocator());
                 }
             }
         }},
    };
    for (const auto& [name, mutate] : cases) {
        rapidjson::Document answer = parse(readFixture("ring_camp.json"));
        mutate(answer);
        rapidjson::StringBuffer text;
        rapidjson::Writer<rapidjson::StringBuffer> writer(text);
        answer.Accept(writer);
        KXBattleSimulator simulator;
        // The load has to succeed: such a camp is accepted and played, not refused.
        ASSERT_TRUE(simulator.load(text.GetString(), KXBattleSimulator::kMatching, readFixture("ring_log.json")))
            << name;
        simulator.start();
        // Plays at most 300 turns, fewer if step() reports the end. Nothing is compared
        // afterwards; getting through the turns is the test.
        for (int turn = 0; turn < 300 && simulator.step(); ++turn) {
        }
    }
}

}  // namespace
