#pragma once

#include <Poco/Net/HTTPCookie.h>
#include <Poco/Net/HTTPRequest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

class KXNetwork;
class KXAsyncConnection;

// The plumbing every request to the game server and the static-content host goes through: the operation table,
// the request and answer records, request set-up and signing, and the common answer check.
class KXApi {
public:
    // Server operations. The number is what the server and the support codes know; the name only helps us.
    enum APIType : int {
        kLogin = 1,
        kRegister = 2,
        kRegisterName = 3,
        kUserData = 4,
        kUserHistory = 5,
        kUserBirth = 6,
        kGemStatus = 7,
        kMigrateWithBridge = 8,
        kTreasureBoxOpen = 9,
        kBuildNew = 10,
        kBuildMove = 11,
        kBuildCancel = 12,
        kBuildUpgrade = 13,
        kBuildSell = 14,
        kBuildComplete = 15,
        kBuildBuyResourceAndNew = 16,
        kBuildBuyResourceAndUpgrade = 17,
        kBuildCharge = 18,
        kBuildBuyResourceAndCharge = 19,
        kBuildReplaceType = 20,
        kBuildBulkMove = 21,
        kRemoveWeeds = 22,
        kTrainingDo = 30,
        kTrainingCancel = 31,
        kTrainingComplete = 32,
        kTrainingBuyResourceAndDo = 33,
        kFortressUnits = 35,
        kFortressSend = 36,
        kFortressLog = 37,
        kLabUpgrade = 40,
        kLabUpgradeUsingGem = 41,
        kLabComplete = 42,
        kBattleMatch = 50,
        kBattleResult = 51,
        kBattleStart = 52,
        kBattleReplay = 53,
        kBattleRevenge = 54,
        kBattleSpy = 55,
        kPlantGet = 60,
        kGuildData = 70,
        kGuildCreate = 71,
        kGuildDelete = 72,
        kGuildEdit = 73,
        kGuildMembers = 74,
        kGuildRequestAddMember = 75,
        kGuildKickOutMember = 76,
        kGuildPromoteToElder = 77,
        kGuildDemoteToMember = 78,
        kGuildPromoteToLeader = 79,
        kGuildSearch = 80,
        kGuildRecommendActive = 81,
        kGuildRecommendFresh = 82,
        kGuildReadForum = 83,
        kGuildPostForum = 84,
        kGuildRequestDonate = 85,
        kRankingGuildGlobal = 100,
        kRankingGuildLocal = 101,
        kRankingUserGlobal = 102,
        kRankingUserLocal = 103,
        kShieldBuy = 110,
        kConstructorBuy = 111,
        kShopBuy = 112,
        kTutorialUpdate = 120,
        kTutorialEnd = 121,
        kCouponList = 130,
        kCouponUse = 131,
        kSnsStatus = 140,
        kSnsTwitter = 141,
        kSnsFacebook = 142,
        kSnsTwitterPostCount = 143,
        kSnsFacebookPostCount = 144,
        kInvitationPublish = 145,
        kInvitationStatus = 146,
        kCardEnhance = 150,
        kCardUpdateDeck = 151,
        kCardSell = 152,
        kCardBuyCapacity = 153,
        kCardNormalLot = 160,
        kCardPremiumLot = 161,
        kCardSequencePremiumLot = 162,
        kCardLotteryCampaign = 163,
        kRaidBossStart = 170,
        kRaidBossResult = 171,
        kRaidBossHelp = 172,
        kRaidBossRankingUserLocal = 173,
        kRaidBossRankingUserGlobal = 174,
        kRaidBossRankingGuildLocal = 175,
        kRaidBossRankingGuildGlobal = 176,
        kRaidBossRankingGuildIn = 177,
        kRaidBossInfo = 178,
        kRaidBossLog = 179,
        kRaidBossCallForHelp = 180,
        kStoryInfo = 200,
        kStoryBattle = 201,
        kStoryBattleResult = 203,
        kDecoList = 210,
        kDecoPush = 211,
        kDecoPop = 212,
        kMissions = 220,
        kMissionRewardClaim = 221,
        kDailyMissionRewardClaim = 222,
        kCurrentEvent = 230,
        kHeroPut = 240,
        kHeroRemove = 241,
        kHeroHeal = 242,
        kHeroBoost = 243,
        kHeroUpgradeCamp = 244,
        kHeroBuyResourceAndUpgradeCamp = 245,
        kHeroNormalLot = 246,
        kHeroPremiumLot = 247,
        kHeroSequencePremiumLot = 248,
        kHeroLotCampaign = 249,
        kHeroChange = 250,
        kHeroTutorialLot = 251,
        kBanners = 260,
        kNoticeUpdateCheck = 261,
        kSerialCodeUse = 262,
        kSerialCodeCampaign = 263,
        kCollaboCampaign = 264,
        kAssetList = 265,
        kAssetDownload = 266,
        kStaticResource = 267,
    };

    // Pages and images on the static-content host.
    enum StaticResourceType : int {
        kNoticePage = 1,
        kRaidBossPage = 2,
        kRaidBossRewardImage = 3,
        kGuildEventImage = 4,
        kSettlementPage = 5,
        kConstructorPage = 6,
        kCardLotteryPage = 7,
        kInvitationPresentPage = 8,
        kHeroLotteryPage = 9,
    };

    struct ResponseData;
    // Server answers reach a member function of the target, on the main thread.
    typedef void (engine::Ref::*SEL_ApiResponse)(KXNetwork*, ResponseData*);

    // One request on its way through the queue. Copies share the HTTP request object; it goes with the last copy.
    struct RequestData {
        int type = 0;
        std::shared_ptr<Poco::Net::HTTPRequest> request;
        std::string body;
        engine::Ref* target = nullptr;  // not retained
        SEL_ApiResponse callback = nullptr;
        int sequence = 0;
        int timeout = -1;
        bool retry = false;
        bool front = false;
        // Where a request with a relative path goes: read on the main thread when the request is made, since the
        // host may point the road elsewhere while the worker sends.
        std::string serverUrl;
    };

    // One answer, filled on the worker thread and handed to the callback.
    struct ResponseData {
        int type = 0;
        KXAsyncConnection* connection = nullptr;  // the exchange that produced it; null when the exchange failed
        int status = 418;
        std::vector<Poco::Net::HTTPCookie> cookies;
        std::string body;
        engine::Ref* target = nullptr;
        SEL_ApiResponse callback = nullptr;
        RequestData request;
        int retryAfter = 0;
        int64_t contentLength = 0;
        std::string lastModified;
    };

    static constexpr int kNoAnswer = 418;

    static std::string getServerUrl();
    // The static-content host's base address, with a trailing slash.
    static std::string getStaticServerUrl();
    // Points the road at other hosts (tests and host configuration); empty restores the build settings.
    static void setServerUrls(const std::string& apiBaseUrl, const std::string& staticBaseUrl);

    static std::string getUrlByApiType(int type);
    static std::string getHTTPMethodByApiType(int type);
    static int getTimeoutByApiType(int type);
    static bool isNeedRetryInNetworkError(int type);
    static bool isEnableRepeat(int type);

    static std::string getServerStatus(const std::string& body);

    static std::string getLocalizedStaticResourcePath();
    static std::string getStaticResourceUrl(int kind);
    static std::string getBrmxBridgeRegisterUrl(const std::string& uuid);
    static std::string getBrmxBridgeUpfateUrl(const std::string& uuid);

    static void setUpRequest(Poco::Net::HTTPRequest& request, const std::string& method, const std::string& uri,
                             std::size_t contentLength);
    static std::string createHash(const std::string& body, const std::string& uri);

    // Encoding of a whole GET path: bytes outside printable ASCII and the unsafe characters become %XX;
    // an existing %XX stays as it is, so values encoded with encodePathValue are not encoded twice.
    static std::string encodeRequestPath(const std::string& path);
    // Encoding of one value from outside (search text, ids from answers) before it goes into a path or query:
    // everything but letters, digits and "-._~" becomes %XX, so the value cannot add segments or query keys.
    static std::string encodePathValue(const std::string& value);
    // Ids from answers with control bytes are refused before they reach a request line.
    static bool isSafePathValue(const std::string& value);

    static void sendAsynchronousRequest(int type, const std::string& path, const std::string& body, engine::Ref* target,
                                        SEL_ApiResponse callback);
    static void sendAsynchronousRequest(int type, const std::string& method, const std::string& path,
                                        const std::string& body, engine::Ref* target, SEL_ApiResponse callback,
                                        bool retry);
    static void getStaticResource(const std::string& url, engine::Ref* target, SEL_ApiResponse callback,
                                  const std::string& ifModifiedSince);
    static ResponseData sendSynchronousRequest(int type, const std::string& method, const std::string& path,
                                               const std::string& body);

    static bool isValidSyncResponse(ResponseData* response);
    static std::string getErrorCode(const ResponseData* response);

    // The request record of a send, signed unless it is a static fetch; what the send operations queue.
    static RequestData buildRequest(int type, const std::string& method, const std::string& path,
                                    const std::string& body, bool sign);
};

#define api_response_selector(SELECTOR) static_cast<KXApi::SEL_ApiResponse>(&SELECTOR)
