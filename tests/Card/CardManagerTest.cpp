/*
 * Checks how the card manager sorts, slices, stores and removes cards, and how the card store
 * keeps a player's picks. A test writes master data with useCards, fills a manager, changes the
 * edit type or the decks, and compares what the manager then returns. The edit type is state that
 * later reads depend on, since it decides both the visible part of the list and the sort type in
 * force. Lookups that find nothing are compared by address with the shared CardManager::EmptyCard.
 */
#include <string>
#include <vector>

#include "Card/CardStore.h"
#include "CardFixture.h"
#include "core/KXJson.h"
#include "core/KXTimeStamp.h"
#include "engine/storage/UserDefault.h"

namespace cardtest {
namespace {

using Tovin::CardManager;
using Tovin::CardStore;

class CardManagerTest : public CardTest {
protected:
    // Reads through the size and index of the current edit type, so the result covers the visible
    // slice and not necessarily the whole list.
    std::vector<std::pair<int, int>> typeAndLevel(const CardManager& manager) const {
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < manager.getCardListSize(); ++i) {
            const CardData* data = manager.getCardDataAtIndex(i);
            out.emplace_back(data->typeId, data->level);
        }
        return out;
    }
    static std::string stored() {
        return engine::UserDefault::getInstance()->getStringForKey(CardManager::kStoredSortTypeKey);
    }
    // Collects the sort type of each stored edit type by switching through them, which leaves the
    // manager on the last one.
    static std::vector<int> sortTypesAfter(CardManager& manager) {
        std::vector<int> out;
        for (int editType = 0; editType < CardManager::kStoredSortTypes; ++editType) {
            manager.setEditType(editType);
            out.push_back(manager.getCurrentSortType());
        }
        return out;
    }
};

TEST_F(CardManagerTest, SortingOrdersByTypeThenStablyByTheKey) {
    useCards({{1, 1}, {3, 1}, {5, 1}, {7, 1}});
    CardManager manager;
    // Cards go in out of type order, and types 7 and 3 share level 3. Type 7 is added first, yet 3
    // must come out ahead of it, which shows that ties follow the type and not the order of
    // adding.
    for (auto [type, level] : std::vector<std::pair<int, int>>{{7, 3}, {3, 3}, {5, 8}, {1, 1}}) {
        manager.addCard(
            CardData("c" + std::to_string(type), static_cast<int16_t>(type), 0, static_cast<int16_t>(level)));
    }
    manager.setEditType(CardManager::kEditSell);
    manager.sortCardList(CardManager::kSortLevel);
    EXPECT_EQ(typeAndLevel(manager), (std::vector<std::pair<int, int>>{{5, 8}, {3, 3}, {7, 3}, {1, 1}}));
    const std::vector<std::pair<int, int>> byType{{1, 1}, {3, 3}, {5, 8}, {7, 3}};
    // No hit points were set, so each comparison is a tie. The list was 5, 3, 7, 1 before this
    // call, so the type order must have been restored first.
    manager.sortCardList(CardManager::kSortHitPoint);
    EXPECT_EQ(typeAndLevel(manager), byType) << "zero stats keep the type order";
    const std::string before = stored();
    // An unknown sort type must leave three things as they were: the list order, the stored text
    // and the current sort type.
    manager.sortCardList(9);
    EXPECT_EQ(typeAndLevel(manager), byType);
    EXPECT_EQ(stored(), before) << "an unknown sort type is not stored";
    EXPECT_EQ(manager.getCurrentSortType(), CardManager::kSortHitPoint);
}

TEST_F(CardManagerTest, RoleEditTypesShowTheirSliceOfThePartitionedList) {
    // Roles 1 and 2 are counted as attack and defence with two cards each. Type 3 has role 10 and
    // belongs to neither.
    useCards({{1, 2}, {2, 1}, {3, 10}, {4, 1}, {5, 2}});
    CardManager manager;
    for (int type = 1; type <= 5; ++type)
        manager.addCard(CardData("c" + std::to_string(type), static_cast<int16_t>(type), 0, 1));
    EXPECT_EQ(manager.getAttackCardCount(), 2);
    EXPECT_EQ(manager.getDefenceCardCount(), 2);
    struct Case {
        int editType;
        int size;
    };
    // Edit type 0 shows both roles, 2 + 2 = 4 cards, without the role 10 card. Types 2 and 3 show
    // one role each, and the others show all five cards.
    for (const Case& c : {Case{0, 4}, Case{2, 2}, Case{3, 2}, Case{1, 5}, Case{4, 5}, Case{5, 5}, Case{6, 5}}) {
        manager.setEditType(c.editType);
        EXPECT_EQ(manager.getCardListSize(), c.size) << c.editType;
    }
    manager.setEditType(CardManager::kEditDefenceDeck);
    // The two attack cards come first in the full list, so index 0 of the defence slice is index 2
    // of the list.
    EXPECT_EQ(manager.getCardDataAtIndex(0), manager.getCardList()[2]);
    EXPECT_EQ(manager.getCardDataAtIndex(0)->cardListData->RoleId, 2);
    // The slice holds two cards, so index 2 is past its end and gives the empty card, although the
    // full list goes on.
    EXPECT_EQ(manager.getCardDataAtIndex(2), &CardManager::EmptyCard);

    // Edit type 1 may order the list freely; coming back to a deck edit puts the roles together again.
    manager.setEditType(CardManager::kEditEnhanceMaterial);
    manager.sortCardList(CardManager::kSortCreatedDate);
    // Stops the test if the roles are still grouped, because the checks below would then pass
    // without any regrouping.
    ASSERT_EQ(manager.getCardList()[0]->cardListData->RoleId, 2) << "the type order broke the partition";
    manager.setEditType(CardManager::kEditAttackDeck);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(manager.getCardDataAtIndex(i)->cardListData->RoleId, 1);
    manager.setEditType(CardManager::kEditDefenceDeck);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(manager.getCardDataAtIndex(i)->cardListData->RoleId, 2);
}

TEST_F(CardManagerTest, SortTypesAreStoredPerEditTypeAndReadBack) {
    useCards({{1, 1}});
    {
        CardManager manager;
        manager.setEditType(CardManager::kEditSell);
        manager.sortCardList(CardManager::kSortRarity);
        // Sorting under the sell edit type changes entry 4 alone; the other entries keep the
        // default 1.
        EXPECT_EQ(stored(), R"({"0":1,"1":1,"2":1,"3":1,"4":5,"5":1})");
        manager.setEditType(CardManager::kEditNone);
        manager.sortCardList(CardManager::kSortCost);
        EXPECT_EQ(stored(), R"({"0":1,"1":1,"2":1,"3":1,"4":5,"5":1})") << "edit type 6 stores nothing";
        EXPECT_EQ(manager.getCurrentSortType(), CardManager::kSortLevel);
    }
    // Drops the settings held in memory, so the second manager has to get its sort types from what
    // was saved.
    engine::UserDefault::destroyInstance();
    {
        CardManager second;
        EXPECT_EQ(sortTypesAfter(second), (std::vector<int>{1, 1, 1, 1, 5, 1})) << "read back from the file";
    }
    struct Case {
        const char* text;
        std::vector<int> sortTypes;
    };
    // A valid object that lacks a key gives 0 for that edit type, so {"4":6} yields 6 for type 4
    // and 0 elsewhere. Text that does not parse gives the default 1 throughout.
    const std::vector<Case> cases{
        {R"({"4":6})", {0, 0, 0, 0, 6, 0}}, {"garbage", {1, 1, 1, 1, 1, 1}}, {"", {1, 1, 1, 1, 1, 1}}};
    for (const Case& c : cases) {
        // The text is in place before the manager is built, and each case gets a new manager, so
        // no sort type carries over.
        engine::UserDefault::getInstance()->setStringForKey(CardManager::kStoredSortTypeKey, c.text);
        CardManager manager;
        EXPECT_EQ(sortTypesAfter(manager), c.sortTypes) << c.text;
    }
}

TEST_F(CardManagerTest, DecksArePackedAndFeedTheBonusTables) {
    // The eighth value is the character target, used by the attack deck (3 and 14), and the ninth
    // is the building target, used by the defence deck (29 and -1).
    useCards({{1, 1, 1, 1, 1, 1, 0, 3},
              {2, 2, 1, 1, 1, 1, 0, 1, 29},
              {3, 1, 1, 1, 1, 1, 0, 14},
              {4, 2, 1, 1, 1, 1, 0, 1, -1}});
    CardManager manager;
    CardData* attack = manager.addCard(CardData("a", 1, 0, 1));
    CardData* defence = manager.addCard(CardData("d", 2, 0, 1));
    CardData* outside = manager.addCard(CardData("o", 3, 0, 1));
    CardData* below = manager.addCard(CardData("b", 4, 0, 1));
    // The stats are set by hand before setDeck, so that the bonus tables have something to add up.
    for (CardData* data : {attack, defence, outside, below}) {
        data->hitPoint = 10;
        data->param = 2;
    }
    // Both the empty card and a null pointer count as gaps. Packing moves the cards forward in
    // their order and fills the rest with the empty card, so {empty, attack, outside} becomes
    // {attack, outside, empty}.
    manager.setDeck({&CardManager::EmptyCard, attack, outside}, {defence, nullptr, below});
    EXPECT_EQ(manager.getCurrentDeck(CardManager::kAttackDeck),
              (CardManager::Deck{attack, outside, &CardManager::EmptyCard}));
    EXPECT_EQ(manager.getCurrentDeck(CardManager::kDefenceDeck),
              (CardManager::Deck{defence, below, &CardManager::EmptyCard}));
    EXPECT_EQ(manager.getBuffValue(3, CardManager::kAttackDeck).hitPoint, 10);
    EXPECT_EQ(manager.getBuffValue(29, CardManager::kDefenceDeck).param, 2);
    // Targets outside the tables (14 for attack, -1 for defence) add nothing and read as the empty card.
    EXPECT_EQ(&manager.getBuffValue(14, CardManager::kAttackDeck), &CardManager::EmptyCard);
    EXPECT_EQ(&manager.getBuffValue(-1, CardManager::kDefenceDeck), &CardManager::EmptyCard);
    // A card whose target gives no bonus still counts as being in the deck, while the empty card
    // that fills a free slot does not.
    EXPECT_TRUE(manager.isDeckContain(outside));
    EXPECT_FALSE(manager.isDeckContain(&CardManager::EmptyCard));
    // One real deck card in the argument is enough, even beside an empty entry.
    EXPECT_TRUE(manager.isInDeck({&CardManager::EmptyCard, below}));
}

TEST_F(CardManagerTest, CardsComeFromDictionariesAndGrantsOnlyWithAMasterRecord) {
    useCards({{1, 1, 100, 1, 1, 3}});
    // Server time is set 600 seconds behind the manual clock, so a creation time taken from the
    // wrong one of the two would show.
    KXTimeStamp::setCorrectTime(static_cast<int>(m_clock.nowMicros() / 1000000) - 600);
    CardManager manager;
    // The entries cover a fractional xp, which is cut from 12.7 to 12, a type without a master
    // record, and a repeated id.
    auto* cards = KXJson::parseJsonToArray(
        R"([{"card_id":"x1","type_id":1,"level":2,"xp":12.7,"max_level":9,"created_time":77},
            {"card_id":"x2","type_id":99,"level":1},
            {"card_id":"x1","type_id":1,"level":5}])");
    manager.setCardList(cards);
    EXPECT_EQ(manager.getStaticCardListSize(), 2) << "the second x1 is listed, the unknown type is not";
    const CardData* first = manager.getCardDataByID("x1");
    EXPECT_EQ(first->level, 2) << "the look-up keeps the first record of an id";
    EXPECT_EQ(first->xp, 12);
    EXPECT_EQ(first->maxLevel, 9);
    EXPECT_EQ(first->createdTime, 77);
    EXPECT_EQ(manager.getCardDataByID("x2"), &CardManager::EmptyCard);
    EXPECT_EQ(manager.createCardDataByDictionary(nullptr), &CardManager::EmptyCard);

    // Only id, type and level matter here: the type's rarity 3 gives the maximum level 30.
    const CardData* granted = manager.createCardDataByCardData(CardData("g1", 1, 0, 4));
    EXPECT_EQ(granted->xp, 607) << "a granted card starts at the threshold of its level";
    EXPECT_EQ(granted->maxLevel, 30) << "and its rarity's maximum level";
    EXPECT_EQ(granted->createdTime, m_clock.nowMicros() / 1000000 - 600) << "in server time";
    EXPECT_EQ(manager.createCardDataByCardData(CardData("g2", 99, 0, 1)), &CardManager::EmptyCard);
    // The two listed cards plus g1 make three; g2 was turned down for its unknown type and not
    // added.
    EXPECT_EQ(manager.getStaticCardListSize(), 3);

    manager.removeCard(&CardManager::EmptyCard);
    // Both pointers are fetched before the call starts, so selling the first can't shift the index
    // used for the second. Removing the empty card just before had no effect, as 3 - 2 = 1
    // remains.
    manager.sellCards({manager.getCardList()[1], manager.getCardList()[2]});
    EXPECT_EQ(manager.getStaticCardListSize(), 1);
    EXPECT_EQ(manager.getAttackCardCount(), 1);
    // Brings server time level with the clock again for the tests that follow. The checks above
    // are all EXPECT, so a failed one doesn't skip this line.
    KXTimeStamp::setCorrectTime(static_cast<int>(m_clock.nowMicros() / 1000000));
}

TEST_F(CardManagerTest, EnhanceWritesTheAnswerIntoTheBaseAndUsesUpTheMaterials) {
    // The card points to effect 11, whose value grows from 100 to 200.
    useCards({{1, 1, 100, 1, 1, 1, 11}}, {{11, 1, 100, 200, 30, 90}});
    CardManager manager;
    CardData* base = manager.addCard(CardData("b", 1, 0, 1));
    CardData* material = manager.addCard(CardData("m", 1, 0, 1));
    auto* answer = KXJson::parseJsonToDictionary(R"({"card":{"level":10,"max_level":10,"xp":2000}})");
    manager.enhanceCard(base, {material}, answer);
    EXPECT_EQ(base->level, 10);
    EXPECT_EQ(base->xp, 2000);
    // The answer carries no effect value, so the manager must work it out from the new level.
    // Level 10 of 10 gives the full 200, which a float holds exactly.
    EXPECT_EQ(base->effectValue, 200.0f);
    EXPECT_EQ(manager.getStaticCardListSize(), 1);
}

TEST_F(CardManagerTest, TheStoreKeepsTheScreensChoices) {
    useCards({{1, 1, 1, 1, 1, 3}, {2, 1}});
    CardManager manager;
    CardData* rare = manager.addCard(CardData("r", 1, 0, 1));
    CardData* plain = manager.addCard(CardData("p", 2, 0, 1));
    CardData* enhanced = manager.addCard(CardData("e", 2, 0, 4));
    CardStore store;

    // The second argument is the most materials allowed, so the third card, rare, is refused and
    // the selection stays on enhanced. That is also why there is no rarity warning yet.
    store.setToMaterial(plain, 2);
    store.setToMaterial(enhanced, 2);
    store.setToMaterial(rare, 2);
    EXPECT_EQ(store.getMaterials(), (std::vector<CardData*>{plain, enhanced})) << "at the maximum nothing is added";
    EXPECT_EQ(store.getSelectedCard(), enhanced);
    EXPECT_TRUE(store.warnEnhancedCard());
    EXPECT_FALSE(store.warnHighRarity());
    // Passing a chosen card again takes it out, and the selection is cleared with it. This frees a
    // place, so rare is accepted below and sets off the rarity warning.
    store.setToMaterial(plain, 2);
    EXPECT_EQ(store.getMaterials(), (std::vector<CardData*>{enhanced})) << "a chosen card is taken out even at max";
    EXPECT_EQ(store.getSelectedCard(), &CardManager::EmptyCard);
    EXPECT_EQ(store.getMaterialAtIndex(1), &CardManager::EmptyCard);
    store.setToMaterial(rare, 2);
    EXPECT_TRUE(store.warnHighRarity());

    // Choosing a base also selects it.
    store.setBaseCard(rare);
    EXPECT_TRUE(store.isBaseCard(rare));
    EXPECT_EQ(store.getSelectedCard(), rare);
    store.setBaseCard(rare);
    EXPECT_EQ(store.getBaseCard(), &CardManager::EmptyCard) << "choosing the base again clears it";

    // The store leaves cards in the slot they were given, unlike the manager's packed decks: plain
    // is still at index 1 below. A null pointer is kept as the empty card.
    store.setCardAtIndex(1, plain, CardManager::kAttackDeck);
    store.setCardAtIndex(0, nullptr, CardManager::kDefenceDeck);
    EXPECT_TRUE(store.isUsingCard(plain));
    EXPECT_FALSE(store.isUsingCard(&CardManager::EmptyCard));
    store.setSelectCard(plain);
    EXPECT_EQ(store.getSelectedCard(), &CardManager::EmptyCard) << "a card in a deck cannot be selected";
    store.setSelectCard(enhanced);
    EXPECT_TRUE(store.isSelectedCard(enhanced));
    // Selecting the same card twice clears the selection.
    store.setSelectCard(enhanced);
    EXPECT_EQ(store.getSelectedCard(), &CardManager::EmptyCard);
    EXPECT_EQ(store.getStoredDeck(CardManager::kAttackDeck)[1], plain);
    EXPECT_EQ(store.getStoredDeck(CardManager::kDefenceDeck)[0], &CardManager::EmptyCard);

    // Empties the materials and the decks together, so plain no longer counts as in use.
    store.reset();
    EXPECT_TRUE(store.getMaterials().empty());
    EXPECT_FALSE(store.isUsingCard(plain));
}

}  // namespace
}  // namespace cardtest
