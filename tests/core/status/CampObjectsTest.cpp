/*
 * Checks how the player state keeps track of the objects in the camp and what it answers about
 * builders, shields, army housing, heroes and the fortress. place() creates an object of a type
 * and grade and registers it, and from then on calls on status() reach it. Tests therefore place
 * first, act through the state, and read the result from the state or the object. The order of
 * placing matters, because builders and camps are used in that order. The shield tests move the
 * clock and the server time correction, which is static and has to be put back.
 */
#include "StatusFixture.h"

namespace {

// The test clock counts microseconds. Dividing by this gives the seconds that the shield calls
// take, and multiplying turns seconds into clock steps.
constexpr int64_t kSecond = 1000000;

TEST_F(StatusTest, ABuilderHutRegisteredTwiceCountsOnce) {
    auto* hut = place<KXConstructor>(kHut, 1);
    // place() has already registered the hut, so this is the second time.
    status()->registerObservedTile(hut);
    EXPECT_EQ(status()->getConstructorCount(), 1);
    status()->clearBuildingData();
    // After the clear the same hut must count again. The check for duplicates therefore has to
    // look at the current list; a mark left on the hut would keep the count at 0.
    status()->registerObservedTile(hut);
    EXPECT_EQ(status()->getConstructorCount(), 1);
    EXPECT_EQ(status()->getConstructors().size(), 1u);
}

TEST_F(StatusTest, BuildersAreHandedOutInListOrder) {
    auto* first = place<KXConstructor>(kHut, 1);
    auto* second = place<KXConstructor>(kHut, 1);
    auto* cannon = place<KXStaticObject>(kCannon, 1);
    auto* wall = place<KXStaticObject>(kCannon, 2);
    auto* tower = place<KXStaticObject>(kCannon, 1);
    EXPECT_EQ(status()->getFreeConstructor(), 2);
    status()->submitConstructor(cannon, false);
    EXPECT_EQ(first->getTarget(), cannon);
    status()->submitConstructor(wall, true);
    EXPECT_EQ(second->getTarget(), wall);
    EXPECT_FALSE(status()->hasSleepingConstructor());
    // The counter is set to zero here because the two submissions above may have posted updates of
    // their own.
    m_updates->reset();
    // Both builders are busy, so nobody takes the tower, yet the update is still posted once.
    status()->submitConstructor(tower, false);
    EXPECT_EQ(m_updates->count(), 1);
    // The builder is found through the object it works on, so the wall leads to the second hut.
    // The flag shows or hides its fairy.
    status()->updateConstructor(wall, false);
    EXPECT_FALSE(second->isFairyVisible());
    status()->updateConstructor(wall, true);
    EXPECT_TRUE(second->isFairyVisible());
    // Freeing also goes by the target. The second builder keeps its wall, which leaves one of the
    // two free.
    status()->freeConstructor(cannon);
    EXPECT_FALSE(first->isBusy());
    EXPECT_EQ(status()->getFreeConstructor(), 1);
}

TEST_F(StatusTest, TheBuilderFinishingFirstIgnoresWeeds) {
    EXPECT_EQ(status()->getMinimumTimeConstructor(), nullptr);
    auto* weedHut = place<KXConstructor>(kHut, 1);
    auto* weed = place<KXStaticObject>(KXTileData::kWeedType, 1);
    status()->submitConstructor(weed, false);
    // The only builder is busy with a weed and is passed over, so the answer is the same as with
    // no builder at all.
    EXPECT_EQ(status()->getMinimumTimeConstructor(), nullptr);

    auto* slow = place<KXConstructor>(kHut, 1);
    auto* fast = place<KXConstructor>(kHut, 1);
    auto* tie = place<KXConstructor>(kHut, 1);
    slow->submitConstruction(place<KXStaticObject>(kCannon, 2), false);  // three hours
    fast->submitConstruction(place<KXStaticObject>(kCannon, 1), false);  // two hours
    tie->submitConstruction(place<KXStaticObject>(kCannon, 1), false);
    // Two builders have two hours left. The one placed first wins the tie, so the comparison must
    // be strictly less.
    EXPECT_EQ(status()->getMinimumTimeConstructor(), fast);
    auto* idle = place<KXConstructor>(kHut, 1);
    // An idle builder comes before every busy one, however short their work is.
    EXPECT_EQ(status()->getMinimumTimeConstructor(), idle);
    (void)weedHut;
}

TEST_F(StatusTest, ABuilderCostsMoreGemsWithEveryBuilderOwned) {
    // From one to four builders the price doubles each time, from 250 to 2000. Counts outside that
    // range, here 0 and 5, cost ten million.
    const std::pair<int, int> prices[] = {{1, 250}, {2, 500}, {3, 1000}, {4, 2000}, {5, 10000000}, {0, 10000000}};
    for (const auto& [owned, gems] : prices) {
        status()->setMaxConstructor(owned);
        EXPECT_EQ(status()->calcGemForBuyConstructor(), gems) << owned;
    }
    EXPECT_EQ(status()->getResourceTypeForBuyConstructor(), 3);
}

TEST_F(StatusTest, ShieldEndIsServerCorrectedAndRemembersItsSecondsForTheReminder) {
    const int64_t device = m_clock.nowMicros() / kSecond;
    // The server is set 100 seconds behind the device, and the shield ends 3600 seconds after
    // server time. Measured against the device clock it would have only 3500 seconds left.
    KXTimeStamp::setCorrectTime(static_cast<int>(device - 100));
    status()->setShieldFinishTime(static_cast<int>(device - 100 + 3600));
    // The remaining time is in milliseconds, while the reminder below keeps seconds.
    EXPECT_EQ(status()->getRemainShieldTime(), 3600000);
    EXPECT_TRUE(status()->isShieldActive());
    EXPECT_EQ(Tovin::NotificationManager::instance()->getShieldTime(), 3600);
    m_clock.advanceMicros(3600 * kSecond);
    EXPECT_EQ(status()->getRemainShieldTime(), 0);
    EXPECT_FALSE(status()->isShieldActive());
    // Ten seconds past the end the remainder would be negative, but it stays at 0.
    m_clock.advanceMicros(10 * kSecond);
    EXPECT_EQ(status()->getRemainShieldTime(), 0);
    // The correction is static and would outlast this test, so the server is set level with the
    // device again.
    KXTimeStamp::setCorrectTime(static_cast<int>(m_clock.nowMicros() / kSecond));
}

TEST_F(StatusTest, ShieldCoolDownsAreDeviceTimePerType) {
    const int64_t device = m_clock.nowMicros() / kSecond;
    KXTimeStamp::setCorrectTime(static_cast<int>(device - 500));
    // Unlike the shield end, this time is taken as device time. With the server 500 seconds
    // behind, a corrected reading would give 560000 and not 60000.
    status()->setShieldCoolTime(device + 60, 2);
    // Types 0 and 4 are not kept, and asking for them gives 0 without disturbing type 2.
    status()->setShieldCoolTime(device + 60, 0);
    status()->setShieldCoolTime(device + 60, 4);
    EXPECT_EQ(status()->getRemainCoolTime(2), 60000);
    EXPECT_TRUE(status()->isShieldCoolTime(2));
    EXPECT_FALSE(status()->isShieldCoolTime(1));
    EXPECT_EQ(status()->getRemainCoolTime(0), 0);
    EXPECT_EQ(status()->getRemainCoolTime(4), 0);
    m_clock.advanceMicros(61 * kSecond);
    EXPECT_FALSE(status()->isShieldCoolTime(2));
    KXTimeStamp::setCorrectTime(static_cast<int>(m_clock.nowMicros() / kSecond));
}

TEST_F(StatusTest, ArmyHousingFillsTheCampsInOrder) {
    status()->setCharacterGrade(kWarrior, 1);
    status()->setCharacterGrade(kGiant, 1);
    // Without a camp there is no room, and the call reports 0 units added.
    EXPECT_EQ(status()->addUnitToCamp(kWarrior), 0);
    auto* small = place<KXArmyCamp>(kArmyCamp, 1);
    auto* large = place<KXArmyCamp>(kArmyCamp, 2);
    EXPECT_EQ(status()->getHousingSizeMAX(), 50);
    // A giant takes 5 places. Four of them fill 20 in the small camp, so the fifth moves on to the
    // large one, and the housing in use is 5 x 5 = 25.
    for (int i = 0; i < 4; ++i) status()->addCharacter(kGiant);
    EXPECT_EQ(small->getUnitCount(kGiant), 4);
    status()->addCharacter(kGiant);
    EXPECT_EQ(large->getUnitCount(kGiant), 1);
    EXPECT_EQ(status()->getHousingSize(), 25);
    EXPECT_EQ(status()->getCharacterCount(kGiant), 5);
    // 25 of the 50 places are taken, so a size of 25 just fits and 26 is one too many.
    EXPECT_TRUE(status()->hasCapacityForSize(25));
    EXPECT_FALSE(status()->hasCapacityForSize(26));
    EXPECT_TRUE(status()->hasCapacityForUnit(kGiant));
    EXPECT_FALSE(status()->hasCapacityForUnit(9));
}

TEST_F(StatusTest, AUnitThatFitsNoSingleCampGoesToTheFirstWhenTheTotalAllows) {
    status()->setCharacterGrade(kWarrior, 1);
    status()->setCharacterGrade(kGiant, 1);
    auto* small = place<KXArmyCamp>(kArmyCamp, 1);
    auto* large = place<KXArmyCamp>(kArmyCamp, 2);
    // Units are put into a chosen camp directly, without the state picking one, to leave both
    // camps nearly full.
    small->addUnitIgnoreCost(kWarrior, 18);
    large->addUnitIgnoreCost(kWarrior, 28);
    // The camps hold 18 + 28 = 46, and a giant would make 51 of 50, so it is refused.
    EXPECT_EQ(status()->addUnitToCamp(kGiant), 0);
    large->removeUnit(kWarrior);
    // With one warrior gone the total is 45, and the giant brings it to exactly 50. Neither camp
    // has five places left, so it goes to the first and overfills that one.
    EXPECT_EQ(status()->addUnitToCamp(kGiant), 1);
    EXPECT_EQ(small->getUnitCount(kGiant), 1);
    EXPECT_EQ(status()->getHousingSize(), 50);
}

TEST_F(StatusTest, RemovingUnitsMovesOnToTheNextCamp) {
    status()->setCharacterGrade(kWarrior, 2);
    auto* first = place<KXArmyCamp>(kArmyCamp, 1);
    auto* second = place<KXArmyCamp>(kArmyCamp, 1);
    first->addUnitIgnoreCost(kWarrior, 2);
    second->addUnitIgnoreCost(kWarrior, 3);
    // The state keeps its own count per unit type, which units put straight into a camp do not
    // change. It is set to 2 + 3 to agree with the camps.
    status()->setCharacter(kWarrior, 5);
    // Four are taken in camp order: both from the first camp, then two of the three in the second,
    // which leaves one.
    status()->removeCharacterFromCamp(kWarrior, 4);
    EXPECT_EQ(status()->getCharacterCount(kWarrior), 1);
    EXPECT_EQ(first->getUnitCount(kWarrior), 0);
    EXPECT_EQ(second->getUnitCount(kWarrior), 1);
    // Asking for more than are left empties the camp and goes no further.
    status()->removeCharacterFromCamp(kWarrior, 5);
    EXPECT_EQ(second->getUnitCount(kWarrior), 0);
    status()->removeCampunits();
    EXPECT_EQ(status()->getHousingSize(), 0);
}

TEST_F(StatusTest, UnitTypesOutsideTheTableChangeNothing) {
    // Unit types run from 0 to 13. Anything outside is ignored by the setters and reads as 0, so a
    // bad type cannot write past the table.
    status()->setCharacter(14, 3);
    status()->setCharacter(-1, 3);
    status()->setCharacterGrade(14, 2);
    status()->addCharacter(20);
    EXPECT_EQ(status()->getCharacterCount(14), 0);
    EXPECT_EQ(status()->getCharacterGrade(-1), 0);
    EXPECT_EQ(status()->getTotalCharacterCount(), 0);
    // The first and the last type are used, and both must count towards the total of 2 + 3.
    status()->setCharacter(0, 2);
    status()->setCharacter(13, 3);
    EXPECT_EQ(status()->getTotalCharacterCount(), 5);
    status()->setCharacterGrade(kWarrior, -4);
    // A negative grade is stored as 0, which makes the unit invalid. Grade 2 is still valid here
    // and grade 3 is above what the warrior has.
    EXPECT_EQ(status()->getCharacterGrade(kWarrior), 0);
    EXPECT_FALSE(status()->isValidCharacter(kWarrior));
    status()->setCharacterGrade(kWarrior, 2);
    EXPECT_TRUE(status()->isValidCharacter(kWarrior));
    status()->setCharacterGrade(kWarrior, 3);
    EXPECT_FALSE(status()->isValidCharacter(kWarrior));
}

TEST_F(StatusTest, TrainingQueuesCountTowardsTheArmy) {
    status()->setCharacterGrade(kWarrior, 1);
    auto* barracks = place<KXMercenaryCenter>(kTraining, 1);
    auto* other = place<KXMercenaryCenter>(kTraining, 1);
    EXPECT_TRUE(barracks->submitTraining(kWarrior));
    EXPECT_TRUE(other->submitTraining(kWarrior));
    EXPECT_TRUE(other->submitTraining(kWarrior));
    // The giant has been given no grade, so its training is refused and does not count in the sum
    // of 1 + 2.
    EXPECT_FALSE(other->submitTraining(kGiant));
    EXPECT_EQ(status()->getAllTraining(), 3);
}

TEST_F(StatusTest, CampObjectsAreFiledByTheirType) {
    auto* castle = place<KXCastle>(kCastle, 1);
    auto* fortress = place<KXFortress>(kFortress, 1);
    auto* heroCamp = place<KXHeroCamp>(kHeroCamp, 1);
    auto* plain = place<KXStaticObject>(kCannon, 1);
    auto* storage = place<KXResourceCollector>(kCoinStorage, 1);
    // Registering the storage a second time must not list it twice.
    status()->registerObservedTile(storage);
    EXPECT_EQ(status()->getCastle(), castle);
    EXPECT_EQ(status()->getFortress(), fortress);
    EXPECT_EQ(status()->getHeroCamps(), std::vector<KXCampObject*>{heroCamp});
    EXPECT_EQ(status()->getStorages().size(), 1u);
    // The cannon belongs to none of these groups, and no group takes it in by mistake.
    EXPECT_TRUE(status()->getArmyCamps().empty());
    (void)plain;
}

TEST_F(StatusTest, HeroCampsByTheirHero) {
    auto* first = place<KXHeroCamp>(kHeroCamp, 1);
    auto* second = place<KXHeroCamp>(kHeroCamp, 1);
    second->setHeroId("hero-7");
    EXPECT_EQ(status()->getHeroCampByHero("hero-7"), second);
    EXPECT_FALSE(status()->isHeroSet("hero-8"));
    // Removing the camp also ends the lookup by its hero, although the camp object still carries
    // the hero's id.
    status()->unregisterHeroCamp(second);
    EXPECT_FALSE(status()->isHeroSet("hero-7"));
    EXPECT_EQ(status()->getHeroCamps(), std::vector<KXCampObject*>{first});
}

TEST_F(StatusTest, FortressUnitsOnlyWithAFortress) {
    // Without a fortress the units go nowhere. They are not kept for later, as the total of 13
    // below shows.
    status()->setUnitToFortress(kGiant, 1, 2);
    EXPECT_FALSE(status()->isRepairedFortress());
    auto* fortress = place<KXFortress>(kFortress, 1);
    EXPECT_TRUE(status()->isRepairedFortress());
    status()->setUnitToFortress(kGiant, 1, 2);
    status()->setUnitToFortress(kWarrior, 2, 3);
    // This counts places and not heads: two giants of 5 and three warriors of 1 make 13. The
    // middle argument is the grade.
    EXPECT_EQ(fortress->getHousingUnitsCount(), 13);
    status()->resetFortressUnits();
    EXPECT_EQ(fortress->getHousingUnitsCount(), 0);
}

TEST_F(StatusTest, FortressInfoRefreshesOnlyARegisteredFortress) {
    // With no fortress registered this must simply return.
    status()->updateFortressInfo();
    auto* fortress = place<KXFortress>(kFortress, 1);
    // The plate is looked up again at each call, because a redraw can add or replace the icon's
    // children.
    auto plate = [fortress] {
        return fortress->getTileView()->getIcon()->getChildByTag(KXTileFortressView::kGuildPlateTag);
    };
    KXApiGuild::GuildData guild;
    guild.id = "g1";
    // Setting the guild does not redraw anything by itself; the plate appears with the next
    // updateFortressInfo().
    status()->setGuildData(guild);
    EXPECT_EQ(plate(), nullptr) << "drawn before the player joined";
    status()->updateFortressInfo();
    EXPECT_NE(plate(), nullptr);
    status()->setGuildData(KXApiGuild::GuildData());
    // This makes the state forget the fortress but leaves the object alive, so its old plate can
    // still be looked at.
    status()->clearBuildingData();
    status()->updateFortressInfo();
    EXPECT_NE(plate(), nullptr) << "a fortress the player state forgot is not redrawn";
}

}  // namespace

namespace {

TEST_F(StatusTest, FortressNeedsAnUpdateWhenTheReportedCountDiffers) {
    EXPECT_FALSE(status()->checkNeedUpdateFortress(5));
    auto* fortress = place<KXFortress>(kFortress, 1);
    // One giant takes 5 places, so a reported 5 agrees with the fortress and needs no update.
    fortress->setUnit(kGiant, 1, 1);
    EXPECT_FALSE(status()->checkNeedUpdateFortress(5));
    EXPECT_TRUE(status()->checkNeedUpdateFortress(7));
    // A differing count is remembered once it has been answered with true. The same 7 does not ask
    // again, but the new value 8 does.
    EXPECT_FALSE(status()->checkNeedUpdateFortress(7));
    EXPECT_TRUE(status()->checkNeedUpdateFortress(8));
    // A negative count is no usable report and asks for nothing.
    EXPECT_FALSE(status()->checkNeedUpdateFortress(-1));
    EXPECT_FALSE(status()->checkNeedUpdateFortress(5));
    // The shared network object outlives a test, so it is dropped to keep what it holds out of the
    // next one.
    KXNetwork::purgeSharedNetwork();
}

}  // namespace
