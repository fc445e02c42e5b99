/*
 * Holds one gift and turns it into a picture, a name or a message. setInfo reads a gift and
 * setLoginItem a login bonus, each with its own keys, into the same fields; one of them has to run
 * before the getters say anything useful. Everything after that branches on m_itemType, with
 * m_extraTypeId naming which card, building or hero is meant.
 */
#include "UILayer/KXGiftInfo.h"

#include <algorithm>

#include "Card/View/CardView.h"
#include "Hero/HeroDataManager.h"
#include "Hero/HeroUtil.h"
#include "core/KXGameParameter.h"
#include "core/KXJson.h"
#include "core/KXLocalizedString.h"
#include "engine/base/Values.h"
#include "engine/node/Sprite.h"
#include "shell/KXUtil.h"
#include "shell/LayoutLoader.h"

namespace {

// The value starts at 0, which is the result when integerFor writes nothing. An amount of
// 5000000000 becomes 2147483647 rather than a wrapped number.
int intOf(const engine::Dictionary* object, const char* key) {
    int64_t value = 0;
    KXJson::integerFor(object, key, value);
    // Server times and amounts are 64-bit on the wire; the record keeps 32 bits.
    return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

void KXGiftInfo::setInfo(const engine::Dictionary* gift) {
    if (gift == nullptr) return;
    m_id = gift->valueForKey("id")->text();
    // Without a description the field keeps its earlier text.
    if (gift->objectForKey("description") != nullptr) m_description = gift->valueForKey("description")->text();
    m_amount = intOf(gift, "amount");
    m_endTime = intOf(gift, "endTime");
    m_itemType = intOf(gift, "itemType");
    // The type may come under either key; 0 in the first one is taken as not given.
    if (m_itemType == 0) m_itemType = intOf(gift, "itemTypeId");
    // The id sits under a different key for each kind. For the other kinds m_extraTypeId keeps the
    // value it had.
    switch (m_itemType) {
        case kCard:
            m_extraTypeId = intOf(gift, "cardTypeId");
            break;
        case kBuilding:
            m_extraTypeId = intOf(gift, "buildingTypeId");
            break;
        case kHero:
            m_extraTypeId = intOf(gift, "heroTypeId");
            m_hero = Tovin::HeroDataManager::createData(m_extraTypeId, intOf(gift, "heroGrade"),
                                                        intOf(gift, "heroGradeLimit"), intOf(gift, "heroCampGrade"));
            m_heroSkillLevel = intOf(gift, "heroSkillLevel");
            break;
        default:
            break;
    }
}

// The extra id has one key for all kinds here, and m_endTime takes the day of the bonus instead of
// a time. No hero data is created, so m_hero and m_heroSkillLevel stay as they were, as do the id
// and the description.
void KXGiftInfo::setLoginItem(const engine::Dictionary* item) {
    if (item == nullptr) return;
    m_amount = intOf(item, "itemAmount");
    m_itemType = intOf(item, "itemTypeId");
    m_extraTypeId = intOf(item, "extraTypeId");
    m_endTime = intOf(item, "day");
}

// kPoint is not included, so callers that treat it like a resource test for it separately.
bool KXGiftInfo::isResource() const {
    return m_itemType == kPan || m_itemType == kCoin || m_itemType == kGem || m_itemType == kElixir;
}

// Null for an unknown type and for a card that is not in the card list, so the caller has to
// check. Buildings and heroes get only an empty sprite; their real picture comes from
// getGiftImageNode.
engine::Sprite* KXGiftInfo::getGiftImage() const {
    if (isResource()) return KXUtil::resourceImage(m_itemType);
    switch (m_itemType) {
        case kPoint:
            return KXUtil::sprite("icon_lottery_point.png");
        case kCard:
            if (!KXGameParameter::sharedParameter()->getCardListData(m_extraTypeId)) return nullptr;
            return KXUtil::sprite("icon_magic_mini.png");
        case kBuilding:
        case kHero:
            return engine::Sprite::create();
        default:
            return nullptr;
    }
}

// A card, building or hero whose layout, data or frame is missing breaks out of the switch and
// ends as an empty node, as does an unknown type. Resources and points pass on whatever
// getGiftImage returns.
engine::Node* KXGiftInfo::getGiftImageNode() const {
    if (isResource() || m_itemType == kPoint) return getGiftImage();
    switch (m_itemType) {
        case kCard:
            if (auto* card =
                    dynamic_cast<CardView*>(Tovin::LayoutLoader::createNodeByLayoutName(CardView::kLayoutName))) {
                // A gift card shows no event raise.
                card->changeFrame(m_extraTypeId, CardView::kNormalAttackRate);
                return card;
            }
            break;
        case kBuilding: {
            const auto* building = KXGameParameter::sharedParameter()->getBuildingData(m_extraTypeId, 1);
            // The texture is loaded before the sprite is asked for by name; if that fails, the
            // empty node is used.
            if (!building || !KXUtil::loadTextureCache(building, true, false)) break;
            char name[256];
            KXUtil::getBuildingSpriteName(building, building->ImageGrade, 1, 1, name, sizeof(name));
            return KXUtil::sprite(name);
        }
        case kHero:
            if (engine::SpriteFrame* frame = Tovin::HeroUtil::heroSpriteFrame(m_extraTypeId))
                return engine::Sprite::createWithSpriteFrame(frame);
            break;
        default:
            break;
    }
    return engine::Node::create();
}

// An unknown type gives an empty name, which then also goes into the messages below.
std::string KXGiftInfo::getGiftName() const {
    if (isResource() || m_itemType == kPoint) return KXLocalizedString::getResourceText(m_itemType);
    switch (m_itemType) {
        case kCard:
            return KXLocalizedString::getCardNameByID(m_extraTypeId);
        case kBuilding:
            return KXLocalizedString::getBuildingNameByID(m_extraTypeId);
        case kHero:
            return KXLocalizedString::getHeroNameByID(m_extraTypeId);
        default:
            return std::string();
    }
}

// The name goes in first, and the amount is then put into the text that already contains it.
std::string KXGiftInfo::formatGiftMessage(const char* key) const {
    const std::string named = KXLocalizedString::replaceWithName(KXLocalizedString::get(key), getGiftName());
    return KXLocalizedString::replaceWithNumber(named, m_amount);
}

// Only cards look at cardInGiftBox. A building shows its bare name without an amount, and heroes
// fall to the default, so they share the resource text with their own name in it.
std::string KXGiftInfo::formatLoginGiftMessage(bool cardInGiftBox) const {
    switch (m_itemType) {
        case kCard:
            return formatGiftMessage(cardInGiftBox ? "UI_LOGINBONUS_RECEIVED_CARD_IN_GIFTBOX"
                                                   : "UI_LOGINBONUS_RECEIVED_CARD");
        case kBuilding:
            return getGiftName();
        case kPoint:
            return formatGiftMessage("UI_LOGINBONUS_RECEIVED_POINT");
        default:
            return formatGiftMessage("UI_LOGINBONUS_RECEIVED_RESOURCE");
    }
}
