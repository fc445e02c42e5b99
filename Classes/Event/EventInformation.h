#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/KXApi.h"
#include "engine/base/Ref.h"

namespace engine {
class Array;
class Dictionary;
}  // namespace engine

class KXNetwork;

namespace Tovin {

// What the running event changes for the rest of the game: its kind and dates, the training sale, the bonus of its
// special cards, its reward banner and the home screen's rotating advertisement banners. One per process.
class EventInformation : public engine::Ref {
public:
    static constexpr const char* kRaidBossKind = "raidboss";
    static constexpr const char* kLimitedStageKind = "limited_stage";
    static constexpr const char* kRewardBannerName = "bannerReward.png";
    static constexpr const char* kRewardModifiedKey = "rewardLastModified";
    static constexpr const char* kUpdateNotification = "updateUIView";
    // How long after its end a ranking event still counts as held, for its results.
    static constexpr int64_t kRankingGraceSeconds = 259200;
    static constexpr int kSpecialCardPairs = 6;

    static EventInformation* Instance();

    void setup();
    void reset();

    // The user data's "event"; a null object keeps what the previous answer said.
    void setEventInfo(const engine::Dictionary* event);
    // Server seconds; 0 for a date not known yet.
    void setEventDate(int64_t begin, int64_t end);
    bool isEventHeld() const;
    bool isRaidEventHeld() const;
    bool isLimitedStage() const;
    std::string eventDateString() const;
    const std::string& getEventKind() const { return m_kind; }
    int64_t getBeginTime() const { return m_beginTime; }
    int64_t getEndTime() const { return m_endTime; }

    // The event bonus of a card type; a two-effect card takes the better bonus of its two targets, never below 0.
    int32_t getCardSpecialAttackRate(int cardTypeId) const;
    int32_t _getCardSpecialAttackRate(int cardTypeId) const;

    // The training sale, as whole percents of the normal price (the answer sends integers); 100 while no event
    // sets them.
    int getTrainingCostPercent() const { return static_cast<int>(m_trainingCostPercent); }
    int getTrainingCompleteCostPercent() const { return static_cast<int>(m_trainingCompleteCostPercent); }
    bool isAbleSaleForTrainingCenter(const std::string& key) const;
    void setSaleFlagForTrainingCenter(const std::string& key, bool flag);

    // Fetches the running event's reward banner into the cache directory.
    void downloadEventBanner();
    // The reward banner's cache name while its picture is there, else empty.
    std::string getEventBannerName() const;
    static std::string _getBannerDir() { return "banners/"; }

    // The banner-list answer as URL texts; null (the rotation stays) unless the body is an array of texts.
    static engine::Array* parseBannerList(const std::string& body);
    // Replaces the rotation by the list and fetches what it must; a null list empties the rotation.
    void setAdvertisementBanners(const engine::Array* urls);
    // The next ready banner's cache path in rotation; empty while none is ready.
    std::string getAdvertisementBanner();
    const std::vector<std::string>& getReadyBanners() const { return m_readyBanners; }
    bool isBannersLoaded() const { return m_bannersLoaded; }
    bool isFetchingBanner() const { return m_bannerInFlight; }

    void receiveResponseForDownloadEventBanner(KXNetwork* network, KXApi::ResponseData* response);
    void receiveSResponseForLoadBanner(KXNetwork* network, KXApi::ResponseData* response);

private:
    EventInformation() = default;

    struct PendingBanner {
        std::string url;
        std::string path;  // below the cache directory
    };
    void fetchFrontBanner();
    void takeRewardBanner(const KXApi::ResponseData& response);

    int64_t m_beginTime = 0;
    int64_t m_endTime = 0;
    std::string m_kind;
    float m_trainingCompleteCostPercent = 100.0f;
    float m_trainingCostPercent = 100.0f;
    std::map<std::string, bool> m_trainingSaleFlags;
    std::map<int32_t, int32_t> m_specialCardBonus;
    bool m_rewardBannerReady = false;
    bool m_bannersLoaded = false;
    std::vector<std::string> m_readyBanners;
    std::vector<PendingBanner> m_pendingBanners;
    int32_t m_bannerIndex = 0;
    // A banner list replaced while its fetch is out makes that answer stale: the fetch names its list.
    unsigned m_bannerGeneration = 0;
    unsigned m_inFlightGeneration = 0;
    bool m_bannerInFlight = false;
    int m_bannerSequence = 0;
    int m_rewardSequence = 0;
};

}  // namespace Tovin
