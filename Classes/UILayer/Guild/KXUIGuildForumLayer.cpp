#include "UILayer/Guild/KXUIGuildForumLayer.h"

#include "core/KXNetworkCache.h"

namespace {

constexpr int kChatLine = 1;
constexpr int kUnitRequest = 2;
constexpr int kMemberDemoted = 7;
constexpr int kRaidHelpCall = 2000;

// The network cache sits below the guild board and counts unread forum entries by this board's filters. Installed
// while the library loads, so every launch has it.
struct ForumFilterInstaller {
    ForumFilterInstaller() { KXNetworkCache::setForumFilter(KXUIGuildForumLayer::getFilterFlagByForumCode); }
} const kForumFilterInstaller;

}  // namespace

int KXUIGuildForumLayer::getFilterFlagByForumCode(int typeId) {
    if (typeId == kChatLine) return 1;
    if (typeId >= kUnitRequest && typeId <= kMemberDemoted) return 2;
    if (typeId == kRaidHelpCall) return 4;
    return 0;
}
