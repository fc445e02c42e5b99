#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Dictionary;
class Array;
}  // namespace engine

class KXCardListData;

namespace Tovin {

// The player's magic cards: the owned records, the decks the server last confirmed with their bonus tables, and
// the list order chosen for each use of the list.
class CardManager {
public:
    // One owned card, the one record of a card the whole game passes around. An empty id marks an empty slot.
    struct CardData {
        CardData() = default;
        CardData(std::string cardId, int16_t cardTypeId, int32_t cardXp, int16_t cardLevel)
            : id(std::move(cardId)), typeId(cardTypeId), xp(cardXp), level(cardLevel) {}

        std::string id;
        int16_t typeId = 0;
        // 32 bits: the experience thresholds of high levels pass what 16 bits hold.
        int32_t xp = 0;
        int16_t level = 0;
        int16_t maxLevel = 0;
        int64_t createdTime = 0;
        float param = 0.0f;
        float hitPoint = 0.0f;
        float range = 0.0f;
        float extraStat = 0.0f;
        float effectValue = 0.0f;
        float duration = 0.0f;
        const KXCardListData* cardListData = nullptr;
        int32_t eventAttackRate = 0;
    };

    typedef std::vector<CardData*> Deck;
    typedef std::vector<CardData*> CardList;

    // Fills every empty deck slot and answers every look-up that finds nothing.
    static CardData EmptyCard;
    // True for the empty card (and anything standing for no card), so decks can be packed.
    struct EmptyComp {
        bool operator()(const CardData* card) const { return !card || card == &EmptyCard || card->typeId == 0; }
    };

    enum DeckType { kAttackDeck = 1, kDefenceDeck = 2 };
    enum EditType {
        kEditEnhanceBase = 0,
        kEditEnhanceMaterial = 1,
        kEditAttackDeck = 2,
        kEditDefenceDeck = 3,
        kEditSell = 4,
        kEditLottery = 5,
        kEditNone = 6,
    };
    enum SortType {
        kSortCreatedDate = 0,
        kSortLevel = 1,
        kSortHitPoint = 2,
        kSortParam = 3,
        kSortRange = 4,
        kSortRarity = 5,
        kSortCost = 6,
    };

    static constexpr int kSlotsPerDeck = 3;
    static constexpr int kStoredSortTypes = 6;
    static constexpr int kAttackTargets = 14;
    static constexpr int kDefenceTargets = 30;
    static constexpr const char* kStoredSortTypeKey = "StoredSortType";
    static constexpr const char* kUpdateViewNotification = "updateUIView";

    // Each answers whether its first card goes first.
    static bool compCreatedDate(const CardData* a, const CardData* b);
    static bool compLv(const CardData* a, const CardData* b);
    static bool compHitPoint(const CardData* a, const CardData* b);
    static bool compParam(const CardData* a, const CardData* b);
    static bool compRange(const CardData* a, const CardData* b);
    static bool compRarity(const CardData* a, const CardData* b);
    static bool compCost(const CardData* a, const CardData* b);
    static bool compTypeID(const CardData* a, const CardData* b);
    static bool compRole(const CardData* a, const CardData* b);

    CardManager();
    virtual ~CardManager();
    CardManager(const CardManager&) = delete;
    CardManager& operator=(const CardManager&) = delete;

    // Fills an empty manager from the user data's "cards" array.
    void setCardList(engine::Array* cards);
    CardData* createCardDataByDictionary(engine::Dictionary* dictionary);
    // A card granted outside the card screens starts at its level's threshold and its rarity's maximum level.
    CardData* createCardDataByCardData(const CardData& card);
    // Null (nothing added) when the type has no master record.
    CardData* addCard(CardData card);
    void removeCard(CardData* card);
    void sellCards(const CardList& cards);
    void enhanceCard(CardData* base, const CardList& materials, engine::Dictionary* answer);

    CardData* getCardDataByID(const std::string& id) const;
    const std::vector<CardData*>& getCardList() const { return m_cards; }
    int getStaticCardListSize() const { return static_cast<int>(m_cards.size()); }
    // The cards visible in the current edit type.
    int getCardListSize() const;
    CardData* getCardDataAtIndex(int index) const;
    int getAttackCardCount() const { return m_attackCardCount; }
    int getDefenceCardCount() const { return m_defenceCardCount; }

    const Deck& getCurrentDeck(int deckType) const;
    void changeCurrentDeck(int index, int deckType);
    void setDeck(Deck attack, Deck defence);
    bool isDeckContain(const CardData* card) const;
    bool isInDeck(const CardList& cards) const;
    // The accumulator of a target; the empty card for a target outside the table.
    const CardData& getBuffValue(int targetType, int deckType) const;

    void setEditType(int editType);
    int getEditType() const { return m_editType; }
    void sortCardList(int sortType);
    int getCurrentSortType() const;
    void saveSort() const;
    void resumeSort();
    void updateView() const;

private:
    // [first, last) of the list that the current edit type shows.
    std::pair<std::size_t, std::size_t> visibleRange() const;
    void countRole(const CardData* card, int delta);
    void addToBonusTables(const Deck& attack, const Deck& defence);

    std::vector<Deck> m_attackDecks;
    std::vector<Deck> m_defenceDecks;
    std::vector<CardData*> m_cards;
    std::map<std::string, CardData*> m_cardsById;
    int m_currentAttackDeck = 0;
    int m_currentDefenceDeck = 0;
    int m_sortTypes[kStoredSortTypes] = {1, 1, 1, 1, 1, 1};
    int m_editType = kEditLottery;
    std::vector<CardData> m_attackBonusTable;
    std::vector<CardData> m_defenceBonusTable;
    int m_attackCardCount = 0;
    int m_defenceCardCount = 0;
};

}  // namespace Tovin
