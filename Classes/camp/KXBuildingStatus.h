#pragma once

#include <string>
#include <vector>

namespace engine {
class Sprite;
}

// The status bars a building offers the information panels: at most three items.
class KXBuildingStatus {
public:
    enum StatusType {
        kHitpoint = 0,
        kHitpointValue = 1,
        kStorageCoin = 2,
        kStoragePan = 3,
        kStorageElixir = 4,
        kCapacityCoin = 5,
        kCapacityPan = 6,
        kCapacityElixir = 7,
        kProductionCoin = 8,
        kProductionPan = 9,
        kProductionElixir = 10,
        kDamage = 11,
        kUnitDamage = 12,
        kUnitHeal = 13,
        kUnitBuffAttack = 14,
        kTroopCapacity = 15,
        kTroopsInside = 16,
        kTroopsPlain = 17,
        kTrainingCostPan = 18,
        kTrainingCostElixir = 19,
        kCharge = 20,
    };
    struct Status {
        int type = 0;
        int value = 0;
        int maximum = 0;
        int next = 0;
    };
    static constexpr std::size_t kMaxItems = 3;

    // Ignored once three items are held.
    void addStatus(int type, int value, int maximum, int next);
    std::size_t size() const { return m_items.size(); }
    const Status& getStatusAtIndex(std::size_t index) const { return m_items.at(index); }
    engine::Sprite* createStatusBarAtIndex(std::size_t index) const;

    // The item's value as the bar shows it without a next value.
    static std::string valueText(const Status& status);

private:
    static const char* _getStatusIconByType(int type);
    static std::string _getStatusNameByType(int type);
    static std::string _getValueStringByType(int type, int value, int maximum);

    std::vector<Status> m_items;
};
