#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Event/RaidData.h"
#include "shell/KXTabView.h"

namespace engine {
class Array;
class Dictionary;
}  // namespace engine

// The guild board, the first page of the chat panel. The network cache counts unread entries with its mapping
// of forum codes to filter bits.
class KXUIGuildForumLayer : public KXUIChatTab {
public:
    static constexpr int kRaidHelpCall = 2000;

    // One board entry. Numbers that are no whole number read 0; the raid record is read only for help calls.
    struct ChatItem {
        std::string guildId;
        std::string userId;
        std::string userName;
        int32_t role = 0;
        int32_t userLevel = 0;
        int64_t createdAt = 0;  // server seconds
        std::string text;
        int32_t typeId = 0;
        int32_t receivedUnits = 0;
        int32_t maxUnits = 0;
        int32_t filterFlag = 0;
        RaidData raid;
    };

    static KXUIGuildForumLayer* create() { return engine::createWithInit<KXUIGuildForumLayer>(); }

    // 1 chat line, 2 unit requests and member notices, 4 raid help calls, 0 anything else.
    static int getFilterFlagByForumCode(int typeId);
    static ChatItem getChatItemByDictionary(const engine::Dictionary* dictionary);
    // The entries of a board answer, newest first: every object of it but raid help calls already over.
    static std::vector<ChatItem> readBoard(const engine::Array* board);
    // The entries the filter choice (0 all, 1 chat, 2 requests and notices, 3 raid help calls) shows, in order, with
    // the player's first raid help call moved to the front.
    static std::vector<ChatItem> filterEntries(const std::vector<ChatItem>& entries, int sortType,
                                               const std::string& playerId);
};
