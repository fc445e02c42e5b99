#pragma once

#include <cstdint>
#include <string>

#include "Hero/HeroData.h"

namespace engine {
class Dictionary;
class Node;
class Sprite;
}  // namespace engine

// One reward the server hands out (a gift box entry, a login reward, a treasure box, a raid reward): an amount of
// one item type, with what a card, building or hero gift needs, and the texts and pictures that show it.
class KXGiftInfo {
public:
    static constexpr int kPan = 1;
    static constexpr int kCoin = 2;
    static constexpr int kGem = 3;
    static constexpr int kPoint = 4;
    static constexpr int kElixir = 5;
    static constexpr int kCard = 101;
    static constexpr int kBuilding = 102;
    static constexpr int kHero = 103;

    // Fills the record from a gift object; a missing dictionary leaves the record as it is.
    void setInfo(const engine::Dictionary* gift);
    // A login reward or a treasure box: "itemAmount", "itemTypeId", "extraTypeId" and, for a reward, "day".
    void setLoginItem(const engine::Dictionary* item);

    // Null for a card type without master data and for unknown types.
    engine::Sprite* getGiftImage() const;
    // Never null: an empty node where there is nothing to show.
    engine::Node* getGiftImageNode() const;
    std::string getGiftName() const;
    // The localised key with "<name>" replaced by the gift's name, then "<number>" by the amount.
    std::string formatGiftMessage(const char* key) const;
    std::string formatLoginGiftMessage(bool cardInGiftBox) const;
    bool isResource() const;
    // The item type for a resource, else 0.
    int getResourceType() const { return isResource() ? m_itemType : 0; }
    bool empty() const { return m_itemType == 0; }

    int getAmount() const { return m_amount; }
    int getItemType() const { return m_itemType; }
    int getExtraTypeId() const { return m_extraTypeId; }
    const std::string& getId() const { return m_id; }
    void setId(const std::string& id) { m_id = id; }
    const std::string& getDescription() const { return m_description; }
    // A gift box entry's end in server seconds; a login reward's day.
    int getEndTime() const { return m_endTime; }
    int getDay() const { return m_endTime; }
    const Tovin::HeroData& getHero() const { return m_hero; }
    int getHeroSkillLevel() const { return m_heroSkillLevel; }

private:
    int m_amount = 0;
    int m_itemType = 0;
    int m_extraTypeId = 0;
    std::string m_description;
    std::string m_id;
    int m_endTime = 0;
    Tovin::HeroData m_hero;
    int m_heroSkillLevel = 0;
};
