#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Card/CardManager.h"

namespace engine {
class LabelTTF;
class Sprite;
}  // namespace engine

class KXCardListData;
class ParamaterNode;

namespace Tovin {

// The card rules of the client: experience, prices, deck cost, lottery prices and a card's effect at its level,
// plus the label and image helpers the card screens share. Every number comes from the master data; the server
// decides every real outcome, these drive the previews, prices and refusals. None keeps state.
class CardUtil {
public:
    typedef CardManager::CardData CardData;
    typedef std::vector<CardData*> CardList;

    static constexpr int kTwoEffectTargetType = 777;

    // Experience that reaches the level: ceil("XpLvUpType" x level^1.3); 0 without a master record.
    static int calcXpToLvUp(const CardData* card, int level);
    // Experience gathered inside the current level (within 0 and the span) and the span of the level; both 0 at
    // the cap.
    static void getCurrentAndNextXp(const CardData* card, int& current, int& span);
    static int getGainXp(const CardData* base, const CardList& materials, int multiplier);
    static int calcEnhanceCost(const CardData* base, const CardList& materials);
    static int calcSellGainMoney(const CardList& cards);
    static int calcDeckCost(const CardList& deck);
    static bool isDeckCostOver(const CardList& deck);
    static int getLotteryCost(int apiType, int premiumDrawCount);
    static bool checkLotteryCost(int apiType, int premiumDrawCount);

    // Recomputes the effect value and duration at the card's level.
    static void updateParameter(CardData* card);
    // The two single-effect records a two-effect card combines, at the card's experience and levels; false (and
    // nothing written) for a card that is not a two-effect card.
    static bool getDoubleMagicParamater(const CardData* card, CardData& first, CardData& second);
    // Shows the two effects of a two-effect card on their rows at the card's level and the extra level count;
    // either row may be null.
    static void updateDoubleMagicParamater(const CardData* card, int extraLevelCount, ParamaterNode* first,
                                           ParamaterNode* second);

    static engine::Sprite* getRarityImage(int rarity);
    // The rarity whose frame, back and character frame a card of this rarity wears: each odd rarity has its own,
    // an even one shares the one below; a rarity outside 1..6 wears the nearest of 1, 3 and 5.
    static int getFrameRarity(int rarity);
    // "<Img>_<rarity>.png" of the master record; empty without a record, or when its "Img" is empty or could name
    // a file outside the packaged pictures (master data can be downloaded).
    static std::string getCardImageName(const KXCardListData* card);
    // White when the player can pay the amount in the resource, red when not.
    static void setCostLabel(engine::LabelTTF* label, int amount, int resourceType);
    static void setPlusLabel(engine::LabelTTF* label, int percent);
    // Shows on the sprite the icon of what the card of that type strengthens.
    static void replaceTarget(engine::Sprite* sprite, int cardTypeId);
};

}  // namespace Tovin
