// The guild pages on the home screen of a local game server: a guild's page with its members and role actions, the
// join checks, the create and edit forms with the flag picker, the search, the answers a server should not give,
// and whole roads through the server's shared guilds (search and join, a kick by the leader, founding and leaving).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "HomeServerFixture.h"
#include "InGameTutorialsSeen.h"
#include "PlayerStore.h"
#include "UILayer/Guild/KXFlagEditLayer.h"
#include "UILayer/Guild/KXGuildBaseCell.h"
#include "UILayer/Guild/KXGuildMembers.h"
#include "UILayer/Guild/KXSelectBox.h"
#include "UILayer/Guild/KXUIGuildCreateLayer.h"
#include "UILayer/Guild/KXUIGuildDetailLayer.h"
#include "UILayer/Guild/KXUIGuildEditLayer.h"
#include "UILayer/Guild/KXUIGuildSearchLayer.h"
#include "camp/KXFortress.h"
#include "core/KXBackButton.h"
#include "core/KXLocalizedString.h"
#include "core/KXResourceData.h"
#include "engine/base/Values.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "fakejni/FakeHost.h"
#include "shell/KXChatView.h"
#include "shell/KXEditBox.h"
#include "shell/KXHomePanelStack.h"
#include "shell/KXMenu.h"
#include "shell/KXNumberAtlas.h"
#include "shell/KXTabView.h"
#include "shell/KXTextEdit.h"

namespace {

using Role = KXApiGuild::MemberRole;

// The wording comes from the same string table that the pages read, so the expectations hold in
// whichever language the tests run and a reworded string breaks none of them.
const std::string& text(const char* key) {
    return KXLocalizedString::get(key);
}

// Method and path must both match in full. A request to /guild/guild-roomy/member therefore does
// not count for "/guild", and a search counts under "/guild/search" whatever query it carries. The
// log is never reset here, so a count covers the whole test so far, not just the last action.
int requestsTo(servertest::ServerGame& game, const std::string& method, const std::string& path) {
    int count = 0;
    for (const auto& request : game.server().receivedRequests())
        count += request.method == method && request.path == path;
    return count;
}

// The rules are pure functions of two roles, so they are checked without a home screen. The roles
// are ordered member 1, elder 2, leader 3. Promotion yields the next role, or none: an elder can
// raise a member to 2 but not a fellow elder, while a leader raises an elder to 3. A leader cannot
// kick an elder outright (row three), but can demote one to member, and a member can be kicked
// (row four).
TEST(GuildRoleRules, PromoteDemoteAndKickFollowTheTargetAndTheActingRole) {
    const struct {
        int target;
        int self;
        int promote;
        bool demote;
        bool kick;
    } cases[] = {
        {Role::kRoleMember, Role::kRoleElder, Role::kRoleElder, false, false},
        {Role::kRoleElder, Role::kRoleElder, Role::kRoleNone, false, false},
        {Role::kRoleElder, Role::kRoleLeader, Role::kRoleLeader, true, false},
        {Role::kRoleMember, Role::kRoleLeader, Role::kRoleElder, false, true},
        {Role::kRoleLeader, Role::kRoleLeader, Role::kRoleNone, false, false},
    };
    for (const auto& c : cases) {
        // The trace names the failing row, since the three expectations below look the same for
        // each of them.
        SCOPED_TRACE("target " + std::to_string(c.target) + ", self " + std::to_string(c.self));
        EXPECT_EQ(KXUIGuildDetailLayer::getPromoteRoleBySelf(c.target, c.self), c.promote);
        EXPECT_EQ(KXUIGuildDetailLayer::getDemoteRoleBySelf(c.target, c.self), c.demote);
        EXPECT_EQ(KXUIGuildDetailLayer::isAbleKickOutMember(c.target, c.self), c.kick);
    }
}

class GuildPagesTest : public servertest::HomeServerFixture {
protected:
    GuildPagesTest() : HomeServerFixture(0.05f) {}

    void SetUp() override {
        HomeServerFixture::SetUp();
        // The chain's end would start the in-game tutorials, which hold the home buttons these cases press.
        servertest::markInGameTutorialsSeen();
        enterHome();
    }

    // This is the server's side of the truth. The tests use it to set routes, to change what the
    // server holds about a player, and to act as another user. The game's own copy is status(),
    // and neither follows a change made by hand to the other.
    gameserver::PlayerStore& store() { return m_game->server().store(); }

    // A tap on the window, in the game's coordinates (origin bottom left), dispatched by priority.
    static void tap(const engine::Point& at) {
        const int id = 1;
        const float vx = at.x;
        // Touches arrive with the origin at the top left of a window 720 high, while nodes count
        // from the bottom. A node centre at y = 100 is therefore sent as 620.
        const float vy = 720.0f - at.y;
        engine::GLView* view = director()->getOpenGLView();
        view->handleTouchesBegin(1, &id, &vx, &vy);
        // Press and release come without a frame between them and at the same point, so this is a
        // tap and not a drag. The step afterwards lets the game act on it before the test looks.
        view->handleTouchesEnd(1, &id, &vx, &vy);
        step();
    }
    // The middle of the content size is a point in the node's own space, (100, 40) for a node of
    // 200 by 80. Converting it to world space takes in scrolling and the parents' positions. The
    // node is read at once, so it must not be null.
    static void tapNode(const engine::Node* node) {
        const engine::Size size = node->getContentSize();
        tap(node->convertToWorldSpace(engine::Point(size.width / 2.0f, size.height / 2.0f)));
    }

    // A toast may nest its labels, so the whole tree is walked, parent before children, and the
    // texts are joined without a separator. No toast gives an empty string, which makes
    // toastSays() false for any real wording.
    static std::string toastText() {
        engine::Node* toast = scene()->getChildByTag(KXRootScene::kToastTag);
        if (!toast) return std::string();
        std::string texts;
        // The walk is held in a std::function captured by reference because a plain lambda cannot
        // name itself to recurse.
        std::function<void(const engine::Node*)> walk = [&](const engine::Node* node) {
            if (const auto* label = dynamic_cast<const engine::LabelTTF*>(node)) texts += label->getString();
            for (const engine::Node* child : node->getChildren()) walk(child);
        };
        walk(toast);
        return texts;
    }
    static bool toastSays(const std::string& shown) { return toastText().find(shown) != std::string::npos; }
    // Called before an action whose toast is checked, so that a message left from an earlier step
    // cannot satisfy the expectation.
    static void clearToast() {
        if (engine::Node* toast = scene()->getChildByTag(KXRootScene::kToastTag)) toast->removeFromParent();
    }

    // A page of the guild pushed on the home screen's panels, once its two answers are in.
    KXUIGuildDetailLayer* openGuild(const std::string& id) {
        // A page asks for the guild's record and then for its members, and isRequestPending()
        // stays true until that chain ends, well or badly. A returned page can therefore still be
        // a failed one with no members, which is why callers check getMembers() or the failure
        // label.
        KXUIGuildDetailLayer* page = KXUIGuildDetailLayer::create(id);
        home()->getUIManager()->pushUILayer(page, false);
        // This is EXPECT and not ASSERT because an ASSERT needs a function returning void. The
        // limit of 400 steps turns an answer that never comes into a failure instead of a hang.
        EXPECT_TRUE(stepUntil([page] { return !page->isRequestPending(); }, 400));
        return page;
    }
    // Waits for actions that mark the home layer as connecting, such as joining, saving or
    // searching. A page's own loading is followed through isRequestPending() instead. If nothing
    // was sent this is true at once, so callers also check the effect.
    bool answered() {
        return stepUntil([] { return !home()->isConnecting(); }, 400);
    }
    // Null means that the plate was built without this button, or has no menu at all. Tests
    // compare with null for a button that must not exist, and use usable() where a hidden or
    // disabled one counts the same as none.
    static engine::MenuItem* plateButton(KXUIGuildDetailLayer* page, int tag) {
        return page->getPlateMenu() ? dynamic_cast<engine::MenuItem*>(page->getPlateMenu()->getChildByTag(tag))
                                    : nullptr;
    }
    static bool usable(engine::MenuItem* item) { return item && item->isVisible() && item->isEnabled(); }
    // The row of the member with the id.
    static engine::TableViewCell* rowOf(KXUIGuildDetailLayer* page, const std::string& userId) {
        // The list is checked at each level because the tests also feed broken answers. An entry
        // without a user or an id is passed over instead of dereferenced.
        const engine::Array* members = page->getMembers();
        for (unsigned int i = 0; members && i < members->count(); ++i) {
            const auto* entry = dynamic_cast<const engine::Dictionary*>(members->items()[i]);
            const auto* user = entry ? dynamic_cast<const engine::Dictionary*>(entry->objectForKey("user")) : nullptr;
            const engine::String* id = user ? dynamic_cast<const engine::String*>(user->objectForKey("id")) : nullptr;
            // The plate takes the table's first two rows, so member 0 sits at row 2 and member 3
            // at row 5. Without the offset a touch would land on the plate or on the wrong member.
            if (id && id->text() == userId) return page->getTable()->cellAtIndex(i + 2);
        }
        return nullptr;
    }
    // Changes the role in the game's own player state and nothing on the server. The pages will
    // offer what the new role allows, while the server goes on judging requests by the role it
    // holds itself.
    static void setOwnRole(int role) {
        KXApiGuild::GuildData own = status()->getGuildData();
        own.role = role;
        status()->setGuildData(own);
    }
    // Types into the field's text-entry panel and presses return, as the text-input stand-in allows.
    static void typeInto(KXEditBox* field, const std::string& typed) {
        // The field does not take text directly: a tap opens a text-entry panel as a child of the
        // scene, and the text goes into that panel's box. The field must therefore be on screen
        // and reachable by touch.
        tapNode(field);
        KXTextEdit* panel = nullptr;
        for (engine::Node* child : scene()->getChildren())
            if (auto* open = dynamic_cast<KXTextEdit*>(child)) panel = open;
        // An ASSERT in a helper leaves only the helper. The calling test goes on and fails again
        // at its next expectation, so the first message is the one to read.
        ASSERT_NE(panel, nullptr) << "the field opens the text-entry panel";
        panel->getEditBox()->typeText(typed);
        panel->getEditBox()->pressReturn();
        // The extra frames let the panel hand its text over and go away, so that it does not cover
        // the next tap.
        for (int frame = 0; frame < 6; ++frame) step();
    }
    // Routes the tests choose over the server's guilds, by "METHOD /path" key.
    void answerWith(const std::string& key, int status, const std::string& body) {
        // Status and body are captured by value, since the route runs long after this call has
        // returned and its reference arguments may be gone by then.
        store().addRoute(key, [status, body](gameserver::PlayerState&, const gameserver::RouteRequest&) {
            return gameserver::jsonAnswer(body, status);
        });
    }
    // The player leaves the fixture's guild on the server's own road, and the player state follows.
    void leaveOnServer() {
        // The page's requests seed the server's guilds and place the player in the fixture's one.
        openGuild("guild-7");
        // The page is taken down before the player leaves, so no open page of the guild reacts to
        // the change that follows.
        home()->getUIManager()->clearUI(false);
        gameserver::RouteRequest leave;
        leave.method = "DELETE";
        leave.path = "/guild/guild-7/member/u1";
        leave.userId = "u1";
        gameserver::FixtureAnswer answer;
        // The request goes straight into the store in the player's name, so the game never sees
        // the answer. That is why the player state has to be emptied by hand below; otherwise the
        // game would still believe it is in guild-7.
        ASSERT_TRUE(store().answer("u1", leave, answer));
        ASSERT_EQ(answer.status, 200) << answer.body;
        status()->setGuildData(KXApiGuild::GuildData());
    }
    // Takes the same way as the home menu's clan button, so which tabs appear depends on the
    // player's state at that moment. Set the guild data before calling it.
    KXTabView* openGuildTabs() {
        home()->sendPushMenu(KXMainGameLayer::kMenuClan);
        return home()->getCurrentTabView();
    }

    // As a member it is built before SetUp() runs and destroyed after TearDown(), so it is there
    // for the whole life of the home screen, with a fresh one for each test.
    fakejni::FakeHost m_host;
};

// ---- The guild's page ------------------------------------------------------------------------------------------

TEST_F(GuildPagesTest, APageOfThreeMembersKeepsTheTableTopAndThePlateSumsTheirTrophies) {
    KXUIGuildDetailLayer* page = openGuild("guild-r3");
    ASSERT_NE(page->getMembers(), nullptr);
    EXPECT_EQ(page->getRowCount(), 5u) << "three members below the plate's two rows";
    engine::TableView* table = page->getTable();
    EXPECT_FLOAT_EQ(table->getViewSize().height, 550.0f);
    // The list is 550 high where 600 are reserved, so the table moves up by the missing 50, from
    // 20 to 70. That keeps its top edge in place when a guild has few members.
    EXPECT_FLOAT_EQ(table->getPositionY(), 70.0f) << "raised by what the list lacks of 600";
    EXPECT_FALSE(table->isBounceable());
    // The sum is 1830, worked out from the members list. It is right only once the second answer
    // is in, which openGuild() has waited for.
    EXPECT_EQ(page->getGuild().eventPoint, 820 + 610 + 400) << "the members' trophies, not the server's points";
    EXPECT_EQ(page->getPlate()->getParent(), table->getContainer()) << "the plate scrolls with the rows";
    EXPECT_EQ(page->getChildByTag(KXUILayer::kNonBlockLoadingTag), nullptr);
    auto* row = dynamic_cast<KXUserCellInGuild*>(table->cellAtIndex(2));
    ASSERT_NE(row, nullptr);
    // Row 2 is the first member row, below the two that the plate covers.
    EXPECT_EQ(row->getNameLabel()->getString(), "Dema");
    EXPECT_EQ(plateButton(page, KXUIGuildDetailLayer::kLeaveTag), nullptr) << "not the player's guild";
}

// The page is opened once and the player's role is changed between touches. The offers must
// follow, which shows that the popup reads the role when a row is touched and not when the page is
// built. The pairs beside the rows are (target, self).
TEST_F(GuildPagesTest, ThePopupOffersWhatTheRolesAllowAndTheOwnRowOpensNothing) {
    KXUIGuildDetailLayer* page = openGuild("guild-7");
    ASSERT_NE(page->getMembers(), nullptr);
    KXUserPopup* popup = page->getPopup();
    const struct {
        const char* member;
        int self;
        bool promote;
        bool demote;
        bool kick;
    } cases[] = {
        {"rival-5", Role::kRoleElder, true, false, false},    // (1, 2)
        {"rival-4", Role::kRoleElder, false, false, false},   // (2, 2)
        {"rival-4", Role::kRoleLeader, true, true, false},    // (2, 3)
        {"rival-5", Role::kRoleLeader, true, false, true},    // (1, 3)
        {"rival-3", Role::kRoleLeader, false, false, false},  // (3, 3)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " as " + std::to_string(c.self));
        setOwnRole(c.self);
        page->tableCellTouched(page->getTable(), rowOf(page, c.member));
        ASSERT_TRUE(popup->isVisible());
        EXPECT_TRUE(popup->itemAt(KXUIGuildDetailLayer::kItemVisit)->isVisible());
        EXPECT_EQ(popup->itemAt(KXUIGuildDetailLayer::kItemPromote)->isVisible(), c.promote);
        EXPECT_EQ(popup->itemAt(KXUIGuildDetailLayer::kItemDemote)->isVisible(), c.demote);
        EXPECT_EQ(popup->itemAt(KXUIGuildDetailLayer::kItemKickOut)->isVisible(), c.kick);
        EXPECT_FALSE(page->getPlateMenu()->isEnabled()) << "the plate waits while the popup is open";
        // Each round ends with the popup closed and hidden. If it stayed visible, the next round's
        // check would pass on the old popup, and the check on the player's own row would fail.
        page->popupTouchEnded(popup);
        popup->setVisible(false);
    }
    page->tableCellTouched(page->getTable(), rowOf(page, "u1"));
    EXPECT_FALSE(popup->isVisible()) << "the player's own row";

    // On another guild only the visit is offered, whatever the player's own role.
    home()->getUIManager()->clearUI(false);
    // The last role set was leader, the one with the most rights, so a missing kick or promote
    // item here can only come from the guild not being the player's own.
    KXUIGuildDetailLayer* other = openGuild("guild-r3");
    other->tableCellTouched(other->getTable(), rowOf(other, "rival-15"));
    ASSERT_TRUE(other->getPopup()->isVisible());
    EXPECT_FALSE(other->getPopup()->itemAt(KXUIGuildDetailLayer::kItemKickOut)->isVisible());
    EXPECT_FALSE(other->getPopup()->itemAt(KXUIGuildDetailLayer::kItemPromote)->isVisible());
}

// Each refused case shows the first failed check winning. The player in a guild is also facing a
// full one, yet is told to leave first. With 3000 trophies against the required 4000 and 50
// members, the trophies are named and not the lack of room. With 5000 only the full guild is left
// to complain about.
TEST_F(GuildPagesTest, JoinChecksRunInOrderAndOnlyAGuildWithRoomIsAsked) {
    answerWith("GET /guild/guild-full", 200,
               R"({"id": "guild-full", "name": "Full House", "memberCount": 50, "cup": 4000, "condition": 1})");
    answerWith("GET /guild/guild-roomy", 200,
               R"({"id": "guild-roomy", "name": "Roomy", "memberCount": 3, "cup": 4000, "condition": 1})");
    answerWith("GET /guild/guild-full/member", 200, "[]");
    answerWith("GET /guild/guild-roomy/member", 200, "[]");
    // The guild with room refuses on the server, so the test can see that the request went out and
    // also that a refusal leaves the player without a guild.
    answerWith("POST /guild/guild-roomy/member", 403, R"({"status": "NotAllowed"})");
    const struct {
        const char* what;
        const char* guild;
        bool inGuild;
        int trophies;
        const char* toast;
    } cases[] = {
        {"in a guild", "guild-full", true, 5000, "UI_CLAN_CONTENT_LEAVE_CLAN_FIRST"},
        {"too few trophies, full", "guild-full", false, 3000, "UI_JOINCLAN_CONTENT_JOINFAIL_NOSCORE"},
        {"enough trophies, full", "guild-full", false, 5000, "UI_JOINCLAN_CONTENT_JOINFAIL_FULLMEMBER"},
    };
    // A copy is kept because the second case empties the player's guild. Each case then sets its
    // own state instead of inheriting the one before.
    const KXApiGuild::GuildData own = status()->getGuildData();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        status()->setGuildData(c.inGuild ? own : KXApiGuild::GuildData());
        status()->setTrophy(c.trophies);
        KXUIGuildDetailLayer* page = openGuild(c.guild);
        clearToast();
        page->pushJoinButton(nullptr);
        EXPECT_TRUE(toastSays(text(c.toast)));
        // The toast alone would not prove that the check stopped the join. Not connecting right
        // after the press shows that no request was started, and the count below the loop confirms
        // it on the server's side.
        EXPECT_FALSE(home()->isConnecting());
        home()->getUIManager()->clearUI(false);
    }
    EXPECT_EQ(requestsTo(*m_game, "POST", "/guild/guild-full/member"), 0);

    status()->setGuildData(KXApiGuild::GuildData());
    status()->setTrophy(5000);
    KXUIGuildDetailLayer* page = openGuild("guild-roomy");
    ASSERT_TRUE(usable(plateButton(page, KXUIGuildDetailLayer::kJoinTag)));
    // The cases above call the button's handler directly. This one goes through touch dispatch, so
    // a covered, disabled or misplaced button would be noticed.
    tapNode(plateButton(page, KXUIGuildDetailLayer::kJoinTag));
    ASSERT_TRUE(answered());
    EXPECT_EQ(requestsTo(*m_game, "POST", "/guild/guild-roomy/member"), 1) << "a real tap asks the server";
    EXPECT_TRUE(toastSays("ERR-")) << "a refusal says so, with the support code";
    EXPECT_TRUE(status()->getGuildData().id.empty()) << "and changes nothing";
}

TEST_F(GuildPagesTest, NoJoinButtonWithoutARepairedFortressOrOnAClosedGuild) {
    status()->setGuildData(KXApiGuild::GuildData());
    // The three pages differ in one condition at a time. guild-r1 is closed. guild-r3 is open and
    // shows the button, then loses it once the buildings are cleared, so the missing button is due
    // to the fortress and not to the guild.
    KXUIGuildDetailLayer* closed = openGuild("guild-r1");
    EXPECT_EQ(plateButton(closed, KXUIGuildDetailLayer::kJoinTag), nullptr) << "a closed guild";
    home()->getUIManager()->clearUI(false);
    KXUIGuildDetailLayer* open = openGuild("guild-r3");
    EXPECT_NE(plateButton(open, KXUIGuildDetailLayer::kJoinTag), nullptr);
    home()->getUIManager()->clearUI(false);
    status()->clearBuildingData();
    ASSERT_FALSE(status()->isRepairedFortress());
    KXUIGuildDetailLayer* unrepaired = openGuild("guild-r3");
    EXPECT_EQ(plateButton(unrepaired, KXUIGuildDetailLayer::kJoinTag), nullptr) << "no repaired fortress";
    home()->getUIManager()->clearUI(false);
    // The form is only created and never pushed, which is enough because its parts are built by
    // create(). The locked form has neither a name box nor a save button, so nothing can be sent
    // from it.
    KXUIGuildCreateLayer* form = KXUIGuildCreateLayer::create();
    EXPECT_EQ(form->getNameBox(), nullptr) << "the creation form only says it is locked";
    EXPECT_EQ(form->getMenuItemByTag(KXUIGuildEditLayer::kSaveTag), nullptr);
}

TEST_F(GuildPagesTest, TheLeadersRedButtonDeletesOnlyWhenTheLeaderIsAlone) {
    // The role has to be set before the page opens, since the plate's buttons are chosen from it.
    // For the same reason the second half opens a new page after changing the role.
    setOwnRole(Role::kRoleLeader);
    KXUIGuildDetailLayer* page = openGuild("guild-7");
    EXPECT_FALSE(usable(plateButton(page, KXUIGuildDetailLayer::kDeleteTag))) << "four members";
    EXPECT_TRUE(usable(plateButton(page, KXUIGuildDetailLayer::kEditTag)));
    EXPECT_EQ(plateButton(page, KXUIGuildDetailLayer::kLeaveTag), nullptr);
    home()->getUIManager()->clearUI(false);
    setOwnRole(Role::kRoleMember);
    page = openGuild("guild-7");
    EXPECT_TRUE(usable(plateButton(page, KXUIGuildDetailLayer::kLeaveTag)));
    EXPECT_EQ(plateButton(page, KXUIGuildDetailLayer::kEditTag), nullptr);
}

TEST_F(GuildPagesTest, APageLeftWithItsRequestOutNeverHearsTheAnswer) {
    KXUIGuildDetailLayer* page = KXUIGuildDetailLayer::create("guild-r3");
    // Clearing the panels would otherwise drop the last reference to the page, and the checks
    // after it would read freed memory. The release() at the end of the test balances this.
    page->retain();
    home()->getUIManager()->pushUILayer(page, false);
    // A step of no time lets the page send its request while the answer is still out, which is the
    // state this test needs.
    step(0.0f);
    ASSERT_TRUE(page->isRequestPending());
    home()->getUIManager()->clearUI(false);
    EXPECT_FALSE(page->isRequestPending());
    EXPECT_EQ(page->getChildByTag(KXUILayer::kNonBlockLoadingTag), nullptr);
    // Twenty frames give the late answer time to arrive, so an empty page afterwards means it was
    // ignored and not merely slow. The members request is sent from the guild answer, so its
    // absence shows that the chain stopped at the first link.
    for (int frame = 0; frame < 20; ++frame) step();
    EXPECT_EQ(page->getMembers(), nullptr) << "the discarded answer filled nothing";
    EXPECT_EQ(requestsTo(*m_game, "GET", "/guild/guild-r3/member"), 0) << "nor led to the members request";
    page->release();
}

TEST_F(GuildPagesTest, TheFortressGuildEntryOpensTheOwnGuildOrTheFormThatFoundsOne) {
    auto* fortress = dynamic_cast<KXFortress*>(status()->getFortress());
    ASSERT_NE(fortress, nullptr);
    // One menu entry serves both cases, and the player's guild id decides: with guild-7 the tab
    // holds that guild's page, with an empty id it holds the creation form.
    fortress->menuEventHandler(KXStaticObject::kMenuOwnSecond);
    KXTabView* tabs = home()->getCurrentTabView();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->getTabCount(), 1);
    auto* own = dynamic_cast<KXUIGuildDetailLayer*>(tabs->getTab(0));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->getGuildId(), "guild-7");
    home()->getUIManager()->clearUI(false);
    step();

    status()->setGuildData(KXApiGuild::GuildData());
    fortress->menuEventHandler(KXStaticObject::kMenuOwnSecond);
    // The tab view is fetched anew because the earlier pointer belonged to panels that have since
    // been cleared.
    tabs = home()->getCurrentTabView();
    ASSERT_NE(tabs, nullptr);
    EXPECT_NE(dynamic_cast<KXUIGuildCreateLayer*>(tabs->getTab(0)), nullptr);
    EXPECT_EQ(top(), tabs->getTab(0)) << "shown at once";
}

// ---- Forms -----------------------------------------------------------------------------------------------------

TEST_F(GuildPagesTest, FormsStartFromThePlayersGuildOrTheNewGuildDefaults) {
    status()->setGuildData(KXApiGuild::GuildData());
    KXUIGuildCreateLayer* create = KXUIGuildCreateLayer::create();
    ASSERT_NE(create->getCupBox(), nullptr);
    EXPECT_EQ(create->getCupBox()->getLabel()->getString(), "0");
    EXPECT_EQ(create->getConditionBox()->getIndex(), 0) << "anyone may join";
    EXPECT_EQ(create->getIconId(), 1);
    EXPECT_NE(create->getNameBox(), nullptr);

    KXApiGuild::GuildData stored;
    stored.id = "guild-7";
    stored.name = "Ember Watch";
    stored.description = "毎日";
    stored.cup = 4000;
    stored.condition = KXApiGuild::kConditionClosed;
    stored.iconId = 9;
    // The form copies its starting values from the player state when it is created, so the state
    // has to be complete before create() is called.
    status()->setGuildData(stored);
    KXUIGuildEditLayer* edit = KXUIGuildEditLayer::create();
    // A stored requirement of 4000 falls back to 0. It is not cut down to the nearest limit, which
    // would have shown 3000.
    EXPECT_EQ(edit->getCupBox()->getLabel()->getString(), "0") << "a requirement outside 0 to 3000";
    EXPECT_EQ(edit->getConditionBox()->getIndex(), 1);
    EXPECT_EQ(edit->getIconId(), 9);
    EXPECT_EQ(edit->getDescriptionBox()->getText(), "毎日");
    auto* name = dynamic_cast<engine::LabelTTF*>(edit->getNameNode());
    ASSERT_NE(name, nullptr) << "the edit form shows the name, it does not take one";
    EXPECT_EQ(name->getString(), "Ember Watch");
}

TEST_F(GuildPagesTest, CreatingRefusesMissingCoinsAndAnEmptyNameBeforeAnyRequest) {
    status()->setGuildData(KXApiGuild::GuildData());
    KXUIGuildCreateLayer* form = KXUIGuildCreateLayer::create();
    home()->getUIManager()->pushUILayer(form, false);
    step();
    form->getNameBox()->setText("Lantern");
    // One coin below the price tests the edge itself, and the name is already filled in, so the
    // coins are the only reason to refuse.
    status()->setCoin(KXGameParameter::sharedParameter()->getGuildCost() - 1);
    form->pushButton(nullptr);
    EXPECT_TRUE(toastSays(text("UI_CREATECLAN_TITLE_NEED_COIN")));
    // The limit is raised before the coins, so that the new amount fits under it. Now the price is
    // covered and the empty name is the single obstacle.
    status()->setCoinLimit(100000);
    status()->setCoin(50000);
    form->getNameBox()->setText("");
    clearToast();
    form->pushButton(nullptr);
    EXPECT_TRUE(toastSays(text("UI_SETTINGS_INVALID_NAME_CONTENT")));
    // A request sent by mistake needs some frames to reach the server, so counting at once could
    // miss it.
    for (int frame = 0; frame < 10; ++frame) step();
    EXPECT_EQ(requestsTo(*m_game, "POST", "/guild"), 0);
    // Three characters take nine bytes in UTF-8, so this pins down that names are measured in
    // characters and not in bytes.
    EXPECT_EQ(KXLocalizedString::characterCount("あいう"), 3u);
}

TEST_F(GuildPagesTest, AForbiddenWordOrAnotherFailureKeepsTheFormItsInputsAndTheCoins) {
    // The player must be out of the guild on the server as well, or the request could be refused
    // for that reason and never reach the check on the name.
    leaveOnServer();
    status()->setCoinLimit(100000);
    status()->setCoin(50000);
    // The coins are held twice: the form checks the game's copy before sending, and the server
    // keeps its own. Both get 50000 so that neither side refuses for want of money.
    store().withPlayer("u1", [](gameserver::PlayerState& player) { player.set("coin", 50000); });
    KXUIGuildCreateLayer* form = KXUIGuildCreateLayer::create();
    home()->getUIManager()->pushUILayer(form, false);
    step();
    form->getNameBox()->setText("禁止の会");
    form->pushButton(nullptr);
    ASSERT_TRUE(answered());
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->getTitle()->getString(), text("UI_FORBIDDEN_WORD_TITLE"));
    EXPECT_TRUE(home()->getUIManager()->contains(form)) << "the form stays open under the alert";
    EXPECT_EQ(form->getNameBox()->getText(), "禁止の会");
    EXPECT_EQ(status()->getCoin(), 50000);
    // Takes the alert off the stack so that the form is on top again for the second attempt.
    home()->getUIManager()->popUILayer(false);

    // A 200 without a guild id is no guild either.
    answerWith("POST /guild", 200, R"({"name": "Lantern"})");
    form->getNameBox()->setText("Lantern");
    clearToast();
    form->pushButton(nullptr);
    ASSERT_TRUE(answered());
    // A successful status is not enough: without an id there is no guild to store, so the answer
    // is treated as a failure and neither the coins nor the guild data move.
    EXPECT_TRUE(toastSays("ERR-")) << "the one-liner with the support code";
    EXPECT_EQ(home()->getUIManager()->getTopUILayer(), form);
    EXPECT_EQ(status()->getCoin(), 50000);
    EXPECT_TRUE(status()->getGuildData().id.empty());
}

TEST_F(GuildPagesTest, ThePickerPicksAFlagAndClosedByTheBackKeyKeepsIt) {
    KXUIGuildEditLayer* form = KXUIGuildEditLayer::create();
    home()->getUIManager()->pushUILayer(form, false);
    step();
    const int before = form->getIconId();
    form->editFlag(nullptr);
    step();
    ASSERT_NE(dynamic_cast<KXFlagEditLayer*>(top()), nullptr);
    // The back key goes to the topmost layer. It must close the picker and leave the form
    // underneath open, with the flag it had before.
    KXBackButton::pushed();
    for (int frame = 0; frame < 4; ++frame) step();
    EXPECT_EQ(top(), form);
    EXPECT_EQ(form->getIconId(), before);

    form->editFlag(nullptr);
    for (int frame = 0; frame < 4; ++frame) step();
    auto* picker = dynamic_cast<KXFlagEditLayer*>(top());
    ASSERT_NE(picker, nullptr);
    engine::Node* flags = picker->getChildByTag(KXFlagEditLayer::kFrameTag);
    ASSERT_NE(flags, nullptr);
    engine::Node* menu = flags->getChildByTag(KXFlagEditLayer::kMenuTag);
    ASSERT_NE(menu, nullptr);
    // Each flag's tag is its icon id, so the button with tag 12 must make the form's icon id 12.
    // The frames before the tap let the picker settle, and those after it let it close.
    engine::Node* twelfth = menu->getChildByTag(12);
    ASSERT_NE(twelfth, nullptr);
    tapNode(twelfth);
    for (int frame = 0; frame < 4; ++frame) step();
    EXPECT_EQ(top(), form);
    EXPECT_EQ(form->getIconId(), 12);
}

// ---- Search ----------------------------------------------------------------------------------------------------

TEST_F(GuildPagesTest, SearchSendsNothingForNoTextAndEveryAnsweredSearchEmptiesTheBox) {
    KXUIGuildSearchLayer* search = KXUIGuildSearchLayer::create();
    home()->getUIManager()->pushUILayer(search, false);
    step();
    search->pushSearch(nullptr);
    for (int frame = 0; frame < 5; ++frame) step();
    EXPECT_EQ(requestsTo(*m_game, "GET", "/guild/search"), 0);

    // Nothing presses the search button here. The return key in the text-entry panel has to start
    // the search by itself, and exactly once.
    typeInto(search->getInputBox(), "ash");
    ASSERT_TRUE(answered());
    EXPECT_EQ(requestsTo(*m_game, "GET", "/guild/search"), 1) << "the return key searches";
    EXPECT_EQ(search->getRowCount(), 2u) << "Ash Crown and Ashen Ford";
    EXPECT_EQ(search->getInputBox()->getText(), "");
    // The hint still names the query although the box is already empty, so the text must be kept
    // apart from the box until the answer comes.
    EXPECT_EQ(search->getHintLabel()->getString(),
              KXLocalizedString::replaceWithName(text("UI_SEARCHCLANS_CONTENT_ATTENTIONRESULT"), "ash"));
    auto* row = dynamic_cast<KXGuildCell*>(search->getTable()->cellAtIndex(0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getScoreNumber()->getString(), std::to_string(4200 + 4100)) << "the entry's cups";
    EXPECT_EQ(row->getMemberCountLabel()->getString(),
              "2/" + std::to_string(KXGameParameter::sharedParameter()->getMaxGuildMember()));

    // The first search left two rows, so a count of 0 shows that an answer without matches also
    // clears the old results.
    search->getInputBox()->setText("nothing like it");
    search->pushSearch(nullptr);
    ASSERT_TRUE(answered());
    EXPECT_EQ(search->getRowCount(), 0u);
    EXPECT_EQ(search->getInputBox()->getText(), "") << "also when nothing matched";
    EXPECT_EQ(search->getHintLabel()->getString(), text("UI_SEARCHCLANS_CONTENT_NO_MATCH"));
}

TEST_F(GuildPagesTest, ATypedQueryReachesTheServerAsOneValueWithoutALanguage) {
    // The handler and the test share this pair. The route keeps its own reference and stays in the
    // store after the test body ends, so a plain local captured by reference would be left
    // dangling.
    auto seen = std::make_shared<std::pair<std::string, std::string>>();
    store().addRoute("GET /guild/search", [seen](gameserver::PlayerState&, const gameserver::RouteRequest& request) {
        *seen = {request.parameter("q"), request.parameter("lang")};
        return gameserver::jsonAnswer("[]");
    });
    KXUIGuildSearchLayer* search = KXUIGuildSearchLayer::create();
    EXPECT_FALSE(search->isLanguageFilter());
    home()->getUIManager()->pushUILayer(search, false);
    // Pasted into the address as typed, this would be read as q = "x" and lang = "en". It arrives
    // whole only if the ampersand and the equals sign are escaped.
    search->getInputBox()->setText("x&lang=en");
    search->pushSearch(nullptr);
    ASSERT_TRUE(answered());
    EXPECT_EQ(seen->first, "x&lang=en");
    EXPECT_EQ(seen->second, "") << "a global search names no language";
}

// ---- Bad answers -----------------------------------------------------------------------------------------------

TEST_F(GuildPagesTest, BadGuildAndMemberAnswersShowTheFailureAndSkipWhatIsBroken) {
    // First is the guild's answer, second the members' answer. The routes read the pair on each
    // request, so every case can change both bodies without registering new routes.
    auto current = std::make_shared<std::pair<std::string, std::string>>();
    store().addRoute("GET /guild/guild-odd", [current](gameserver::PlayerState&, const gameserver::RouteRequest&) {
        return gameserver::jsonAnswer(current->first);
    });
    store().addRoute("GET /guild/guild-odd/member",
                     [current](gameserver::PlayerState&, const gameserver::RouteRequest&) {
                         return gameserver::jsonAnswer(current->second);
                     });
    const std::string record = R"({"id": "guild-odd", "name": "Odd"})";
    const struct {
        const char* what;
        std::string guild;
        std::string members;
        bool failed;
        unsigned int rows;
    } cases[] = {
        {"a record that does not parse", "{\"id\": ", "[]", true, 0},
        {"a record that is no object", "[1]", "[]", true, 0},
        {"members that are no array", record, R"({"user": {"id": "a"}})", true, 0},
        {"members that do not parse", record, "[{", true, 0},
        {"members without ids", record, R"([{"user": {"name": "Nobody"}}, 4, {"user": {"id": "a", "cup": 5}}])", false,
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        *current = {c.guild, c.members};
        KXUIGuildDetailLayer* page = openGuild("guild-odd");
        EXPECT_EQ(page->getChildByTag(KXUILayer::kFailedLabelTag) != nullptr, c.failed);
        EXPECT_EQ(page->getChildByTag(KXUILayer::kNonBlockLoadingTag), nullptr) << "no spinner left";
        // A failed page has 0 rows, so even the plate's two are missing. In the last case the
        // nameless entry and the number 4 are skipped, and the single usable member makes 2 + 1 =
        // 3.
        EXPECT_EQ(page->getRowCount(), c.rows);
        home()->getUIManager()->clearUI(false);
        step();
    }
    // Missing fields keep the fresh record's; a role out of range reads as member and trophies that are no number 0.
    *current = {record, R"([{"user": {"id": "a", "name": "A", "cup": "many"}, "role": 9},
                           {"user": {"id": "b", "name": "B", "cup": 30}, "role": 2}])"};
    // The first member's "many" counts as 0, so the plate's sum is 0 + 30 = 30. One odd field does
    // not cost the entry its row: member "a" is still listed, with a role and a score that can be
    // shown.
    KXUIGuildDetailLayer* page = openGuild("guild-odd");
    EXPECT_EQ(page->getGuild().condition, KXApiGuild::kConditionAnyone);
    EXPECT_EQ(page->getGuild().iconId, 1);
    EXPECT_EQ(page->getGuild().eventPoint, 30);
    auto* first = dynamic_cast<KXUserCellInGuild*>(page->getTable()->cellAtIndex(2));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getSecondLineLabel()->getString(), text("UI_CLAN_CONTENT_ROLEMEMBER"));
    EXPECT_EQ(first->getScoreNumber()->getString(), "0");
}

TEST_F(GuildPagesTest, BadSearchAnswersReadAsNoMatchAndSkipBrokenRows) {
    auto body = std::make_shared<std::string>();
    store().addRoute("GET /guild/search", [body](gameserver::PlayerState&, const gameserver::RouteRequest&) {
        return gameserver::jsonAnswer(*body);
    });
    const struct {
        const char* what;
        std::string body;
        unsigned int rows;
    } cases[] = {
        {"an object", R"({"guild": {"id": "g"}})", 0},
        {"no JSON", "<html>", 0},
        {"broken rows", R"([1, "x", {"guild": 3}, {"guild": {"id": "g", "name": "G"}, "cups": "lots"}])", 1},
    };
    KXUIGuildSearchLayer* search = KXUIGuildSearchLayer::create();
    home()->getUIManager()->pushUILayer(search, false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        *body = c.body;
        // The text is set again for each case because an answered search empties the box, and a
        // search without text sends nothing.
        search->getInputBox()->setText("g");
        search->pushSearch(nullptr);
        ASSERT_TRUE(answered());
        EXPECT_EQ(search->getRowCount(), c.rows);
        // The two sides must agree in both directions: the no-match hint appears with 0 rows and
        // stays away with 1.
        EXPECT_EQ(search->getHintLabel()->getString() == text("UI_SEARCHCLANS_CONTENT_NO_MATCH"), c.rows == 0);
    }
    // Reads the row left by the last case, so the case with the broken rows has to stay at the
    // end. Its cups "lots" are no number and show as 0.
    auto* row = dynamic_cast<KXGuildCell*>(search->getTable()->cellAtIndex(0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getScoreNumber()->getString(), "0");
}

TEST_F(GuildPagesTest, RefusedMembershipActionsSayWhyAndChangeNothing) {
    // Holds the status and the reason word for the next refusal. Two cases share the status 403
    // and differ in the word alone, so it is the word that picks the message and decides whether
    // the player's guild is cleared.
    auto refusal = std::make_shared<std::pair<int, std::string>>();
    store().addRoute("DELETE /guild/guild-7/member/u1",
                     [refusal](gameserver::PlayerState&, const gameserver::RouteRequest&) {
                         return gameserver::jsonAnswer(refusal->second, refusal->first);
                     });
    const struct {
        int status;
        const char* word;
        const char* toast;  // null: the one-liner
        bool cleared;
    } cases[] = {
        {403, "AlreadyLeft", "UI_JOINCLAN_CONTENT_JOINFAIL_WEEK", false},
        {500, "ServerError", nullptr, false},
        {403, "HaveBeenKickedOut", "UI_NOTICECLAN_CONTENT_KICKED_OUT", true},
    };
    // The kicked-out case must stay last. It empties the player's guild data, and the cases that
    // expect the guild to be kept would fail after it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        *refusal = {c.status, std::string("{\"status\": \"") + c.word + "\"}"};
        KXUIGuildDetailLayer* page = openGuild("guild-7");
        clearToast();
        // Calls the leaving step itself, past the confirmation that a tap on the button would
        // open.
        page->leaveGuild(nullptr);
        ASSERT_TRUE(answered());
        EXPECT_TRUE(toastSays(c.toast ? text(c.toast) : std::string("ERR-")));
        EXPECT_EQ(status()->getGuildData().id.empty(), c.cleared);
        home()->getUIManager()->clearUI(false);
    }
}

TEST_F(GuildPagesTest, TheServerDecidesWhatARoleAllowsAndThePagesShowItsRoles) {
    // Offered by a page that takes the player for the leader, a kick by a plain member is refused by the server.
    setOwnRole(Role::kRoleLeader);
    KXUIGuildDetailLayer* page = openGuild("guild-7");
    page->tableCellTouched(page->getTable(), rowOf(page, "rival-5"));
    page->touchPopupMenuAtIndex(KXUIGuildDetailLayer::kItemKickOut);
    ASSERT_NE(popup(), nullptr);
    EXPECT_NE(popup()->getText()->getString().find("Brom"), std::string::npos) << "the member's name in the question";
    // Accepting the question is what sends the request. Until then the kick has only been asked
    // about.
    popup()->onOK(nullptr);
    ASSERT_TRUE(answered());
    EXPECT_TRUE(toastSays("ERR-"));
    home()->getUIManager()->clearUI(false);

    // The fixture's leader makes the player elder, then leader; the leader becomes elder.
    for (const char* role : {"2", "3"}) {
        gameserver::RouteRequest promote;
        promote.method = "PUT";
        promote.path = "/guild/guild-7/member/u1";
        promote.body = std::string("{\"role\": ") + role + "}";
        // The requests act as the guild's leader on the player's membership. They come in two
        // steps because a promotion moves up one role at a time: from 1 to 2, then from 2 to 3.
        promote.userId = "rival-3";
        gameserver::FixtureAnswer answer;
        ASSERT_TRUE(store().answer("rival-3", promote, answer));
        ASSERT_EQ(answer.status, 200) << role << ": " << answer.body;
    }
    page = openGuild("guild-7");
    EXPECT_EQ(KXGuildMembers::roleOf(dynamic_cast<const engine::Dictionary*>(page->getMembers()->items()[0])),
              Role::kRoleElder)
        << "the former leader";
    // As leader now, the player demotes an elder through the popup and its confirmation.
    page->tableCellTouched(page->getTable(), rowOf(page, "rival-4"));
    ASSERT_TRUE(page->getPopup()->itemAt(KXUIGuildDetailLayer::kItemDemote)->isVisible());
    page->touchPopupMenuAtIndex(KXUIGuildDetailLayer::kItemDemote);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->getTitle()->getString(), text("UI_DEMOTE_TITLE_DEMOTE"));
    popup()->onOK(nullptr);
    ASSERT_TRUE(answered());
    EXPECT_TRUE(toastSays(text("UI_NOTICECLAN_CONTENT_DEMOTE_DONE")));
    // The roles are read from a newly loaded page, so they come from the server's next answer and
    // not from what the old page had in memory.
    page = openGuild("guild-7");
    auto* demoted = dynamic_cast<KXUserCellInGuild*>(rowOf(page, "rival-4"));
    ASSERT_NE(demoted, nullptr);
    EXPECT_EQ(demoted->getSecondLineLabel()->getString(), text("UI_CLAN_CONTENT_ROLEMEMBER"));

    // Handing the guild over makes the player elder in the player's own record.
    page->tableCellTouched(page->getTable(), rowOf(page, "rival-3"));
    page->touchPopupMenuAtIndex(KXUIGuildDetailLayer::kItemPromote);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->getTitle()->getString(), text("UI_PROMOTE_TITLE_PROMOTELEADER"));
    popup()->onOK(nullptr);
    ASSERT_TRUE(answered());
    EXPECT_TRUE(toastSays(text("UI_NOTICECLAN_CONTENT_PROMOTE_DONE")));
    // No setOwnRole() precedes this. The change from leader to elder comes from the promotion
    // itself, since a guild has one leader and handing over costs the player that place.
    EXPECT_EQ(status()->getGuildData().role, Role::kRoleElder);
}

// ---- Whole roads through the server's guilds -------------------------------------------------------------------

TEST_F(GuildPagesTest, SearchAGuildOpenItJoinAndTheChatPanelIsRebuilt) {
    // The trophies are set on both sides, because the page compares the game's copy with the
    // guild's requirement before it asks and the server judges by its own.
    store().withPlayer("u1", [](gameserver::PlayerState& player) { player.set("cup", 900); });
    status()->setTrophy(900);
    // The player leaves the fixture's guild first, through the page of that guild.
    KXUIGuildDetailLayer* own = openGuild("guild-7");
    own->leaveGuild(nullptr);
    ASSERT_TRUE(answered());
    EXPECT_TRUE(status()->getGuildData().id.empty());
    EXPECT_TRUE(toastSays(text("UI_CLAN_LABEL_LEAVE_DONE")));
    EXPECT_EQ(home()->getChatView(), nullptr) << "no guild, no chat panel";

    KXTabView* tabs = openGuildTabs();
    ASSERT_NE(tabs, nullptr);
    // changeTab() counts from 1 and getTab() from 0, so both lines mean the second tab, the
    // search. It has to be shown before typing, as typeInto() taps the field on screen.
    tabs->changeTab(2);
    auto* search = dynamic_cast<KXUIGuildSearchLayer*>(tabs->getTab(1));
    ASSERT_NE(search, nullptr);
    typeInto(search->getInputBox(), "red");
    ASSERT_TRUE(answered());
    ASSERT_EQ(search->getRowCount(), 1u);
    engine::TableViewCell* row = search->getTable()->cellAtIndex(0);
    // The point lies inside the row's own space and is converted, so the tap follows the row
    // wherever the table has placed it.
    tap(row->convertToWorldSpace(engine::Point(520.0f, 55.0f)));
    auto* page = dynamic_cast<KXUIGuildDetailLayer*>(top());
    ASSERT_NE(page, nullptr) << "the row opens the guild's page as a child of the tab";
    ASSERT_TRUE(stepUntil([page] { return !page->isRequestPending(); }, 400));
    EXPECT_EQ(page->getGuild().name, "Red Ford");
    tapNode(plateButton(page, KXUIGuildDetailLayer::kJoinTag));
    ASSERT_TRUE(answered());
    EXPECT_EQ(status()->getGuildData().id, "guild-r3");
    EXPECT_EQ(status()->getGuildData().role, Role::kRoleMember);
    EXPECT_EQ(status()->getGuildData().name, "Red Ford");
    EXPECT_TRUE(toastSays(KXLocalizedString::replaceWithName(text("UI_JOINCLAN_CONTENT_JOINOK"), "Red Ford")));
    EXPECT_NE(home()->getChatView(), nullptr) << "the chat panel of the new guild";
    // A successful join closes the panels, the tab view and the guild's page with it, so neither
    // pointer may be used after this.
    EXPECT_EQ(home()->getUIManager()->size(), 0u);

    // The server keeps it: the next members answer lists the player.
    KXUIGuildDetailLayer* joined = openGuild("guild-r3");
    EXPECT_NE(rowOf(joined, "u1"), nullptr);
    // Two rows for the plate and now four members, one more than the three that guild-r3 starts
    // with.
    EXPECT_EQ(joined->getRowCount(), 6u);
}

TEST_F(GuildPagesTest, KickedOutByTheLeaderTheNextMembersAnswerTellsThePlayer) {
    KXUIGuildDetailLayer* page = openGuild("guild-7");
    // Opening the page first makes the server set up its guilds with the player in this one.
    // Without that there would be no membership for the leader to end.
    ASSERT_NE(rowOf(page, "u1"), nullptr);
    home()->getUIManager()->clearUI(false);
    // The fixture's leader kicks the player through the server's own road.
    gameserver::RouteRequest kick;
    kick.method = "DELETE";
    kick.path = "/guild/guild-7/member/u1";
    kick.userId = "rival-3";
    gameserver::FixtureAnswer answer;
    ASSERT_TRUE(store().answer("rival-3", kick, answer));
    ASSERT_EQ(answer.status, 200) << answer.body;

    clearToast();
    KXUIGuildDetailLayer* again = KXUIGuildDetailLayer::create("guild-7");
    home()->getUIManager()->pushUILayer(again, false);
    // openGuild() is not used here because it watches the page, and this page is closed while its
    // answer is handled. The player state outlives it, so the wait looks there instead.
    ASSERT_TRUE(stepUntil([] { return status()->getGuildData().id.empty(); }, 400));
    EXPECT_TRUE(toastSays(text("UI_NOTICECLAN_CONTENT_KICKED_OUT")));
    EXPECT_EQ(home()->getUIManager()->size(), 0u) << "the home layer closed the panels";
    EXPECT_EQ(home()->getChatView(), nullptr);

    // The kicked player may not come back, and the next user data has no guild.
    store().withPlayer("u1", [](gameserver::PlayerState& player) {
        EXPECT_EQ(std::string(player.user()["guildId"].GetString()), "guild-7") << "until the next user data";
    });
    gameserver::FixtureAnswer userData;
    userData.body = "{}";
    // Asks the store to fill an empty user data answer for the player. Building that answer is the
    // moment when the guild id in the player's record is emptied, after still reading guild-7 just
    // above.
    const gameserver::FixtureAnswer reported = store().userData("u1", userData);
    EXPECT_NE(reported.body.find("\"guildId\":\"\""), std::string::npos) << reported.body;
}

TEST_F(GuildPagesTest, FoundAGuildEditItsFlagAndLeaveItAgain) {
    // Out of the fixture's guild first, by its page's leave button and the confirmation.
    KXUIGuildDetailLayer* own = openGuild("guild-7");
    tapNode(plateButton(own, KXUIGuildDetailLayer::kLeaveTag));
    ASSERT_NE(popup(), nullptr);
    popup()->onOK(nullptr);
    ASSERT_TRUE(answered());
    ASSERT_TRUE(status()->getGuildData().id.empty());

    store().withPlayer("u1", [](gameserver::PlayerState& player) { player.set("coin", 45000); });
    status()->setCoinLimit(100000);
    status()->setCoin(45000);
    KXUIGuildCreateLayer* form = KXUIGuildCreateLayer::create();
    home()->getUIManager()->pushUILayer(form, false);
    step();
    typeInto(form->getNameBox(), "あいう");
    // One step up moves the requirement from 0 to 100, and one step on the condition moves it from
    // open to closed. Both values are checked in the founded guild, so the form's choices are
    // shown to reach the record.
    form->getCupBox()->stepUp();
    form->getConditionBox()->stepUp();
    tapNode(form->getMenuItemByTag(KXUIGuildEditLayer::kSaveTag));
    ASSERT_TRUE(answered());
    // A copy and not a reference: the id is still needed at the end for the delete request, when
    // the player state no longer has a guild.
    const KXApiGuild::GuildData founded = status()->getGuildData();
    ASSERT_FALSE(founded.id.empty());
    EXPECT_EQ(founded.name, "あいう");
    EXPECT_EQ(founded.role, Role::kRoleLeader);
    EXPECT_EQ(founded.cup, 100);
    EXPECT_EQ(founded.condition, KXApiGuild::kConditionClosed);
    EXPECT_EQ(status()->getCoin(), 45000 - KXGameParameter::sharedParameter()->getGuildCost());
    EXPECT_TRUE(toastSays(text("UI_CREATECLAN_CONTENT_CREATEOK")));
    EXPECT_NE(home()->getChatView(), nullptr);

    KXUIGuildDetailLayer* page = openGuild(founded.id);
    ASSERT_TRUE(usable(plateButton(page, KXUIGuildDetailLayer::kDeleteTag))) << "the leader alone";
    tapNode(plateButton(page, KXUIGuildDetailLayer::kEditTag));
    auto* edit = dynamic_cast<KXUIGuildEditLayer*>(top());
    ASSERT_NE(edit, nullptr);
    edit->editFlag(nullptr);
    step();
    auto* picker = dynamic_cast<KXFlagEditLayer*>(top());
    ASSERT_NE(picker, nullptr);
    engine::Node* seventh =
        picker->getChildByTag(KXFlagEditLayer::kFrameTag)->getChildByTag(KXFlagEditLayer::kMenuTag)->getChildByTag(7);
    // Passes the flag as the sender, and its tag 7 becomes the icon id. The form only holds the
    // choice at this point; the player's guild gets it once the save is answered.
    picker->pushFlag(seventh);
    step();
    ASSERT_EQ(edit->getIconId(), 7);
    tapNode(edit->getMenuItemByTag(KXUIGuildEditLayer::kSaveTag));
    ASSERT_TRUE(answered());
    EXPECT_EQ(status()->getGuildData().iconId, 7);
    // The edit form sends neither role nor name, so the stored guild data has to be updated field
    // by field. Replacing it with a record built from the form would lose both.
    EXPECT_EQ(status()->getGuildData().role, Role::kRoleLeader) << "the role stays";
    EXPECT_EQ(status()->getGuildData().name, "あいう") << "the edit form sends no name";

    // The page is opened again after the save. Its red button deletes because the founder is the
    // sole member, and the request goes to the guild itself, not to a member path as when leaving.
    page = openGuild(founded.id);
    tapNode(plateButton(page, KXUIGuildDetailLayer::kDeleteTag));
    ASSERT_NE(popup(), nullptr);
    popup()->onOK(nullptr);
    ASSERT_TRUE(answered());
    EXPECT_TRUE(status()->getGuildData().id.empty());
    EXPECT_TRUE(toastSays(text("UI_CLAN_LABEL_DELETECLAN_DONE")));
    EXPECT_EQ(requestsTo(*m_game, "DELETE", "/guild/" + founded.id), 1);
}

}  // namespace
