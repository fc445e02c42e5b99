#pragma once

#include <cstdint>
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
    // The banner answer's picture paths; a null array leaves the list empty.
    void setAdvertisementBanners(const engine::Array* banners);
    const std::vector<std::string>& getAdvertisementBanners() const { return m_banners; }

private:
    EventInformation() = default;

    std::string m_kind;
    std::vector<std::string> m_banners;
};

}  // namespace Tovin
