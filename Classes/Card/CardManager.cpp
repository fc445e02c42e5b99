/*
 * Keeps the player's cards as heap records in one list, with an index by id and running counts of
 * attack and defence cards. A card enters through addCard, which attaches its master record, works
 * out its values and counts its role, and leaves through removeCard, which undoes those steps.
 * Deck slots hold plain pointers to these records or to the shared empty card, and setDeck sums
 * the placed cards into the bonus tables. The edit type must be set before cards are read by index
 * or sorted, because it groups the list by role and picks the slice that visibleRange returns.
 */
#include "Card/CardManager.h"

#include <algorithm>
#include <cmath>

#include "Card/CardUtil.h"
#include "Event/EventInformation.h"
#include "core/KXCardListData.h"
#include "core/KXGameParameter.h"
#include "core/KXJson.h"
#include "core/KXTimeStamp.h"
#include "engine/base/Values.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/storage/UserDefault.h"

namespace Tovin {

CardManager::CardData CardManager::EmptyCard;

namespace {

constexpr int kAttackRole = 1;
constexpr int kDefenceRole = 2;
// JSON keys of the saved sort choices; the position of a key is its edit type, so reordering them
// would swap the choices already stored.
constexpr const char* kSortKeys[CardManager::kStoredSortTypes] = {"0", "1", "2", "3", "4", "5"};

// Master fields order cards that have a record before every card that has none.
template <typename Field>
bool masterDescending(const CardManager::CardData* a, const CardManager::CardData* b, Field field) {
    // Two cards without a record compare as equal, which keeps the strict ordering that the
    // standard sorts demand.
    if (!a->cardListData || !b->cardListData) return a->cardListData && !b->cardListData;
    return field(*a->cardListData) > field(*b->cardListData);
}

bool isStoredSortType(int sortType) {
    return sortType >= CardManager::kSortCreatedDate && sortType <= CardManager::kSortCost;
}

bool hasStoredSortType(int editType) {
    return editType >= 0 && editType < CardManager::kStoredSortTypes;
}

typedef bool (*CardComparator)(const CardManager::CardData*, const CardManager::CardData*);

CardComparator comparatorOf(int sortType) {
    // Indexed directly by SortType, so the entries must stay in the order of that enum's values, 0
    // to 6.
    static const CardComparator comparators[] = {
        &CardManager::compCreatedDate, &CardManager::compLv,     &CardManager::compHitPoint, &CardManager::compParam,
        &CardManager::compRange,       &CardManager::compRarity, &CardManager::compCost,
    };
    return isStoredSortType(sortType) ? comparators[sortType] : nullptr;
}

// Brings a deck to exactly three slots with its cards in front, in their given order: {null, A, B}
// becomes {A, B, empty}. Entries past the third are cut before the packing.
CardManager::Deck packed(CardManager::Deck deck) {
    deck.resize(CardManager::kSlotsPerDeck, &CardManager::EmptyCard);
    std::stable_partition(deck.begin(), deck.end(),
                          [](const CardManager::CardData* card) { return !CardManager::EmptyComp()(card); });
    for (CardManager::CardData*& slot : deck) {
        // Null and cards of type 0 become the one shared empty card, so addToBonusTables can read
        // through every slot without a null check.
        if (CardManager::EmptyComp()(slot)) slot = &CardManager::EmptyCard;
    }
    return deck;
}

void addStats(CardManager::CardData& into, const CardManager::CardData& card) {
    into.hitPoint += card.hitPoint;
    into.param += card.param;
    into.extraStat += card.extraStat;
    into.range += card.range;
}

int64_t serverNowSeconds() {
    return KXTimeStamp().absoluteTime() - KXTimeStamp::getCorrectTime();
}

}  // namespace

bool CardManager::compCreatedDate(const CardData* a, const CardData* b) {
    return a->createdTime > b->createdTime;
}

bool CardManager::compLv(const CardData* a, const CardData* b) {
    return a->level > b->level;
}

bool CardManager::compHitPoint(const CardData* a, const CardData* b) {
    return a->hitPoint > b->hitPoint;
}

bool CardManager::compParam(const CardData* a, const CardData* b) {
    return a->param > b->param;
}

bool CardManager::compRange(const CardData* a, const CardData* b) {
    return a->range > b->range;
}

bool CardManager::compRarity(const CardData* a, const CardData* b) {
    return masterDescending(a, b, [](const KXCardListData& card) { return card.Rarity; });
}

bool CardManager::compCost(const CardData* a, const CardData* b) {
    return masterDescending(a, b, [](const KXCardListData& card) { return card.Cost; });
}

bool CardManager::compTypeID(const CardData* a, const CardData* b) {
    return a->typeId < b->typeId;
}

// Gives the grouping that visibleRange depends on: roles 2, 10 and 1 come out as 1, 2, 10, so
// attack cards lead and defence cards follow directly.
bool CardManager::compRole(const CardData* a, const CardData* b) {
    // Descending on the negated role is ascending on the role, with the same rule for cards without a record.
    return masterDescending(a, b, [](const KXCardListData& card) { return -static_cast<int>(card.RoleId); });
}

// Both sides start with one deck of empty slots, which makes index 0 valid at once. The saved sort
// choices are read last, over the defaults set by the member initialisers.
CardManager::CardManager()
    : m_attackDecks(1, Deck(kSlotsPerDeck, &EmptyCard)),
      m_defenceDecks(1, Deck(kSlotsPerDeck, &EmptyCard)),
      m_attackBonusTable(kAttackTargets),
      m_defenceBonusTable(kDefenceTargets) {
    resumeSort();
}

// The list is the sole owner of the records; the decks and the id index only point to them, and
// the static empty card is not in the list.
CardManager::~CardManager() {
    for (CardData* card : m_cards) delete card;
}

// The counts restart at zero but the list is not cleared, hence the need for an empty manager:
// cards already held would drop out of the counts that cut the list into slices. An entry that is
// not a dictionary adds nothing.
void CardManager::setCardList(engine::Array* cards) {
    m_attackCardCount = 0;
    m_defenceCardCount = 0;
    if (!cards) return;
    for (std::size_t i = 0; i < cards->count(); ++i) {
        createCardDataByDictionary(dynamic_cast<engine::Dictionary*>(cards->objectAtIndex(i)));
    }
}

CardManager::CardData* CardManager::createCardDataByDictionary(engine::Dictionary* dictionary) {
    if (!dictionary) return &EmptyCard;
    // Experience is read as a double and loses its fraction, so 1250.9 is kept as 1250.
    CardData card(dictionary->valueForKey("card_id")->getCString(),
                  static_cast<int16_t>(dictionary->valueForKey("type_id")->intValue()),
                  static_cast<int32_t>(std::trunc(dictionary->valueForKey("xp")->doubleValue())),
                  static_cast<int16_t>(dictionary->valueForKey("level")->intValue()));
    card.maxLevel = static_cast<int16_t>(dictionary->valueForKey("max_level")->intValue());
    card.createdTime = dictionary->valueForKey("created_time")->intValue();
    if (!addCard(card)) return &EmptyCard;
    return getCardDataByID(card.id);
}

// The record is looked up here as well as in addCard, because the maximum level and the starting
// experience are derived from it first. With an XpLvUpType of 10, a card granted at level 2 starts
// with 25 experience.
CardManager::CardData* CardManager::createCardDataByCardData(const CardData& granted) {
    CardData card = granted;
    card.cardListData = KXGameParameter::sharedParameter()->getCardListData(card.typeId);
    if (!card.cardListData) return &EmptyCard;
    card.maxLevel = static_cast<int16_t>(card.cardListData->DefaultMaxLevel);
    card.xp = CardUtil::calcXpToLvUp(&card, card.level);
    card.createdTime = serverNowSeconds();
    if (!addCard(card)) return &EmptyCard;
    return getCardDataByID(card.id);
}

// Works on its own copy, so the caller's card stays as it was and the returned pointer is the
// stored record. Level and maximum level must be set beforehand, since the growing value is
// computed from them here.
CardManager::CardData* CardManager::addCard(CardData card) {
    card.cardListData = KXGameParameter::sharedParameter()->getCardListData(card.typeId);
    if (!card.cardListData) return nullptr;
    card.eventAttackRate = EventInformation::Instance()->getCardSpecialAttackRate(card.typeId);
    auto* stored = new CardData(std::move(card));
    // Needs the master record attached above; without it no magic data is found and the values are
    // left alone.
    CardUtil::updateParameter(stored);
    m_cards.push_back(stored);
    // The first record under an id keeps the index entry; a later card with the same id joins the
    // list but is not what getCardDataByID returns.
    m_cardsById.emplace(stored->id, stored);
    countRole(stored, 1);
    return stored;
}

// Null, the empty card or any other pointer not in the list is ignored. Decks are not searched, so
// a card must be out of them before this call or a slot would point to a deleted record.
void CardManager::removeCard(CardData* card) {
    auto found = std::find(m_cards.begin(), m_cards.end(), card);
    if (found == m_cards.end()) return;
    countRole(card, -1);
    auto indexed = m_cardsById.find(card->id);
    // The index may hold another record with the same id, and that one has to remain reachable.
    if (indexed != m_cardsById.end() && indexed->second == card) m_cardsById.erase(indexed);
    // Erasing keeps the order of the remaining cards, so a list grouped by role stays grouped.
    m_cards.erase(found);
    delete card;
}

// The pointers in the passed list are dead afterwards, so a CardStore that still holds them as
// selection or materials has to be reset before it reads them.
void CardManager::sellCards(const CardList& cards) {
    for (auto card = cards.rbegin(); card != cards.rend(); ++card) removeCard(*card);
}

// Copies the server's result onto the base card, then removes the materials, which happens even
// when the answer carries no card. The base must not be among the materials, as it would be
// deleted with them.
void CardManager::enhanceCard(CardData* base, const CardList& materials, engine::Dictionary* answer) {
    auto* enhanced = answer ? dynamic_cast<engine::Dictionary*>(answer->objectForKey("card")) : nullptr;
    if (base && enhanced) {
        // A level past the cap or negative experience would show a bar outside its frame.
        base->maxLevel = static_cast<int16_t>(enhanced->valueForKey("max_level")->intValue());
        // The new cap has to be read first: an answer of level 12 with a maximum of 10 is stored
        // as 10.
        base->level = static_cast<int16_t>(std::min<int>(enhanced->valueForKey("level")->intValue(), base->maxLevel));
        base->xp = std::max(0, enhanced->valueForKey("xp")->intValue());
        CardUtil::updateParameter(base);
    }
    sellCards(materials);
}

CardManager::CardData* CardManager::getCardDataByID(const std::string& id) const {
    auto found = m_cardsById.find(id);
    return found == m_cardsById.end() ? &EmptyCard : found->second;
}

// Cuts the list by the role counts, which is right only while the list is grouped by role. With 4
// attack and 3 defence cards, edit type 2 shows [0, 4), type 3 shows [4, 7) and type 0 shows [0,
// 7), which leaves other roles out as an enhance base. Other types show the whole list.
std::pair<std::size_t, std::size_t> CardManager::visibleRange() const {
    const std::size_t attack = static_cast<std::size_t>(m_attackCardCount);
    const std::size_t defence = static_cast<std::size_t>(m_defenceCardCount);
    switch (m_editType) {
        case kEditAttackDeck:
            return {0, attack};
        case kEditDefenceDeck:
            return {attack, attack + defence};
        case kEditEnhanceBase:
            return {0, attack + defence};
        default:
            return {0, m_cards.size()};
    }
}

int CardManager::getCardListSize() const {
    const auto range = visibleRange();
    return static_cast<int>(range.second - range.first);
}

// The index counts from the start of the visible slice: with 4 attack and 3 defence cards, index 2
// in the defence edit type is list position 6, and index 3 gives the empty card.
CardManager::CardData* CardManager::getCardDataAtIndex(int index) const {
    const auto range = visibleRange();
    if (index < 0 || static_cast<std::size_t>(index) >= range.second - range.first) return &EmptyCard;
    const std::size_t position = range.first + static_cast<std::size_t>(index);
    return position < m_cards.size() ? m_cards[position] : &EmptyCard;
}

const CardManager::Deck& CardManager::getCurrentDeck(int deckType) const {
    return deckType == kAttackDeck ? m_attackDecks[m_currentAttackDeck] : m_defenceDecks[m_currentDefenceDeck];
}

// An index outside the list of decks is ignored, which keeps the current index usable as an
// unchecked subscript in getCurrentDeck and setDeck.
void CardManager::changeCurrentDeck(int index, int deckType) {
    std::vector<Deck>& decks = deckType == kAttackDeck ? m_attackDecks : m_defenceDecks;
    if (index < 0 || static_cast<std::size_t>(index) >= decks.size()) return;
    (deckType == kAttackDeck ? m_currentAttackDeck : m_currentDefenceDeck) = index;
}

void CardManager::setDeck(Deck attack, Deck defence) {
    attack = packed(std::move(attack));
    defence = packed(std::move(defence));
    m_attackDecks[m_currentAttackDeck] = attack;
    m_defenceDecks[m_currentDefenceDeck] = defence;
    // The sums start again from zero, otherwise confirming the same decks twice would double every
    // bonus.
    m_attackBonusTable.assign(kAttackTargets, CardData());
    m_defenceBonusTable.assign(kDefenceTargets, CardData());
    addToBonusTables(attack, defence);
}

// Expects packed decks. A card counts only when its role matches its deck: attack cards add to the
// entry of their character type, defence cards to that of their building type. Two attack cards
// with params 5 and 7 on target 3 leave 12 there.
void CardManager::addToBonusTables(const Deck& attack, const Deck& defence) {
    // Targets come from master data that can be downloaded: one outside the tables adds nothing.
    for (int slot = 0; slot < kSlotsPerDeck; ++slot) {
        const CardData* card = attack[slot];
        if (card->cardListData && card->cardListData->RoleId == kAttackRole) {
            const int target = card->cardListData->TargetCharacterType;
            if (target >= 0 && target < kAttackTargets) addStats(m_attackBonusTable[target], *card);
        }
        card = defence[slot];
        if (card->cardListData && card->cardListData->RoleId == kDefenceRole) {
            const int target = card->cardListData->TargetBuildingType;
            if (target >= 0 && target < kDefenceTargets) addStats(m_defenceBonusTable[target], *card);
        }
    }
}

bool CardManager::isDeckContain(const CardData* card) const {
    // Without this check the empty card would be found in any deck that has a free slot.
    if (EmptyComp()(card)) return false;
    for (const std::vector<Deck>* decks : {&m_attackDecks, &m_defenceDecks}) {
        for (const Deck& deck : *decks) {
            if (std::find(deck.begin(), deck.end(), card) != deck.end()) return true;
        }
    }
    return false;
}

bool CardManager::isInDeck(const CardList& cards) const {
    return std::any_of(cards.begin(), cards.end(), [this](const CardData* card) { return isDeckContain(card); });
}

const CardManager::CardData& CardManager::getBuffValue(int targetType, int deckType) const {
    const std::vector<CardData>& table = deckType == kAttackDeck ? m_attackBonusTable : m_defenceBonusTable;
    if (targetType < 0 || static_cast<std::size_t>(targetType) >= table.size()) return EmptyCard;
    return table[targetType];
}

// Called with 1 on adding and -1 on removal; roles other than attack and defence are left
// uncounted, so their cards lie behind both slices.
void CardManager::countRole(const CardData* card, int delta) {
    if (!card->cardListData) return;
    if (card->cardListData->RoleId == kAttackRole) m_attackCardCount += delta;
    if (card->cardListData->RoleId == kDefenceRole) m_defenceCardCount += delta;
}

// Going between the two deck types skips the regrouping, because a sort there stays within one
// slice. The types that show the whole list mix the roles when they sort, so entering a deck type
// from one of them regroups first.
void CardManager::setEditType(int editType) {
    const bool wasDeckEdit = m_editType == kEditAttackDeck || m_editType == kEditDefenceDeck;
    const bool isDeckEdit = editType == kEditAttackDeck || editType == kEditDefenceDeck;
    // Edit types 0, 2 and 3 address their cards as a slice of the list, so they need the role partition back.
    if (editType == kEditEnhanceBase || (isDeckEdit && !wasDeckEdit)) {
        std::stable_sort(m_cards.begin(), m_cards.end(), &compRole);
    }
    // Has to be set before the sort, which takes both its slice and the place to store the choice
    // from the current edit type.
    m_editType = editType;
    if (hasStoredSortType(editType)) sortCardList(m_sortTypes[editType]);
}

// Sorts by type id first and then stably by the chosen key, so equal keys stay in type id order.
// Type 7 at level 3, type 2 at level 3 and type 5 at level 9 end as 5, 2, 7 when sorted by level.
void CardManager::sortCardList(int sortType) {
    const auto range = visibleRange();
    const auto first = m_cards.begin() + static_cast<std::ptrdiff_t>(range.first);
    const auto last = m_cards.begin() + static_cast<std::ptrdiff_t>(std::min(range.second, m_cards.size()));
    std::sort(first, last, &compTypeID);
    const CardComparator comparator = comparatorOf(sortType);
    // An unknown sort type leaves the slice in type id order and is not stored.
    if (!comparator) return;
    std::stable_sort(first, last, comparator);
    // Edit type 6 has no entry of its own: the sale tab may re-sort while it is set, and that must not reach
    // past the six stored types.
    if (!hasStoredSortType(m_editType)) return;
    m_sortTypes[m_editType] = sortType;
    saveSort();
}

int CardManager::getCurrentSortType() const {
    return hasStoredSortType(m_editType) ? m_sortTypes[m_editType] : kSortLevel;
}

void CardManager::saveSort() const {
    KXJson json;
    for (int editType = 0; editType < kStoredSortTypes; ++editType)
        json.pushKV(kSortKeys[editType], m_sortTypes[editType]);
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setStringForKey(kStoredSortTypeKey, json.getJsonString());
    store->flush();
}

// With nothing stored, or text that yields no dictionary, the defaults stay, which sort by level.
// Values are not range-checked here; comparatorOf answers null for one it does not know.
void CardManager::resumeSort() {
    const std::string stored = engine::UserDefault::getInstance()->getStringForKey(kStoredSortTypeKey);
    engine::Dictionary* sorts = stored.empty() ? nullptr : KXJson::parseJsonToDictionary(stored);
    if (!sorts) return;
    for (int editType = 0; editType < kStoredSortTypes; ++editType) {
        m_sortTypes[editType] = sorts->valueForKey(kSortKeys[editType])->intValue();
    }
}

// The methods above change cards without posting this, so a caller announces its changes once it
// is done.
void CardManager::updateView() const {
    engine::NotificationCenter::getInstance()->postNotification(kUpdateViewNotification);
}

}  // namespace Tovin
