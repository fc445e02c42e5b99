/*
 * Turns the numeric codes of the game's requests, home buttons, battle loads and battle results
 * into words, and turns a home button's word back into its number. Requests, load codes and result
 * states each have a map built at the first call and kept until the program ends, and lookUp reads
 * all three. The home buttons sit in one plain array, which serves both directions and the help
 * text, so a button added there becomes known to all of them at once. The option parser uses
 * homeButtonTag to check a scripted tap and homeButtonList to end its usage text. No call changes
 * a table after it is built, so calls may come in any order.
 */
#include "RunnerNames.h"

#include <cstdio>
#include <map>

#include "Battle/Screens/KXBattleMenuLayerMain.h"
#include "Battle/Sim/KXBattleState.h"
#include "camp/KXMainGameLayer.h"
#include "core/KXApi.h"

namespace runner {

namespace {

// Returns the table's word for the key as a new string, or an empty string when the key is absent.
// The empty result is the callers' sign for "no entry", so a table must not hold an empty word as
// a real meaning. The words must not be null either, because each one found is turned into a
// std::string.
template <typename Key>
std::string lookUp(const std::map<Key, const char*>& table, Key key) {
    // A search with find leaves the table as it is; the index operator would not compile on a
    // const map, and on another it would add an entry for each unknown key.
    const auto found = table.find(key);
    return found == table.end() ? std::string() : found->second;
}

// Hands out the one shared table by reference, which stays valid because the map is static. The
// keys are the game's own constants, so a renumbered request keeps its word without a change here.
// If two constants had the same value, the map would keep the entry listed first and drop the
// other without a message.
const std::map<int, const char*>& requestNames() {
    // Built when the first name is asked for, and not at program start; since C++11 this first
    // construction also happens once when several threads arrive together.
    static const std::map<int, const char*> names = {
        {KXApi::kLogin, "login"},
        {KXApi::kRegister, "register"},
        {KXApi::kRegisterName, "register name"},
        {KXApi::kUserData, "user data"},
        {KXApi::kUserHistory, "user history"},
        {KXApi::kUserBirth, "user birth"},
        {KXApi::kGemStatus, "gem status"},
        {KXApi::kMigrateWithBridge, "migrate with bridge"},
        {KXApi::kTreasureBoxOpen, "treasure box open"},
        {KXApi::kBuildNew, "build new"},
        {KXApi::kBuildMove, "build move"},
        {KXApi::kBuildCancel, "build cancel"},
        {KXApi::kBuildUpgrade, "build upgrade"},
        {KXApi::kBuildSell, "build sell"},
        {KXApi::kBuildComplete, "build complete"},
        {KXApi::kBuildBuyResourceAndNew, "build buy resource and new"},
        {KXApi::kBuildBuyResourceAndUpgrade, "build buy resource and upgrade"},
        {KXApi::kBuildCharge, "build charge"},
        {KXApi::kBuildBuyResourceAndCharge, "build buy resource and charge"},
        {KXApi::kBuildReplaceType, "build replace type"},
        {KXApi::kBuildBulkMove, "build bulk move"},
        {KXApi::kRemoveWeeds, "remove weeds"},
        {KXApi::kTrainingDo, "training do"},
        {KXApi::kTrainingCancel, "training cancel"},
        {KXApi::kTrainingComplete, "training complete"},
        {KXApi::kTrainingBuyResourceAndDo, "training buy resource and do"},
        {KXApi::kFortressUnits, "fortress units"},
        {KXApi::kFortressSend, "fortress send"},
        {KXApi::kFortressLog, "fortress log"},
        {KXApi::kLabUpgrade, "lab upgrade"},
        {KXApi::kLabUpgradeUsingGem, "lab upgrade using gem"},
        {KXApi::kLabComplete, "lab complete"},
        {KXApi::kBattleMatch, "battle match"},
        {KXApi::kBattleResult, "battle result"},
        {KXApi::kBattleStart, "battle start"},
        {KXApi::kBattleReplay, "battle replay"},
        {KXApi::kBattleRevenge, "battle revenge"},
        {KXApi::kBattleSpy, "battle spy"},
        {KXApi::kPlantGet, "plant get"},
        {KXApi::kGuildData, "guild data"},
        {KXApi::kGuildCreate, "guild create"},
        {KXApi::kGuildDelete, "guild delete"},
        {KXApi::kGuildEdit, "guild edit"},
        {KXApi::kGuildMembers, "guild members"},
        {KXApi::kGuildRequestAddMember, "guild request add member"},
        {KXApi::kGuildKickOutMember, "guild kick out member"},
        {KXApi::kGuildPromoteToElder, "guild promote to elder"},
        {KXApi::kGuildDemoteToMember, "guild demote to member"},
        {KXApi::kGuildPromoteToLeader, "guild promote to leader"},
        {KXApi::kGuildSearch, "guild search"},
        {KXApi::kGuildRecommendActive, "guild recommend active"},
        {KXApi::kGuildRecommendFresh, "guild recommend fresh"},
        {KXApi::kGuildReadForum, "guild read forum"},
        {KXApi::kGuildPostForum, "guild post forum"},
        {KXApi::kGuildRequestDonate, "guild request donate"},
        {KXApi::kRankingGuildGlobal, "ranking guild global"},
        {KXApi::kRankingGuildLocal, "ranking guild local"},
        {KXApi::kRankingUserGlobal, "ranking user global"},
        {KXApi::kRankingUserLocal, "ranking user local"},
        {KXApi::kShieldBuy, "shield buy"},
        {KXApi::kConstructorBuy, "constructor buy"},
        {KXApi::kShopBuy, "shop buy"},
        {KXApi::kTutorialUpdate, "tutorial update"},
        {KXApi::kTutorialEnd, "tutorial end"},
        {KXApi::kCouponList, "coupon list"},
        {KXApi::kCouponUse, "coupon use"},
        {KXApi::kSnsStatus, "sns status"},
        {KXApi::kSnsTwitter, "sns twitter"},
        {KXApi::kSnsFacebook, "sns facebook"},
        {KXApi::kSnsTwitterPostCount, "sns twitter post count"},
        {KXApi::kSnsFacebookPostCount, "sns facebook post count"},
        {KXApi::kInvitationPublish, "invitation publish"},
        {KXApi::kInvitationStatus, "invitation status"},
        {KXApi::kCardEnhance, "card enhance"},
        {KXApi::kCardUpdateDeck, "card update deck"},
        {KXApi::kCardSell, "card sell"},
        {KXApi::kCardBuyCapacity, "card buy capacity"},
        {KXApi::kCardNormalLot, "card normal lot"},
        {KXApi::kCardPremiumLot, "card premium lot"},
        {KXApi::kCardSequencePremiumLot, "card sequence premium lot"},
        {KXApi::kCardLotteryCampaign, "card lottery campaign"},
        {KXApi::kRaidBossStart, "raid boss start"},
        {KXApi::kRaidBossResult, "raid boss result"},
        {KXApi::kRaidBossHelp, "raid boss help"},
        {KXApi::kRaidBossRankingUserLocal, "raid boss ranking user local"},
        {KXApi::kRaidBossRankingUserGlobal, "raid boss ranking user global"},
        {KXApi::kRaidBossRankingGuildLocal, "raid boss ranking guild local"},
        {KXApi::kRaidBossRankingGuildGlobal, "raid boss ranking guild global"},
        {KXApi::kRaidBossRankingGuildIn, "raid boss ranking guild in"},
        {KXApi::kRaidBossInfo, "raid boss info"},
        {KXApi::kRaidBossLog, "raid boss log"},
        {KXApi::kRaidBossCallForHelp, "raid boss call for help"},
        {KXApi::kStoryInfo, "story info"},
        {KXApi::kStoryBattle, "story battle"},
        {KXApi::kStoryBattleResult, "story battle result"},
        {KXApi::kDecoList, "deco list"},
        {KXApi::kDecoPush, "deco push"},
        {KXApi::kDecoPop, "deco pop"},
        {KXApi::kMissions, "missions"},
        {KXApi::kMissionRewardClaim, "mission reward claim"},
        {KXApi::kDailyMissionRewardClaim, "daily mission reward claim"},
        {KXApi::kCurrentEvent, "current event"},
        {KXApi::kHeroPut, "hero put"},
        {KXApi::kHeroRemove, "hero remove"},
        {KXApi::kHeroHeal, "hero heal"},
        {KXApi::kHeroBoost, "hero boost"},
        {KXApi::kHeroUpgradeCamp, "hero upgrade camp"},
        {KXApi::kHeroBuyResourceAndUpgradeCamp, "hero buy resource and upgrade camp"},
        {KXApi::kHeroNormalLot, "hero normal lot"},
        {KXApi::kHeroPremiumLot, "hero premium lot"},
        {KXApi::kHeroSequencePremiumLot, "hero sequence premium lot"},
        {KXApi::kHeroLotCampaign, "hero lot campaign"},
        {KXApi::kHeroChange, "hero change"},
        {KXApi::kHeroTutorialLot, "hero tutorial lot"},
        {KXApi::kBanners, "banners"},
        {KXApi::kNoticeUpdateCheck, "notice update check"},
        {KXApi::kSerialCodeUse, "serial code use"},
        {KXApi::kSerialCodeCampaign, "serial code campaign"},
        {KXApi::kCollaboCampaign, "collabo campaign"},
        {KXApi::kAssetList, "asset list"},
        {KXApi::kAssetDownload, "asset download"},
        {KXApi::kStaticResource, "static resource"},
    };
    return names;
}

// In the order the help lists them.
struct HomeButton {
    // The word a user types after the @ of --tap-button. It is compared letter by letter, so
    // "Shop" does not name the button "shop".
    const char* role;
    // The tag in the home screen's menu. The value 0 must stay free, because homeButtonTag returns
    // it for "no such button".
    int tag;
};
// Searches run from the top and stop at the first match, so both the roles and the tags have to be
// unique for a button to be found in both directions. The tags come from the home layer's
// constants, so the help shows the numbers the game was built with.
constexpr HomeButton kHomeButtons[] = {
    {"attack", KXMainGameLayer::kMenuAttack},
    {"shop", KXMainGameLayer::kMenuShop},
    {"quest", KXMainGameLayer::kMenuQuest},
    {"gem", KXMainGameLayer::kMenuGem},
    {"clan", KXMainGameLayer::kMenuClan},
    {"shield", KXMainGameLayer::kMenuShield},
    {"builder", KXMainGameLayer::kMenuBuilder},
    {"option", KXMainGameLayer::kMenuOption},
    {"battle-log", KXMainGameLayer::kMenuBattleLog},
    {"notice", KXMainGameLayer::kMenuNotice},
    {"coupon", KXMainGameLayer::kMenuCoupon},
    {"card-lottery", KXMainGameLayer::kMenuCardLottery},
    {"social", KXMainGameLayer::kMenuSocial},
    {"raid-event", KXMainGameLayer::kMenuRaidEvent},
    {"card-free-lottery", KXMainGameLayer::kMenuCardFreeLottery},
    {"card-set", KXMainGameLayer::kMenuCardSet},
    {"guild-event", KXMainGameLayer::kMenuGuildEvent},
    {"offer-wall", KXMainGameLayer::kMenuOfferWall},
    {"hero-lottery", KXMainGameLayer::kMenuHeroLottery},
    {"hero-list", KXMainGameLayer::kMenuHeroList},
    {"tips", KXMainGameLayer::kMenuTips},
};

}  // namespace

// The result is a copy, so a caller may keep it. It is empty for a kind without an entry, while
// the two meaning functions below put "unknown" in that place.
std::string requestName(int type) {
    return lookUp(requestNames(), type);
}

// A walk through the whole array is enough for a table this short, and it saves a second map that
// would have to be kept in step with the first.
std::string homeButtonRole(int tag) {
    for (const HomeButton& button : kHomeButtons) {
        if (button.tag == tag) return button.role;
    }
    return {};
}

// Accepts either spelling: with the shop button at 7777, both "shop" and "7777" give 7777. The
// number is compared as text, so "07777" or "7777 " gives 0, and so does an empty string. A caller
// must test for 0 before it uses the result as a tag.
int homeButtonTag(const std::string& roleOrTag) {
    for (const HomeButton& button : kHomeButtons) {
        if (roleOrTag == button.role || roleOrTag == std::to_string(button.tag)) return button.tag;
    }
    return 0;
}

// Builds one line per button in array order, each ended by a line break, so that usage can append
// the result as it stands.
std::string homeButtonList() {
    std::string list;
    for (const HomeButton& button : kHomeButtons) {
        char line[64];
        // Four spaces, the role padded to 18 characters and one more space put each tag at the
        // same column: "shop" gets 14 spaces of padding and its number starts after 23 characters.
        // The longest role, "card-free-lottery", has 17 characters and still fits the column. Even
        // an eleven-character number leaves the line well below 64 bytes, and snprintf would cut a
        // longer one instead of writing past the buffer.
        std::snprintf(line, sizeof line, "    %-18s %d\n", button.role, button.tag);
        list += line;
    }
    return list;
}

// Has a word ready for any number, so that a trace line is not left with a gap when a battle
// reports a code outside the table.
std::string loadCodeMeaning(int code) {
    static const std::map<int, const char*> meanings = {
        {KXBattleState::kLoadFailed, "failed"},
        {KXBattleState::kLoaded, "loaded"},
        {KXBattleState::kLoadWaiting, "waiting"},
        {KXBattleState::kLoadOpponentLoggedIn, "opponent logged in"},
        {KXBattleState::kLoadOpponentUnderAttack, "opponent under attack"},
        {KXBattleState::kLoadShieldActive, "shield active"},
        {KXBattleState::kLoadReplayNotFound, "replay not found"},
        {KXBattleState::kLoadAnotherMemberAttacking, "another member attacking"},
    };
    // lookUp signals a missing code by an empty string, which is replaced here; a code with an
    // entry passes through unchanged.
    const std::string meaning = lookUp(meanings, code);
    return meaning.empty() ? "unknown" : meaning;
}

// Works as loadCodeMeaning does, but on the constants of the battle menu layer. The two tables
// stay apart because their numbers come from different enumerations and could overlap with other
// meanings.
std::string resultStateMeaning(int state) {
    static const std::map<int, const char*> meanings = {
        {KXBattleMenuLayerMain::kResultNotSent, "not sent"},
        {KXBattleMenuLayerMain::kResultSent, "sent"},
        {KXBattleMenuLayerMain::kResultWonCup, "cups won"},
        {KXBattleMenuLayerMain::kResultAnswered, "answered"},
    };
    // The same replacement of an empty answer, so a state without an entry reads "unknown".
    const std::string meaning = lookUp(meanings, state);
    return meaning.empty() ? "unknown" : meaning;
}

}  // namespace runner
