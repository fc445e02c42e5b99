#include "UILayer/KXGiftInfo.h"

#include "core/KXLocalizedString.h"
#include "engine/base/Values.h"

void KXGiftInfo::setInfo(const engine::Dictionary* gift) {
    if (gift == nullptr) return;
    m_id = gift->valueForKey("id")->getCString();
    if (gift->objectForKey("description") != nullptr) m_description = gift->valueForKey("description")->getCString();
    m_amount = gift->valueForKey("amount")->intValue();
    m_endTime = gift->valueForKey("endTime")->intValue();
    m_itemType = gift->valueForKey("itemType")->intValue();
    if (m_itemType == 0) m_itemType = gift->valueForKey("itemTypeId")->intValue();
    const char* idKey = m_itemType == kCard       ? "cardTypeId"
                        : m_itemType == kBuilding ? "buildingTypeId"
                        : m_itemType == kHero     ? "heroTypeId"
                                                  : nullptr;
    if (idKey != nullptr) m_extraTypeId = gift->valueForKey(idKey)->intValue();
}

bool KXGiftInfo::isResource() const {
    return m_itemType == kPan || m_itemType == kCoin || m_itemType == kGem || m_itemType == kElixir;
}

std::string KXGiftInfo::getGiftName() const {
    if (isResource()) return KXLocalizedString::getResourceText(m_itemType);
    switch (m_itemType) {
        case kPoint:
            return KXLocalizedString::get("UI_STRING_CONTENT_POINT");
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

std::string KXGiftInfo::formatGiftMessage(const char* key) const {
    const std::string named = KXLocalizedString::replaceWithName(KXLocalizedString::get(key), getGiftName());
    return KXLocalizedString::replaceWithNumber(named, m_amount);
}
