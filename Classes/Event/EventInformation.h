#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {
class Array;
class Dictionary;
}  // namespace engine

namespace Tovin {

// What the running event changes for the rest of the game, as the user data last told it.
class EventInformation {
public:
    static constexpr const char* kRaidBossKind = "raidboss";

    static EventInformation* Instance();
    // The running event's attack bonus for a card type; 0 with no event running.
    int32_t getCardSpecialAttackRate(int cardTypeId) const;
    // The user data's "event"; a null object keeps the previous kind.
    void setEventInfo(const engine::Dictionary* event);
    const std::string& getEventKind() const { return m_kind; }
    // The user data gives only the kind; an event counts as held until the event answers bring its dates.
    bool isEventHeld() const { return !m_kind.empty(); }
    bool isRaidEventHeld() const { return m_kind == kRaidBossKind && isEventHeld(); }
    bool isLimitedStage() const { return m_kind == "limited_stage"; }
    // The training sale of the running event, as whole percents; 100 while no event sets them.
    int getTrainingCostPercent() const { return m_trainingCostPercent; }
    int getTrainingCompleteCostPercent() const { return m_trainingCompleteCostPercent; }
    bool isAbleSaleForTrainingCenter(const std::string& buildingId) const;
    void setSaleFlagForTrainingCenter(const std::string& buildingId, bool flag);
    // The banner answer's picture paths; a null array leaves the list empty.
    void setAdvertisementBanners(const engine::Array* banners);
    const std::vector<std::string>& getAdvertisementBanners() const { return m_banners; }

private:
    EventInformation() = default;

    std::string m_kind;
    int m_trainingCostPercent = 100;
    int m_trainingCompleteCostPercent = 100;
    std::map<std::string, bool> m_trainingSales;  // by training building server id
    std::vector<std::string> m_banners;
};

}  // namespace Tovin
