/*
 * Derives experience, prices and effect values of cards from the master data, and fills labels and
 * sprites with the results. It keeps no state between calls: the inputs are the card passed in,
 * the shared game parameters and the user's resources. updateParameter is the one place that
 * computes effect value and duration, and the two-effect functions go through it for each part.
 * Most functions answer zero, false or an empty result for a card without a master record.
 */
#include "Card/CardUtil.h"

#include <algorithm>
#include <cmath>

#include "Card/View/ParamaterNode.h"
#include "core/KXCardListData.h"
#include "core/KXFileUtil.h"
#include "core/KXGameParameter.h"
#include "core/KXMagicCardData.h"
#include "core/KXResourceData.h"
#include "core/KXUserStatus.h"
#include "engine/base/Color.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "shell/KXStringBuffer.h"
#include "shell/KXUILayer.h"
#include "shell/KXUtil.h"

namespace Tovin {

namespace {

constexpr int kAttackRole = 1;
constexpr int kDefenceRole = 2;
constexpr int kMaterialRole = 10;
constexpr int kSaleRole = 11;
constexpr int kGrowEffect = 1;
constexpr int kGrowDuration = 2;
constexpr int kNormalLotteryApi = 160;
constexpr int kPremiumLotteryApi = 161;
constexpr int kElevenLotteryApi = 162;
constexpr int kNoTargetIcon = 0;
constexpr int kBuildingTargetIcon = 98;
constexpr float kThumbnailScale = 0.65f;

KXGameParameter* master() {
    return KXGameParameter::sharedParameter();
}

// Null when the card, its record or the magic entry is absent; a caller has to test for it.
const KXMagicCardData* magicOf(const CardManager::CardData* card) {
    return card && card->cardListData ? master()->getMagicCardData(card->cardListData->MagicTypeId) : nullptr;
}

// base + t (max - base) in single precision, truncated; level 1 (and a one-level card) is the base.
float valueAtLevel(int level, int maxLevel, int base, int max) {
    // A maximum level of 1 would make the divisor below zero.
    if (maxLevel <= 1) return static_cast<float>(base);
    // Runs from 0 at level 1 to 1 at the maximum level. Base 10, maximum 25 and level 3 of 5 give
    // t = 0.5 and 17.5, which is cut to 17.
    const float t = static_cast<float>(level - 1) / static_cast<float>(maxLevel - 1);
    const float value = static_cast<float>(base) + t * static_cast<float>(max - base);
    return static_cast<float>(static_cast<int>(value));
}

bool canPay(int resourceType, int amount) {
    return KXUserStatus::sharedStatus()->isAbleConsumeResource(resourceType, amount);
}

void showCharacterIcon(engine::Sprite* sprite, int type) {
    engine::Sprite* icon = KXUtil::sprite(KXStringBuffer<32>("unit_icon_%d.png", type));
    // When no image is found the sprite keeps its present frame, so the default icon set
    // beforehand by replaceTarget remains visible.
    if (icon && icon->displayFrame()) sprite->setDisplayFrame(icon->displayFrame());
}

}  // namespace

// The total experience at which a level is reached, rounded up: an XpLvUpType of 10 gives 10 for
// level 1, 25 for level 2 and 42 for level 3.
int CardUtil::calcXpToLvUp(const CardData* card, int level) {
    if (!card || !card->cardListData) return 0;
    return static_cast<int>(std::ceil(card->cardListData->XpLvUpType * std::pow(static_cast<double>(level), 1.3)));
}

// Gives the progress within the current level and its length. With an XpLvUpType of 10, level 2
// and 30 experience, the level runs from 25 to 42, so current is 5 and span is 17. At the maximum
// level both are 0, so a caller must not divide by span unchecked.
void CardUtil::getCurrentAndNextXp(const CardData* card, int& current, int& span) {
    current = 0;
    span = 0;
    if (!card || card->level >= card->maxLevel) return;
    const int reached = calcXpToLvUp(card, card->level);
    span = calcXpToLvUp(card, card->level + 1) - reached;
    // Cards of level 1 come with no experience at all, below what the level itself asks.
    current = std::min(span, std::max(0, card->xp - reached));
}

int CardUtil::getGainXp(const CardData* base, const CardList& materials, int multiplier) {
    if (!base || !base->cardListData) return 0;
    // The percentage becomes a whole factor with its fraction dropped: 200 gives 2, and 150 gives
    // 1.
    const int bonus = static_cast<int>(master()->getEnhanceTypeIdBonusPercent() / 100.0);
    int gain = 0;
    for (const CardData* material : materials) {
        if (!material || !material->cardListData) continue;
        // Cards of the material role give a flat amount whatever their level, without the bonus
        // for sharing the base's type.
        if (material->cardListData->RoleId == kMaterialRole) {
            gain += material->cardListData->XpLvUpType;
        } else {
            gain += calcXpToLvUp(material, material->level) * (material->typeId == base->typeId ? bonus : 1);
        }
    }
    return gain * multiplier;
}

int CardUtil::calcEnhanceCost(const CardData* base, const CardList& materials) {
    if (!base || !base->cardListData) return 0;
    // Castle level 5, a WheatCost of 20 and three materials cost 300; the price follows the base
    // card, not the materials.
    return master()->getCastleLevel() * base->cardListData->WheatCost * static_cast<int>(materials.size());
}

int CardUtil::calcSellGainMoney(const CardList& cards) {
    // The rate is stored in thousandths, so 300 means 0.3 of the price.
    const float rate = static_cast<float>(master()->getSellOutWheatRate() / 1000.0);
    const int castleLevel = master()->getCastleLevel();
    int total = 0;
    for (const CardData* card : cards) {
        if (!card || !card->cardListData) continue;
        const int price = castleLevel * card->cardListData->WheatCost;
        // Truncating after every card is how the server prices a sale, so the preview does the same.
        if (card->cardListData->RoleId == kSaleRole) {
            total += price;
        } else {
            // With a rate of 0.3, two cards priced 15 give 4 and then 8, where truncating once at
            // the end would give 9.
            total = static_cast<int>(static_cast<float>(total) + static_cast<float>(price) * rate);
        }
    }
    return total;
}

int CardUtil::calcDeckCost(const CardList& deck) {
    int cost = 0;
    for (const CardData* card : deck) {
        if (card && card->typeId != 0 && card->cardListData) cost += card->cardListData->Cost;
    }
    return cost;
}

bool CardUtil::isDeckCostOver(const CardList& deck) {
    // A deck that costs exactly the maximum is still allowed.
    return calcDeckCost(deck) > master()->getMaxDeckCost();
}

int CardUtil::getLotteryCost(int apiType, int premiumDrawCount) {
    switch (apiType) {
        case kNormalLotteryApi:
            return master()->getGachaSoulCost1();
        case kPremiumLotteryApi:
            // The first and second premium draws have their own prices; from a count of 2 on the
            // regular price applies.
            if (premiumDrawCount == 0) return master()->getFirstDiscountedGachaGemCost1();
            if (premiumDrawCount == 1) return master()->getSecondDiscountedGachaGemCost1();
            return master()->getPremiumGachaGemCost1();
        case kElevenLotteryApi:
            return master()->getPremiumGachaGemCost1() * 10;
        default:
            return 0;
    }
}

bool CardUtil::checkLotteryCost(int apiType, int premiumDrawCount) {
    const int price = getLotteryCost(apiType, premiumDrawCount);
    if (apiType == kNormalLotteryApi) return canPay(KXResourceData::kLotteryPoint, price);
    if (apiType == kPremiumLotteryApi || apiType == kElevenLotteryApi) return canPay(KXResourceData::kGem, price);
    // An unknown type has a price of 0, so it is refused here instead of being compared with the
    // player's resources.
    return false;
}

// Sets both values to their base, then replaces the one that grows with level, if either does. It
// must run again whenever level or maximum level changes, and the card needs its master record
// first.
void CardUtil::updateParameter(CardData* card) {
    const KXMagicCardData* magic = magicOf(card);
    if (!magic) return;
    card->effectValue = static_cast<float>(magic->EffectValue1Base);
    card->duration = static_cast<float>(magic->DurationValue1Base);
    if (magic->GrowType == kGrowEffect) {
        card->effectValue = valueAtLevel(card->level, card->maxLevel, magic->EffectValue1Base, magic->EffectValue1Max);
    } else if (magic->GrowType == kGrowDuration) {
        card->duration = valueAtLevel(card->level, card->maxLevel, magic->DurationValue1Base, magic->DurationValue1Max);
    }
}

// For a two-effect card the target values are the type ids of two other cards, and each is worked
// out at the level of the given card. When it answers false, both output records are untouched.
bool CardUtil::getDoubleMagicParamater(const CardData* card, CardData& first, CardData& second) {
    const KXMagicCardData* magic = magicOf(card);
    if (!magic || magic->TargetType != kTwoEffectTargetType) return false;
    const int types[] = {magic->TargetValue1, magic->TargetValue2};
    CardData* records[] = {&first, &second};
    for (int i = 0; i < 2; ++i) {
        CardData part(std::string(), static_cast<int16_t>(types[i]), card->xp, card->level);
        part.maxLevel = card->maxLevel;
        part.cardListData = master()->getCardListData(types[i]);
        updateParameter(&part);
        *records[i] = part;
    }
    return true;
}

void CardUtil::updateDoubleMagicParamater(const CardData* card, int extraLevelCount, ParamaterNode* first,
                                          ParamaterNode* second) {
    CardData records[2];
    if (!getDoubleMagicParamater(card, records[0], records[1])) return;
    if (first) first->setCardStatus(records[0], card->level, extraLevelCount);
    if (second) second->setCardStatus(records[1], card->level, extraLevelCount);
}

engine::Sprite* CardUtil::getRarityImage(int rarity) {
    static const char* const images[] = {"N.png", "N_plus.png", "R.png", "R_plus.png", "SR.png", "SR_plus.png"};
    // Outside 1 to 6 the caller gets a blank sprite, which also keeps the table index in range.
    if (rarity < 1 || rarity > 6) return engine::Sprite::create();
    return KXUtil::sprite(images[rarity - 1]);
}

// Two neighbouring rarities share a frame: 1 and 2 give 1, 3 and 4 give 3, 5 and 6 give 5. Values
// outside are clamped first, so 0 gives 1 and 9 gives 5.
int CardUtil::getFrameRarity(int rarity) {
    const int clamped = std::min(std::max(rarity, 1), 6);
    return clamped % 2 == 1 ? clamped : clamped - 1;
}

std::string CardUtil::getCardImageName(const KXCardListData* card) {
    // Img comes from master data and becomes part of a file name, so a name that isPlainFileName
    // refuses gives an empty string. An Img of "fire" with rarity 3 gives "fire_3.png".
    if (!card || !KXFileUtil::isPlainFileName(card->Img)) return std::string();
    return card->Img + "_" + std::to_string(card->Rarity) + ".png";
}

void CardUtil::setCostLabel(engine::LabelTTF* label, int amount, int resourceType) {
    if (!label) return;
    label->setString(KXStringBuffer<16>("%d", amount).c_str());
    label->setColor(canPay(resourceType, amount) ? engine::Color3B::WHITE : engine::Color3B::RED);
}

void CardUtil::setPlusLabel(engine::LabelTTF* label, int percent) {
    if (!label) return;
    // 5 is shown as "+5%", while 0 and negative values get no plus sign.
    label->setString(KXStringBuffer<16>(percent >= 1 ? "+%d%%" : "%d%%", percent).c_str());
}

void CardUtil::replaceTarget(engine::Sprite* sprite, int cardTypeId) {
    if (!sprite) return;
    // The sprite can be reused for another card, so the earlier building thumbnail must go before
    // the default icon is set.
    sprite->removeAllChildren();
    showCharacterIcon(sprite, kNoTargetIcon);
    const KXCardListData* card = master()->getCardListData(cardTypeId);
    if (!card) return;
    if (card->RoleId == kAttackRole) {
        showCharacterIcon(sprite, card->TargetCharacterType);
    } else if (card->RoleId == kDefenceRole) {
        showCharacterIcon(sprite, kBuildingTargetIcon);
        KXUILayer::loadBuildingsThumbnail();
        engine::Sprite* thumbnail = KXUILayer::getBuildingsThumbnail(card->TargetBuildingType);
        KXUILayer::unLoadBuildingsThumbnail();
        const engine::Size size = sprite->getContentSize();
        // A child's position is relative to its parent, so half the content size centres the
        // thumbnail: a sprite of 100 by 80 puts it at (50, 40).
        thumbnail->setPosition(engine::Point(size.width / 2.0f, size.height / 2.0f));
        thumbnail->setScale(kThumbnailScale);
        sprite->addChild(thumbnail);
    }
}

}  // namespace Tovin
