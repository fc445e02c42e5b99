#include "UILayer/Guild/KXUIGuildForumLayer.h"

namespace {

constexpr int kChatLine = 1;
constexpr int kUnitRequest = 2;
constexpr int kMemberDemoted = 7;
constexpr int kRaidHelpCall = 2000;

}  // namespace

int KXUIGuildForumLayer::getFilterFlagByForumCode(int typeId) {
    if (typeId == kChatLine) return 1;
    if (typeId >= kUnitRequest && typeId <= kMemberDemoted) return 2;
    if (typeId == kRaidHelpCall) return 4;
    return 0;
}
