#include "UILayer/Guild/KXUIGuildForumLayer.h"

#include <algorithm>

#include "core/KXJson.h"
#include "core/KXNetworkCache.h"
#include "engine/base/Values.h"

namespace {

constexpr int kChatLine = 1;
constexpr int kUnitRequest = 2;
constexpr int kMemberDemoted = 7;
constexpr int kRaidFlag = 4;
// The filter bits each choice of the pull-down shows.
constexpr int kSortMasks[] = {7, 1, 2, 4};

// The network cache sits below the guild board and counts unread forum entries by this board's filters. Installed
// while the library loads, so every launch has it.
struct ForumFilterInstaller {
    ForumFilterInstaller() { KXNetworkCache::setForumFilter(KXUIGuildForumLayer::getFilterFlagByForumCode); }
} const kForumFilterInstaller;

}  // namespace

int KXUIGuildForumLayer::getFilterFlagByForumCode(int typeId) {
    if (typeId == kChatLine) return 1;
    if (typeId >= kUnitRequest && typeId <= kMemberDemoted) return 2;
    if (typeId == kRaidHelpCall) return kRaidFlag;
    return 0;
}

KXUIGuildForumLayer::ChatItem KXUIGuildForumLayer::getChatItemByDictionary(const engine::Dictionary* dictionary) {
    ChatItem item;
    if (!dictionary) return item;
    item.guildId = KXJson::textOf(dictionary, "guildId");
    item.userId = KXJson::textOf(dictionary, "userId");
    item.userName = KXJson::textOf(dictionary, "userName");
    item.role = KXJson::int32Of(dictionary, "role");
    item.userLevel = KXJson::int32Of(dictionary, "userLevel");
    item.createdAt = KXJson::int64Of(dictionary, "createdAt");
    item.text = KXJson::textOf(dictionary, "text");
    item.typeId = KXJson::int32Of(dictionary, "typeId");
    item.receivedUnits = KXJson::int32Of(dictionary, "receivedUnits");
    item.maxUnits = KXJson::int32Of(dictionary, "maxUnits");
    item.filterFlag = getFilterFlagByForumCode(item.typeId);
    const auto* event = dynamic_cast<const engine::Dictionary*>(dictionary->objectForKey("eventData"));
    if (item.filterFlag != kRaidFlag || !event) return item;
    item.raid.bossId = KXJson::textOf(event, "bossId");
    item.raid.bossLevel = KXJson::int32Of(event, "bossLevel");
    item.raid.remainTime = KXJson::int64Of(event, "remainTime");
    item.raid.bossTypeId = KXJson::int32Of(event, "bossTypeId");
    item.raid.score = KXJson::int32Of(event, "score");
    item.raid.bossHp = KXJson::int32Of(event, "bossHp");
    const engine::String* rate = KXJson::stringForKey(event, "destroyRate");
    item.raid.destroyRate = rate ? rate->floatValue() : 0.0f;
    item.raid.coin = KXJson::int32Of(event, "coin");
    item.raid.pan = KXJson::int32Of(event, "pan");
    return item;
}

std::vector<KXUIGuildForumLayer::ChatItem> KXUIGuildForumLayer::readBoard(const engine::Array* board) {
    std::vector<ChatItem> entries;
    if (!board) return entries;
    for (engine::Ref* element : board->items()) {
        const auto* entry = dynamic_cast<const engine::Dictionary*>(element);
        if (!entry) continue;
        ChatItem item = getChatItemByDictionary(entry);
        if (item.typeId == kRaidHelpCall && item.raid.remainTime < 0) continue;
        entries.push_back(std::move(item));
    }
    return entries;
}

std::vector<KXUIGuildForumLayer::ChatItem> KXUIGuildForumLayer::filterEntries(const std::vector<ChatItem>& entries,
                                                                              int sortType,
                                                                              const std::string& playerId) {
    const int mask = sortType >= 0 && sortType < 4 ? kSortMasks[sortType] : 0;
    std::vector<ChatItem> shown;
    for (const ChatItem& item : entries) {
        if (item.filterFlag & mask) shown.push_back(item);
    }
    const auto own = std::find_if(shown.begin(), shown.end(), [&playerId](const ChatItem& item) {
        return item.typeId == kRaidHelpCall && item.userId == playerId;
    });
    if (own != shown.end()) std::rotate(shown.begin(), own, own + 1);
    return shown;
}
