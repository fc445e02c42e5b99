/*
 * Checks the requests sent by the build, training, lab, shop, deco and hero calls, and follows one
 * building upgrade all the way to a handler. The tables give each call sample arguments and the
 * request expected from them, which expectSent compares within the family's TEST_P. Wall pieces
 * are real camp objects made by the factory and held by the test while moveWalls reads them. The
 * last test uses FamilyRoadTest instead: it queues an answer on the game server, sends the
 * upgrade, steps until UpgradeScreen has been called, and then inspects both the answer and the
 * recorded request.
 */
#include <memory>

#include "FamilyTestSupport.h"
#include "camp/KXStaticObject.h"
#include "camp/KXTileCreator.h"
#include "core/KXApiBuild.h"
#include "core/KXApiDeco.h"
#include "core/KXApiHero.h"
#include "core/KXApiLab.h"
#include "core/KXApiShop.h"
#include "core/KXApiTraining.h"
#include "core/KXJson.h"

namespace families {
namespace {

using Target = engine::Ref*;
using Callback = KXApi::SEL_ApiResponse;

// Lets a unique_ptr own a reference-counted object by dropping one reference instead of deleting
// it. No null check is needed, since unique_ptr does not call its deleter for a null pointer.
struct Releaser {
    void operator()(engine::Ref* object) const { object->release(); }
};

// A wall piece as the camp's factory makes it, held by the test.
std::unique_ptr<KXStaticObject, Releaser> wall(const std::string& id, int x, int y) {
    KXTileData tile;
    tile.type = 11;
    tile.id = id;
    // Tile coordinates are 16 bits wide, so the int arguments must lie within -32768 to 32767 to
    // arrive unchanged.
    tile.x = static_cast<int16_t>(x);
    tile.y = static_cast<int16_t>(y);
    KXStaticObject* piece = KXTileCreator::createStaticObject(tile);
    // Takes the reference that Releaser later gives back. Without this pair the unique_ptr would
    // release a reference the test never took.
    piece->retain();
    return std::unique_ptr<KXStaticObject, Releaser>(piece);
}

class BuildRequests : public FamilyRequestTest {};

TEST_P(BuildRequests, CarryTheirTypePathAndBody) {
    expectSent(GetParam());
}

// Expected bodies are raw strings: the id b"1 in a lambda must appear as b\"1 in the JSON. For
// weeds the id is part of the path, so "w 1/../2" becomes w%201%2F..%2F2; the space and slashes
// are encoded, the dots are not, and the id stays one segment. Empty ids are still sent, as an
// empty JSON value or as a path ending in a slash. buildNew takes x and y first, yet its body puts
// typeId first.
INSTANTIATE_TEST_SUITE_P(
    Operations, BuildRequests,
    ::testing::Values(
        RequestCase{"BuildNew", [](Target t, Callback c) { KXApiBuild::buildNew(3, 4, 1001, t, c); }, 10, "POST",
                    "/build/new", R"({"typeId":1001,"x":3,"y":4})"},
        RequestCase{"BuildMoveEscapesTheId", [](Target t, Callback c) { KXApiBuild::buildMove(5, 6, "b\"1", t, c); },
                    11, "POST", "/build/move", R"({"buildingId":"b\"1","x":5,"y":6})"},
        RequestCase{"BuildCancel", [](Target t, Callback c) { KXApiBuild::buildCancel("b1", t, c); }, 12, "POST",
                    "/build/cancel", R"({"buildingId":"b1"})"},
        RequestCase{"BuildUpgrade", [](Target t, Callback c) { KXApiBuild::buildUpgrade("b1", t, c); }, 13, "POST",
                    "/build/upgrade", R"({"buildingId":"b1"})"},
        RequestCase{"BuildUpgradeWithEmptyIdSendsItEmpty",
                    [](Target t, Callback c) { KXApiBuild::buildUpgrade("", t, c); }, 13, "POST", "/build/upgrade",
                    R"({"buildingId":""})"},
        RequestCase{"BuildSell", [](Target t, Callback c) { KXApiBuild::buildSell("b1", t, c); }, 14, "POST",
                    "/build/sell", R"({"buildingId":"b1"})"},
        RequestCase{"BuildCompleteUsingGem",
                    [](Target t, Callback c) { KXApiBuild::buildCompleteUsingGem("b1", t, c); }, 15, "POST",
                    "/build/complete", R"({"buildingId":"b1"})"},
        RequestCase{"BuildNewBuyResource",
                    [](Target t, Callback c) { KXApiBuild::buildNewBuyResource(1, 2, 1003, t, c); }, 16, "POST",
                    "/build/buy_resource_and_new", R"({"typeId":1003,"x":1,"y":2})"},
        RequestCase{"BuildUpgradeBuyResource",
                    [](Target t, Callback c) { KXApiBuild::buildUpgradeBuyResource("b1", t, c); }, 17, "POST",
                    "/build/buy_resource_and_upgrade", R"({"buildingId":"b1"})"},
        RequestCase{"Charge", [](Target t, Callback c) { KXApiBuild::charge("b1", t, c); }, 18, "POST", "/build/charge",
                    R"({"buildingId":"b1"})"},
        RequestCase{"BuyResourceAndCharge", [](Target t, Callback c) { KXApiBuild::buyResourceAndCharge("b1", t, c); },
                    19, "POST", "/build/buy_resource_and_charge", R"({"buildingId":"b1"})"},
        RequestCase{"ReplaceBuildingType",
                    [](Target t, Callback c) { KXApiBuild::replaceBuildingType("b1", 1201, t, c); }, 20, "POST",
                    "/build/replace_type", R"({"buildingId":"b1","typeId":1201})"},
        RequestCase{"MoveWallsInTheGivenOrder",
                    [](Target t, Callback c) {
                        // The walls are made inside the lambda, so they exist when the case runs
                        // and stay alive for the whole moveWalls call. The first has the larger x
                        // and the later id, so a call that sorted by either would change the body
                        // and fail.
                        auto first = wall("w2", 10, 11);
                        auto second = wall("w\"1", 9, 11);
                        // Only plain pointers are handed over; first and second keep their
                        // references and give them back when the lambda ends.
                        KXApiBuild::moveWalls({first.get(), second.get()}, t, c);
                    },
                    21, "POST", "/build/bulk_move",
                    R"({"buildings":[{"buildingId":"w2","x":10,"y":11},{"buildingId":"w\"1","x":9,"y":11}]})"},
        RequestCase{"MoveNoWalls", [](Target t, Callback c) { KXApiBuild::moveWalls({}, t, c); }, 21, "POST",
                    "/build/bulk_move", R"({"buildings":[]})"},
        RequestCase{"RemoveWeedsEncodesTheIdIntoOneSegment",
                    [](Target t, Callback c) { KXApiBuild::removeWeeds("w 1/../2", t, c); }, 22, "DELETE",
                    "/weeds/w%201%2F..%2F2", ""},
        RequestCase{"RemoveWeedsWithEmptyIdEndsInSlash",
                    [](Target t, Callback c) { KXApiBuild::removeWeeds("", t, c); }, 22, "DELETE", "/weeds/", ""},
        RequestCase{"PlantGet", [](Target t, Callback c) { KXApiBuild::plantGet("p1", t, c); }, 60, "POST",
                    "/plant/get", R"({"buildingId":"p1"})"}),
    caseName);

class TrainingRequests : public FamilyRequestTest {};

TEST_P(TrainingRequests, CarryTheirTypePathAndBody) {
    expectSent(GetParam());
}

// The two numbers after the building id are typeId and then count: ("b1", 2, 5) must not come out
// as type 5, count 2. Buying the missing resources sends no count, and completing with gems names
// only the building, because it covers the whole queue.
INSTANTIATE_TEST_SUITE_P(
    Operations, TrainingRequests,
    ::testing::Values(RequestCase{"TrainingDo",
                                  [](Target t, Callback c) { KXApiTraining::trainingDo("b1", 2, 5, t, c); }, 30, "POST",
                                  "/training/do", R"({"buildingId":"b1","typeId":2,"count":5})"},
                      RequestCase{"TrainingCancel",
                                  [](Target t, Callback c) { KXApiTraining::trainingCancel("b1", 2, 1, t, c); }, 31,
                                  "POST", "/training/cancel", R"({"buildingId":"b1","typeId":2,"count":1})"},
                      RequestCase{"TrainingCompleteAllUsingGem",
                                  [](Target t, Callback c) { KXApiTraining::trainingCompleteAllUsingGem("b1", t, c); },
                                  32, "POST", "/training/complete", R"({"buildingId":"b1"})"},
                      RequestCase{"TrainingBuyResourceAndDo",
                                  [](Target t, Callback c) { KXApiTraining::trainingBuyResourceAndDo("b1", 3, t, c); },
                                  33, "POST", "/training/buy_resource_and_do", R"({"buildingId":"b1","typeId":3})"}),
    caseName);

class LabRequests : public FamilyRequestTest {};

TEST_P(LabRequests, CarryTheirTypePathAndBody) {
    expectSent(GetParam());
}

// The unit type comes first in the call but second in the body, and its key is unitType, not the
// typeId used for training. The call named for buying resources goes to the path ending in
// upgrade_using_gem.
INSTANTIATE_TEST_SUITE_P(
    Operations, LabRequests,
    ::testing::Values(RequestCase{"LabUpgradeUnit",
                                  [](Target t, Callback c) { KXApiLab::upgradeUnit(4, "lab1", t, c); }, 40, "POST",
                                  "/lab/upgrade", R"({"buildingId":"lab1","unitType":4})"},
                      RequestCase{"LabUpgradeUnitBuyResource",
                                  [](Target t, Callback c) { KXApiLab::upgradeUnitBuyResource(4, "lab1", t, c); }, 41,
                                  "POST", "/lab/upgrade_using_gem", R"({"buildingId":"lab1","unitType":4})"},
                      RequestCase{"LabCompleteUsingGem",
                                  [](Target t, Callback c) { KXApiLab::completeUsingGem("lab1", t, c); }, 42, "POST",
                                  "/lab/complete", R"({"buildingId":"lab1"})"}),
    caseName);

class ShopRequests : public FamilyRequestTest {};

TEST_P(ShopRequests, CarryTheirTypePathAndBody) {
    expectSent(GetParam());
}

// The shield constant reaches the wire as typeId 2, so renumbering the enum would change the
// request. The path is spelled "constructor" although the method is buyConstructer; the two
// spellings are independent, and the path is the one the server sees.
INSTANTIATE_TEST_SUITE_P(
    Operations, ShopRequests,
    ::testing::Values(RequestCase{"BuyShield",
                                  [](Target t, Callback c) { KXApiShop::buyShield(KXApiShop::kShieldMedium, t, c); },
                                  110, "POST", "/shield/buy", R"({"typeId":2})"},
                      RequestCase{"BuyConstructer",
                                  [](Target t, Callback c) { KXApiShop::buyConstructer(10, 11, t, c); }, 111, "POST",
                                  "/constructor/buy", R"({"x":10,"y":11})"},
                      RequestCase{"BuyResource", [](Target t, Callback c) { KXApiShop::buyResource(2, 500, t, c); },
                                  112, "POST", "/shop/buy", R"({"typeId":2,"count":500})"}),
    caseName);

class DecoRequests : public FamilyRequestTest {};

TEST_P(DecoRequests, CarryTheirTypePathAndBody) {
    expectSent(GetParam());
}

// popFromDecoList takes the same x, y and type as buildNew, but here the body keeps them in
// argument order, with typeId last.
INSTANTIATE_TEST_SUITE_P(
    Operations, DecoRequests,
    ::testing::Values(RequestCase{"GetDecoList", &KXApiDeco::getDecoList, 210, "GET", "/deco", ""},
                      RequestCase{"PushToDecoList", [](Target t, Callback c) { KXApiDeco::pushToDecoList("d1", t, c); },
                                  211, "POST", "/deco/push", R"({"buildingId":"d1"})"},
                      RequestCase{"PopFromDecoList",
                                  [](Target t, Callback c) { KXApiDeco::popFromDecoList(7, 8, 3001, t, c); }, 212,
                                  "POST", "/deco/pop", R"({"x":7,"y":8,"typeId":3001})"}),
    caseName);

class HeroRequests : public FamilyRequestTest {};

TEST_P(HeroRequests, CarryTheirTypePathAndBody) {
    expectSent(GetParam());
}

// The lottery is picked by the last path segment: 1 for normal, 2 for premium, 8 for the tutorial,
// and 4 or 5 for a sequence draw depending on its flag. Both sequence draws share type 248, so the
// path alone separates them. These draws POST an empty body, not "{}". In replaceHero the first id
// is the hero taken off and the second the one put in its place.
INSTANTIATE_TEST_SUITE_P(
    Operations, HeroRequests,
    ::testing::Values(
        RequestCase{"SetHeroToMap", [](Target t, Callback c) { KXApiHero::setHeroToMap("h1", 3, 4, t, c); }, 240,
                    "POST", "/hero/put", R"({"heroId":"h1","x":3,"y":4})"},
        RequestCase{"RemoveHeroFromMap", [](Target t, Callback c) { KXApiHero::removeHeroFromMap("h1", t, c); }, 241,
                    "POST", "/hero/remove", R"({"heroId":"h1"})"},
        RequestCase{"Heal", [](Target t, Callback c) { KXApiHero::heal("h1", t, c); }, 242, "POST", "/hero/heal",
                    R"({"heroId":"h1"})"},
        RequestCase{"Boost", [](Target t, Callback c) { KXApiHero::boost("h1", t, c); }, 243, "POST", "/hero/boost",
                    R"({"heroId":"h1"})"},
        RequestCase{"UpgradeHeroCamp", [](Target t, Callback c) { KXApiHero::upgradeHeroCamp("hc1", t, c); }, 244,
                    "POST", "/hero/upgrade_camp", R"({"buildingId":"hc1"})"},
        RequestCase{"UpgradeHeroCampUsingGem",
                    [](Target t, Callback c) { KXApiHero::upgradeHeroCampUsingGem("hc1", t, c); }, 245, "POST",
                    "/hero/buy_resource_and_upgrade_hero_camp", R"({"buildingId":"hc1"})"},
        RequestCase{"DrawNormalLot", &KXApiHero::drawNormalLot, 246, "POST", "/hero/gacha/draw/1", ""},
        RequestCase{"DrawPremiumLot", &KXApiHero::drawPremiumLot, 247, "POST", "/hero/gacha/draw/2", ""},
        RequestCase{"DrawSequencePremiumLotOfFour",
                    [](Target t, Callback c) { KXApiHero::drawSequencePremiumLot(t, c, false); }, 248, "POST",
                    "/hero/gacha/draw/4", ""},
        RequestCase{"DrawSequencePremiumLotOfFive",
                    [](Target t, Callback c) { KXApiHero::drawSequencePremiumLot(t, c, true); }, 248, "POST",
                    "/hero/gacha/draw/5", ""},
        RequestCase{"TutorialLottery", &KXApiHero::tutorialLottery, 251, "POST", "/hero/gacha/draw/8", ""},
        RequestCase{"GetLotCampaign", &KXApiHero::getLotCampaign, 249, "GET", "/hero/gacha", ""},
        RequestCase{"ReplaceHero", [](Target t, Callback c) { KXApiHero::replaceHero("h1", "h2", t, c); }, 250, "POST",
                    "/hero/change", R"({"removeHeroId":"h1","putHeroId":"h2"})"}),
    caseName);

// A building upgrade from the camp's point of view: the answer's new grade reaches the screen's handler.
class UpgradeScreen : public engine::Ref {
public:
    // Has the parameter list that api_response_selector needs, so the network layer can call it
    // like a real screen's handler.
    void onUpgrade(KXNetwork*, KXApi::ResponseData* response) {
        // Stored before the body is parsed, so an unreadable answer still ends the test's wait and
        // shows up as a wrong grade, not as a timeout.
        status = response->status;
        engine::Dictionary* answer = KXJson::parseJsonToDictionary(response->body);
        // The answer holds the number 3, yet it is looked up as a String, the form in which the
        // parser hands it over. A missing grade or another type gives null here and leaves
        // upgradedTo empty.
        auto* grade = answer ? dynamic_cast<engine::String*>(answer->objectForKey("grade")) : nullptr;
        if (grade) upgradedTo = grade->getCString();
    }

    // Zero means that no answer has come yet; the test's wait condition relies on it.
    int status = 0;
    std::string upgradedTo;
};

TEST_F(FamilyRoadTest, BuildingUpgradeGoesThroughTheRoadAndItsAnswerReachesTheScreen) {
    // Queued before the call, so the server has this answer ready when the request arrives.
    gameServer.enqueue(testsupport::CannedResponse::ok(R"({"buildingId":"b7","grade":3})"));
    // The screen lives on the stack and is the callback's target, so it must stay in scope until
    // the answer has been delivered.
    UpgradeScreen screen;
    KXApiBuild::buildUpgrade("b7", &screen, api_response_selector(UpgradeScreen::onUpgrade));
    // The answer arrives only as the loop is stepped. The assertion is fatal because the checks
    // below mean nothing without an answer.
    ASSERT_TRUE(stepUntil([&] { return screen.status != 0; }));

    EXPECT_EQ(screen.status, 200);
    EXPECT_EQ(screen.upgradedTo, "3");
    // Takes the last recorded request, since others may have been sent before the upgrade, and
    // copies it so that it does not depend on the returned list.
    const testsupport::RecordedRequest upgrade = gameServer.requests().back();
    EXPECT_EQ(upgrade.uri, "/build/upgrade");
    EXPECT_EQ(upgrade.body, R"({"buildingId":"b7"})");
    // The empty default turns a missing header into an ordinary mismatch.
    EXPECT_EQ(upgrade.headers.get("Cookie", ""), "session=s-1");
    // The expected hash is computed from the recorded body and URI, in that argument order, so it
    // must cover exactly what went over the wire.
    EXPECT_EQ(upgrade.headers.get("X-VULMO", ""), KXApi::createHash(upgrade.body, upgrade.uri));
}

}  // namespace
}  // namespace families
