// The guild board's answers as its tab reads them, on an offline home: a board answer into the tab (the unread
// badges, the entries, the filter and the rows built with their buttons), a post's answer into the tab with a typed
// line, and a body read as the one entry it is. The first byte is the answer's status, the second picks the reader;
// the rest is the body.
#include "FuzzHome.h"
#include "UILayer/Guild/KXUIGuildForumLayer.h"
#include "core/KXJson.h"
#include "core/KXUserStatus.h"
#include "shell/KXEditBox.h"

namespace {

using Callback = KXApi::SEL_ApiResponse;

void buildRows(KXUIGuildForumLayer* tab) {
    for (unsigned int row = 0; row < tab->getRowCount() && row < 64; ++row) {
        tab->tableCellAtIndex(tab->getTable(), row);
    }
}

// Kept off the scene, so the tab sends no request of its own; every filter choice is shown once.
void board(const std::string& body, int status) {
    KXUIGuildForumLayer* tab = KXUIGuildForumLayer::create();
    if (!tab) return;
    tab->retain();
    fuzzgame::deliver(tab, static_cast<Callback>(&KXUIGuildForumLayer::receiveSResponseForReloadForum),
                      KXApi::kGuildReadForum, body, status);
    for (int sortType = 0; sortType < 4; ++sortType) {
        tab->sortRequest(sortType);
        buildRows(tab);
    }
    tab->release();
}

void post(const std::string& body, int status) {
    KXUIGuildForumLayer* tab = KXUIGuildForumLayer::create();
    if (!tab) return;
    tab->retain();
    tab->getInputBox()->setText("a line");
    fuzzgame::deliver(tab, static_cast<Callback>(&KXUIGuildForumLayer::receiveSResponseForPostToForum),
                      KXApi::kGuildPostForum, body, status);
    buildRows(tab);
    tab->release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    fuzzgame::world();
    const int status = fuzzgame::statusOf(data[0]);
    const std::string body = fuzzsupport::text(data + 2, size - 2);
    if (fuzzgame::offlineHome()) {
        switch (data[1] % 3) {
            case 0:
                board(body, status);
                break;
            case 1:
                post(body, status);
                break;
            default:
                KXUIGuildForumLayer::getChatItemByDictionary(KXJson::parseJsonToDictionary(body));
                break;
        }
    }
    fuzzgame::settle();
    KXUserStatus::purgeSharedStatus();
    return 0;
}
