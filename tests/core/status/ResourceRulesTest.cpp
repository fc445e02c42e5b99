/*
 * Checks how the player's amounts are held within their limits, announced, spent, corrected by the
 * server and shared out to buildings. Types are plain numbers: 1 pan, 2 coins, 3 gems, 4 lottery
 * points and 5 elixir. Setters and adders take the amount before the type, while consuming and
 * checking calls take the type first, so swapped arguments still compile. A limit has to be set
 * before its amount, or the amount is cut to the old limit. Gains also go to placed storages and
 * the castle, whose contents are counted apart from the player's own total.
 */
#include "StatusFixture.h"

namespace {

TEST_F(StatusTest, AmountsStayWithinZeroAndTheLimitButGemsAreNeverCapped) {
    status()->setCoinLimit(5);
    status()->setResource(-5, 2);
    EXPECT_EQ(status()->getCoin(), 0);
    status()->setResource(10, 2);
    EXPECT_EQ(status()->getCoin(), 5);
    status()->setGem(1000000000);
    EXPECT_EQ(status()->getGem(), 1000000000);
    // The sum would be 3000000000, which no 32-bit int can hold, so it stops at 2147483647 and
    // does not wrap to a negative number.
    status()->addGem(2000000000);
    EXPECT_EQ(status()->getGem(), 2147483647);
    status()->setGem(-3);
    EXPECT_EQ(status()->getGem(), 0);
    // A negative limit counts as 0, and so no pan can be held at all.
    status()->setPanLimit(-10);
    status()->setPan(50);
    EXPECT_EQ(status()->getPan(), 0);
    // Elixir counts as unlocked once its type has a limit above zero.
    status()->setResourceLimit(3, 5);
    EXPECT_TRUE(status()->isUnLockElixir());
}

TEST_F(StatusTest, LotteryPointLimitIsTheMasterConstant) {
    EXPECT_EQ(status()->getResourceLimit(4), 500);
    // The getters go on answering 500 from the master data, but the amount is cut to the limit set
    // here: 800 points become 10.
    status()->setResourceLimit(10, 4);
    EXPECT_EQ(status()->getLotteryPointLimit(), 500);
    status()->setLotteryPoint(800);
    EXPECT_EQ(status()->getLotteryPoint(), 10);
    status()->removeAllTiles();
    EXPECT_EQ(status()->getResourceLimit(4), 500);
}

TEST_F(StatusTest, EveryChangePostsUpdateStatusOnce) {
    // The changes run in order on one state and build on each other. The gem is spent after gems
    // were set, and the trophies end at 30 - 5 = 25.
    const std::function<void(KXUserStatus*)> changes[] = {
        [](KXUserStatus* s) { s->setResource(10, 3); },
        [](KXUserStatus* s) { s->addCoin(5); },
        [](KXUserStatus* s) { s->consumeResource(3, 1); },
        [](KXUserStatus* s) { s->consumeAllResource(1); },
        [](KXUserStatus* s) { s->setResourceLimit(100, 2); },
        [](KXUserStatus* s) { s->addPanLimit(10); },
        [](KXUserStatus* s) { s->setTrophy(30); },
        [](KXUserStatus* s) { s->addTrophy(-5); },
    };
    // The state is created before the counting starts, so that updates posted while it is set up
    // are not counted.
    status();
    for (const auto& change : changes) {
        m_updates->reset();
        change(status());
        EXPECT_EQ(m_updates->count(), 1);
    }
    EXPECT_EQ(status()->getTrophy(), 25);
}

TEST_F(StatusTest, UncheckedResourceTypesChangeNothing) {
    status();
    m_updates->reset();
    // Valid types run from 1 to 5. Others return before the update is posted, and reading them
    // gives 0.
    status()->setResource(10, 0);
    status()->setResource(10, 6);
    status()->setResourceLimit(10, -1);
    EXPECT_EQ(m_updates->count(), 0);
    EXPECT_EQ(status()->getResource(6), 0);
    EXPECT_EQ(status()->getResourceLimit(0), 0);
}

TEST_F(StatusTest, ConsumingChecksAndReportsTheMissingPart) {
    status()->setCoinLimit(1000);
    status()->setCoin(100);
    // The amount goes in by reference. If coins are short it comes back as the missing part, 300 -
    // 100 = 200; if they suffice it is left alone.
    int amount = 300;
    EXPECT_FALSE(status()->isAbleConsumeResource(2, amount));
    EXPECT_EQ(amount, 200);
    amount = 100;
    EXPECT_TRUE(status()->isAbleConsumeResource(2, amount));
    EXPECT_EQ(amount, 100);
    status()->setGem(40);
    // Gems are left out of this call and keep their 40, while the coins drop to 0.
    status()->consumeAllResource(3);
    status()->consumeAllResource(2);
    EXPECT_EQ(status()->getGem(), 40);
    EXPECT_EQ(status()->getCoin(), 0);
}

TEST_F(StatusTest, CapacityChecks) {
    status()->setCoinLimit(100);
    status()->setCoin(60);
    // This compares the amount with the limit alone, without the 60 coins held: 101 is over 100.
    // Gems and unknown types are never over.
    EXPECT_TRUE(status()->isOverResourceCapacity(2, 101));
    EXPECT_FALSE(status()->isOverResourceCapacity(2, 100));
    EXPECT_FALSE(status()->isOverResourceCapacity(0, 1000));
    EXPECT_FALSE(status()->isOverResourceCapacity(3, 1000));
    // Here the coins held are added first: 60 + 41 = 101 is over the limit, and 60 + 40 just fits.
    EXPECT_TRUE(status()->isGainedResourceOverCap(2, 41));
    EXPECT_FALSE(status()->isGainedResourceOverCap(2, 40));
    EXPECT_FALSE(status()->isGainedResourceOverCap(3, 1000000));
}

TEST_F(StatusTest, ServerAnswerSetsCoinPanGemAndElixirOnlyWhenPresent) {
    for (int type : {1, 2, 5}) status()->setResourceLimit(1000, type);
    status()->setResource(9, 5);
    status()->setGem(50);
    // A missing "gem" sets the gems to 0, but a missing "elixir" leaves the old 9 in place.
    status()->adjustResource(R"({"coin":10,"pan":20})");
    EXPECT_EQ(status()->getCoin(), 10);
    EXPECT_EQ(status()->getPan(), 20);
    EXPECT_EQ(status()->getGem(), 0);
    EXPECT_EQ(status()->getResource(5), 9);
    status()->adjustResource(R"({"coin":1,"pan":2,"gem":3,"elixir":4})");
    EXPECT_EQ(status()->getResource(5), 4);
    EXPECT_EQ(status()->getGem(), 3);
    // Text that is no JSON, and JSON that is no object, change nothing.
    status()->adjustResource("not json");
    status()->adjustResource("[1,2]");
    EXPECT_EQ(status()->getCoin(), 1);
}

TEST_F(StatusTest, BuildingPriceInGemsIsForTheMissingPartOrElseTheWholeCost) {
    status()->setCoinLimit(1000);
    EXPECT_EQ(status()->calcGemForBuilding(kCannon, 1), 3);
    status()->setCoin(25);
    // With 25 coins in hand only the rest has to be paid for, so the price falls from 3 to 2.
    EXPECT_EQ(status()->calcGemForBuilding(kCannon, 1), 2);
    status()->setCoin(100);
    // With enough coins nothing is missing, and the price is again that of the whole cost. Asking
    // for it takes no coins.
    EXPECT_EQ(status()->calcGemForBuilding(kCannon, 1), 3);
    EXPECT_EQ(status()->getCoin(), 100);
    EXPECT_EQ(status()->calcGemForBuilding(99, 1), 0);
}

TEST_F(StatusTest, GainsSpreadOverStoragesByGradeThenTheCastle) {
    status()->setCoinLimit(100000);
    // The storages are placed out of grade order on purpose, since the result must follow the
    // grade.
    auto* vaultB = place<KXResourceCollector>(kCoinStorage, 2);
    auto* vaultA = place<KXResourceCollector>(kCoinStorage, 1);
    auto* vaultC = place<KXResourceCollector>(kCoinStorage, 2);
    auto* castle = place<KXCastle>(kCastle, 1);
    // An even share would be 1500 / 3 = 500, but the grade 1 storage is full at 100. The other
    // 1400 are split over the two larger ones, 700 each, and nothing is left for the castle.
    status()->addCoin(1500);
    EXPECT_EQ(vaultA->getStoredResource(), 100);
    EXPECT_EQ(vaultB->getStoredResource(), 700);
    EXPECT_EQ(vaultC->getStoredResource(), 700);
    EXPECT_EQ(castle->getStoredCoin(), 0);
    status()->consumeResource(2, 1000);
    EXPECT_EQ(vaultA->getStoredResource() + vaultB->getStoredResource() + vaultC->getStoredResource(), 500);
}

TEST_F(StatusTest, TheRestOfAGainGoesToTheCastleWithinItsCapacity) {
    status()->setCoinLimit(100000);
    auto* castle = place<KXCastle>(kCastle, 1);
    std::vector<KXResourceCollector*> vaults;
    for (int i = 0; i < 3; ++i) vaults.push_back(place<KXResourceCollector>(kCoinStorage, 1));
    // Three storages take 100 each and leave 1200. The castle takes its full 1000, and the last
    // 200 are in no building, though the player's total still counts them.
    status()->addCoin(1500);
    EXPECT_EQ(castle->getStoredCoin(), 1000);
    EXPECT_EQ(status()->getStorages().size(), 3u);
    for (const auto* vault : vaults) EXPECT_EQ(vault->getStoredResource(), 100);
    EXPECT_EQ(status()->getCoin(), 1500);
}

TEST_F(StatusTest, AGainWithoutAStorageOfItsTypeNeverReachesTheCastle) {
    for (int type : {1, 2, 5}) status()->setResourceLimit(100000, type);
    auto* castle = place<KXCastle>(kCastle, 1);
    // The castle only takes what is left over by storages of the same type. With none for coins it
    // gets nothing, and the pan storage placed next does not change that.
    status()->addCoin(500);
    EXPECT_EQ(castle->getStoredCoin(), 0);
    auto* tank = place<KXResourceCollector>(kPanStorage, 1);
    status()->addCoin(500);
    EXPECT_EQ(castle->getStoredCoin(), 0);
    status()->addPan(300);
    EXPECT_EQ(tank->getStoredResource(), 100);
    EXPECT_EQ(castle->getStoredPan(), 200);
    auto* elixirTank = place<KXResourceCollector>(kElixirStorage, 1);
    // Elixir overflow is not passed to the castle: the tank takes 100, and the other 200 must not
    // be mixed into the castle's pan.
    status()->addResource(300, 5);
    EXPECT_EQ(elixirTank->getStoredResource(), 100);
    EXPECT_EQ(castle->getStoredPan(), 200);
}

TEST_F(StatusTest, ClearedCampObjectsGetNoMoreResources) {
    status()->setCoinLimit(100000);
    auto* castle = place<KXCastle>(kCastle, 1);
    auto* vault = place<KXResourceCollector>(kCoinStorage, 1);
    // The state forgets its buildings but the objects stay alive, so the pointers can still be
    // read below.
    status()->clearBuildingData();
    status()->addCoin(500);
    EXPECT_EQ(vault->getStoredResource(), 0);
    EXPECT_EQ(castle->getStoredCoin(), 0);
    EXPECT_EQ(status()->getCastle(), nullptr);
}

TEST_F(StatusTest, LevelTakesTheRequiredExperienceOfTheNextLevel) {
    EXPECT_EQ(status()->getLevel(), 1);
    EXPECT_EQ(status()->getRequiredXp(), 100);
    status()->setXp(40);
    // Setting a level puts the experience back to 0 and takes the new requirement from the level
    // table.
    status()->setLevel(2);
    EXPECT_EQ(status()->getXp(), 0);
    EXPECT_EQ(status()->getRequiredXp(), 500);
    status()->setXp(30);
    EXPECT_EQ(status()->getXp(), 30);
}

// Reads the state from inside the state's own "UpdateStatus", as the status header does.
class StateReader : public engine::Ref {
public:
    // Asking for the shared state here would create another one if it were not in place yet while
    // updates are posted.
    void onUpdate(engine::Ref*) { seen.push_back(KXUserStatus::sharedStatus()); }
    std::vector<KXUserStatus*> seen;
};

TEST_F(StatusTest, DestroyStatusKeepsNameGemsAndTrophiesWithoutASecondState) {
    status()->setName("Ada");
    status()->setGem(321);
    status()->setTrophy(77);
    status()->setLevel(3);
    status()->setCoinLimit(100);
    status()->setCoin(50);
    KXApiGuild::GuildData guild;
    guild.id = "g1";
    status()->setGuildData(guild);

    StateReader reader;
    engine::NotificationCenter::getInstance()->addObserver(
        &reader, static_cast<engine::SEL_CallFuncO>(&StateReader::onUpdate), KXUserStatus::kUpdateStatus);
    KXUserStatus::destroyStatus();
    // The reader is a local object, so it must be removed before it goes out of scope, or the next
    // update would call into a dead object.
    engine::NotificationCenter::getInstance()->removeAllObservers(&reader);

    KXUserStatus* fresh = status();
    // Without at least one update the loop below would pass without checking anything.
    ASSERT_FALSE(reader.seen.empty());
    for (KXUserStatus* seen : reader.seen) EXPECT_EQ(seen, fresh);
    EXPECT_EQ(fresh->getName(), "Ada");
    EXPECT_EQ(fresh->getGem(), 321);
    EXPECT_EQ(fresh->getTrophy(), 77);
    EXPECT_EQ(fresh->getLevel(), 1);
    EXPECT_EQ(fresh->getCoin(), 0);
    EXPECT_EQ(KXUserStatus::getGuildID(), "");
}

TEST_F(StatusTest, DecorationsInStorage) {
    engine::Array* list = KXJson::parseJsonToArray(R"([{"typeId":50,"count":2},{"typeId":51,"count":1},
        {"typeId":50,"count":1}])");
    status()->addDecoratioCount(99);
    status()->setupDecoCount(list);
    // Type 50 appears twice in the list and its counts are added, 2 + 1. The 99 added beforehand
    // is gone, because the list replaces what was there.
    EXPECT_EQ(status()->getDecorationCount(50), 3);
    EXPECT_EQ(status()->getDecorationCount(99), 0);
    status()->removeDecorationCount(51);
    // Taking away a type that is not stored does nothing, and adding an unknown one starts it at
    // 1. Type 51 fell to zero and is missing from the list below.
    status()->removeDecorationCount(52);
    status()->addDecoratioCount(53);
    EXPECT_EQ(status()->getDecoList(), (std::vector<std::pair<int, int>>{{50, 3}, {53, 1}}));
    // No list is not an empty list: the counts stay as they were.
    status()->setupDecoCount(nullptr);
    EXPECT_EQ(status()->getDecorationCount(50), 3);
}

}  // namespace
