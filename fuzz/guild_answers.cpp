// The guild pages' server answers as their handlers read them: a guild record and a member list into a guild's
// page (with every row it would show), a search answer into the search page, a create or edit answer into the
// forms, and a membership or role answer. The first byte is the answer's status, the second picks the reader; the
// rest is the body.
#include "FuzzGame.h"
#include "UILayer/Guild/KXUIGuildCreateLayer.h"
#include "UILayer/Guild/KXUIGuildDetailLayer.h"
#include "UILayer/Guild/KXUIGuildEditLayer.h"
#include "UILayer/Guild/KXUIGuildSearchLayer.h"
#include "core/KXUserStatus.h"
#include "shell/KXEditBox.h"

namespace {

// Page is deduced from both the object and the handler, so the two must name the same class. The
// retain keeps the page alive until the delivery returns, even if its handler closes it.
template <typename Page>
void answer(Page* page, void (Page::*handler)(KXNetwork*, KXApi::ResponseData*), int type, const std::string& body,
            int status) {
    page->retain();
    fuzzgame::deliver(page, static_cast<KXApi::SEL_ApiResponse>(handler), type, body, status);
    page->release();
}

// Asks the data source for its cells directly, without waiting for the table to scroll to them.
// The cap of 64 bounds the work when an answer yields a huge list: 1000 rows still build 64 cells.
void showRows(engine::TableView* table, engine::TableViewDataSource* source, unsigned int rows) {
    for (unsigned int row = 0; row < rows && row < 64; ++row) source->tableCellAtIndex(table, row);
}

void guildPage(const std::string& body, int status, bool members) {
    KXUIGuildDetailLayer* page = KXUIGuildDetailLayer::create("guild-fuzz");
    if (!page) return;
    // Held for the whole function, because answer gives up its own hold on returning and the rows
    // are read after that.
    page->retain();
    if (members) {
        answer(page, &KXUIGuildDetailLayer::receiveSResponseForGetGuildMembers, KXApi::kGuildMembers, body, status);
    } else {
        answer(page, &KXUIGuildDetailLayer::receiveSResponseForGetGuildData, KXApi::kGuildData, body, status);
        // The guild record came from the input, with its status; this fixed one-member list
        // follows with status 200, so the record is also tried together with a valid member.
        answer(page, &KXUIGuildDetailLayer::receiveSResponseForGetGuildMembers, KXApi::kGuildMembers,
               R"([{"user": {"id": "a", "name": "A", "cup": 3}, "role": 3}])", 200);
    }
    showRows(page->getTable(), page, page->getRowCount());
    // The row count is read again on each pass, since a touch may change the list. Rows for which
    // the table has no cell are passed over, and at most 8 are touched.
    for (unsigned int row = 0; row < page->getRowCount() && row < 8; ++row) {
        if (engine::TableViewCell* cell = page->getTable()->cellAtIndex(row))
            page->tableCellTouched(page->getTable(), cell);
    }
    page->release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    fuzzgame::world();
    const int status = fuzzgame::statusOf(data[0]);
    const std::string body = fuzzsupport::text(data + 2, size - 2);
    // The id equals that of the pages created below, so they show the player's own guild, with the
    // player as leader. It is set again for each input because the user status is not purged at
    // the end, and an earlier answer could have changed it.
    KXApiGuild::GuildData own;
    own.id = "guild-fuzz";
    own.role = KXApiGuild::kRoleLeader;
    KXUserStatus::sharedStatus()->setGuildData(own);
    switch (data[1] % 6) {
        case 0:
            guildPage(body, status, false);
            break;
        case 1:
            guildPage(body, status, true);
            break;
        case 2:
            if (KXUIGuildSearchLayer* search = KXUIGuildSearchLayer::create()) {
                search->getInputBox()->setText("fuzz");
                answer(search, &KXUIGuildSearchLayer::receiveSResponseForSearch, KXApi::kGuildSearch, body, status);
                showRows(search->getTable(), search, search->getRowCount());
            }
            break;
        case 3:
            if (KXUIGuildEditLayer* form = KXUIGuildEditLayer::create())
                answer(form, &KXUIGuildEditLayer::receiveSResponseForEditGuild, KXApi::kGuildEdit, body, status);
            break;
        case 4:
            if (KXUIGuildCreateLayer* form = KXUIGuildCreateLayer::create())
                answer(static_cast<KXUIGuildEditLayer*>(form), &KXUIGuildEditLayer::receiveSResponseForCreateGuild,
                       KXApi::kGuildCreate, body, status);
            break;
        default:
            if (KXUIGuildDetailLayer* page = KXUIGuildDetailLayer::create("guild-fuzz")) {
                const int type = data[1] % 2 ? KXApi::kGuildRequestAddMember : KXApi::kGuildPromoteToLeader;
                answer(page,
                       type == KXApi::kGuildRequestAddMember ? &KXUIGuildDetailLayer::receiveSResponseForActionToGuild
                                                             : &KXUIGuildDetailLayer::receiveSResponseForActionToMember,
                       type, body, status);
            }
            break;
    }
    // Reached from every case, including those where no page could be created, so queued requests
    // and autoreleased objects do not carry over to the next input.
    fuzzgame::settle();
    return 0;
}
