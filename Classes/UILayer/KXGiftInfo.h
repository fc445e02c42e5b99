#pragma once

#include <string>

namespace engine {
class Dictionary;
}  // namespace engine

// One reward the server hands out: an amount of one item type, with the type id a card, building or hero gift
// names.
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

    // A missing dictionary leaves the record as it is.
    void setInfo(const engine::Dictionary* gift);
    // The localised key with "<name>" replaced by the gift's name, then "<number>" by the amount.
    std::string formatGiftMessage(const char* key) const;
    std::string getGiftName() const;
    bool isResource() const;

    int getAmount() const { return m_amount; }
    int getItemType() const { return m_itemType; }
    int getExtraTypeId() const { return m_extraTypeId; }
    const std::string& getId() const { return m_id; }
    const std::string& getDescription() const { return m_description; }

private:
    int m_amount = 0;
    int m_itemType = 0;
    int m_extraTypeId = 0;
    std::string m_description;
    std::string m_id;
    int m_endTime = 0;
};
