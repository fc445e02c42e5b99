// The guild board's answers as the forum reads them: a board answer counted for the unread badges, read into its
// entries and filtered by every choice of the pull-down, and a post's answer read as the one entry it became. The
// first byte picks the reader; the rest is the body.
#include "FuzzSupport.h"
#include "UILayer/Guild/KXUIGuildForumLayer.h"
#include "core/KXJson.h"
#include "core/KXNetworkCache.h"

namespace {

void board(const std::string& body) {
    static KXNetworkCache cache;
    engine::Array* answer = KXJson::parseJsonToArray(body);
    cache.calcUnreadChatCount(answer);
    const std::vector<KXUIGuildForumLayer::ChatItem> entries = KXUIGuildForumLayer::readBoard(answer);
    for (int sortType = 0; sortType < 4; ++sortType) KXUIGuildForumLayer::filterEntries(entries, sortType, "u1");
    cache.readChat();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    fuzzsupport::scratchDirectory();
    engine::AutoreleasePool pool;
    const std::string body = fuzzsupport::text(data + 1, size - 1);
    if (data[0] % 2 == 0) {
        board(body);
    } else {
        KXUIGuildForumLayer::getChatItemByDictionary(KXJson::parseJsonToDictionary(body));
    }
    return 0;
}
