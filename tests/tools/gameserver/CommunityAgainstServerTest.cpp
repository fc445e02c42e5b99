// Quests, the social tab and invitations against the local game server: what the player claims, connects and
// enters round-trips through the server's store, and the screens follow its answers.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Hero/HeroDataManager.h"
#include "Hero/HeroUtil.h"
#include "HomeServerFixture.h"
#include "InGameTutorialsSeen.h"
#include "UILayer/KXGiftInfo.h"
#include "UILayer/KXUIQuestLayer.h"
#include "UILayer/KXUISNSInviteView.h"
#include "UILayer/KXUISocialConnectLayer.h"
#include "camp/KXOthersMap.h"
#include "core/KXLocalizedString.h"
#include "engine/base/Values.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/MessageBox.h"
#include "fakejni/FakeHost.h"
#include "shell/KXEditBox.h"
#include "shell/KXHomePanelStack.h"
#include "shell/KXMenu.h"
#include "shell/KXTabView.h"
#include "social/SocialPlugin.h"
#include "support/TempDir.h"

namespace {

using Quest = KXQuestCell::QuestInfo;
using Progress = KXQuestCell::QuestProgress;
using social::SocialPlugin;

// Walks the tree depth first and takes a node's own text before that of its children, so the texts
// come out in tree order.
void collectLabels(const engine::Node* node, std::vector<std::string>& out) {
    if (const auto* label = dynamic_cast<const engine::LabelTTF*>(node)) out.push_back(label->getString());
    for (const engine::Node* child : node->getChildren()) collectLabels(child, out);
}

// A null node gives an empty list, so a missing badge can be compared like any other.
std::vector<std::string> labelsOf(const engine::Node* node) {
    std::vector<std::string> texts;
    if (node) collectLabels(node, texts);
    return texts;
}

// Each case acts on the home screen and then compares the client's totals with the amounts read
// straight from the server's store. Since both sides are read independently, an agreement between
// them means that the answer was really taken over.
class CommunityAgainstServerTest : public servertest::HomeServerFixture {
protected:
    void SetUp() override {
        // The host has to be in place before the base class sets up the game, and it stays alive
        // as a member until the test ends.
        fakejni::installHeadlessHost(m_host.registry(), {});
        HomeServerFixture::SetUp();
        // The chain's end would start the in-game tutorials, which hold the home buttons these cases press.
        servertest::markInGameTutorialsSeen();
        enterHome();
        // Message boxes raised while entering the home screen are dropped, so those recorded later
        // belong to the test itself.
        engine::MessageBoxRecorder::clear();
    }
    // The plugin and the hero data are singletons that outlive the fixture. They are reset after
    // the base class has torn down the game, so that queued reports and heroes do not reach the
    // next test.
    void TearDown() override {
        HomeServerFixture::TearDown();
        SocialPlugin::destroyInstance();
        Tovin::HeroDataManager::Instance()->purgeData();
    }

    // Reads the store directly, without a request, so it does not depend on what the client
    // believes. The amount remains 0 if the callback is not run.
    long long serverAmount(const char* key) {
        long long amount = 0;
        m_game->server().store().withPlayer(KXNetwork::sharedNetrork()->getUserID(),
                                            [&](gameserver::PlayerState& player) { amount = player.amount(key); });
        return amount;
    }
    // The badge hangs as a child on the quest button. The result is the list of its texts: one
    // entry such as "3", or an empty list without a button or badge.
    static std::vector<std::string> badge() {
        engine::Node* quest = home()->getMenuItemByTag(KXMainGameLayer::kMenuQuest);
        return labelsOf(quest ? quest->getChildByTag(KXMainGameLayer::kQuestCountTag) : nullptr);
    }
    // An empty string means that no toast is shown, which lets the tests wait on the text alone.
    static std::string toast() {
        auto* label =
            scene() ? dynamic_cast<engine::LabelTTF*>(scene()->getChildByTag(KXRootScene::kToastTag)) : nullptr;
        return label ? label->getString() : std::string();
    }
    // Opens the panel and waits until its list has arrived, as the rows exist only after the
    // answer. Returns null if another view is on top, so callers check it first.
    static KXUIQuestLayer* openQuests() {
        home()->sendPushMenu(KXMainGameLayer::kMenuQuest);
        auto* panel = dynamic_cast<KXUIQuestLayer*>(top());
        if (panel) stepUntil([&] { return !panel->isRequestPending(); });
        return panel;
    }
    // The match is a plain function pointer, so only lambdas without captures fit. Returns -1 if
    // no quest matches.
    static int rowOf(const KXUIQuestLayer* panel, bool (*match)(const Quest&)) {
        for (std::size_t i = 0; i < panel->getQuests().size(); ++i) {
            if (match(panel->getQuests()[i])) return static_cast<int>(i);
        }
        return -1;
    }
    // The claim button of a row, pressed as the menu would.
    static void pressClaim(KXUIQuestLayer* panel, int row) {
        // A button's tag is its row plus kButtonTagBase. The assertion below leaves only this
        // helper when it fails, not the calling test.
        auto* button = dynamic_cast<engine::MenuItem*>(
            panel->getButtonMenu()->getChildByTag(row + KXUIQuestLayer::kButtonTagBase));
        ASSERT_NE(button, nullptr) << "row " << row;
        button->activate();
    }

    fakejni::FakeHost m_host;
};

TEST_F(CommunityAgainstServerTest, ClaimsOfAFinishedQuestAndADailyMissionFollowTheServer) {
    KXUIQuestLayer* panel = openQuests();
    ASSERT_NE(panel, nullptr);
    // The three are the task with id 1 and the missions "daily-login" and "daily-hero". Each claim
    // below lowers the count by one.
    EXPECT_EQ(badge(), std::vector<std::string>{"3"});
    EXPECT_EQ(panel->getClaimableCount(), 3);
    EXPECT_EQ(panel->getOpenDailyCount(), 1);

    const int taskRow = rowOf(panel, [](const Quest& q) { return q.id == 1; });
    ASSERT_GE(taskRow, 0);
    pressClaim(panel, taskRow);
    pressClaim(panel, taskRow);  // while the first claim is pending: nothing more is sent
    ASSERT_TRUE(stepUntil([&] { return !panel->isClaimPending(); }));
    // The client takes the new total from the claim's answer, so it has to equal the server's
    // amount.
    EXPECT_EQ(status()->getPan(), serverAmount("pan"));
    EXPECT_EQ(serverAmount("pan"), 1800) << "the task's 300 pan on the fixture's 1500";
    // The row is searched for again, because the list can be ordered differently after a claim.
    const int claimedRow = rowOf(panel, [](const Quest& q) { return q.id == 1; });
    ASSERT_GE(claimedRow, 0);
    // A claimed task stays in the list as done, whereas the claimed daily mission further down
    // disappears from it.
    EXPECT_EQ(panel->getQuests()[claimedRow].progress, Progress::kDone);
    EXPECT_EQ(panel->getClaimableCount(), 2);
    EXPECT_EQ(badge(), std::vector<std::string>{"2"});
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->getTitle()->getString(), KXLocalizedString::get("UI_ACHIEVEMENTS_CONTENT_COMPLETED"));

    // Read after the first claim, so the difference of 5 belongs to the daily mission alone.
    const long long gems = serverAmount("gem");
    const int dailyRow = rowOf(panel, [](const Quest& q) { return q.missionId == "daily-login"; });
    ASSERT_GE(dailyRow, 0);
    pressClaim(panel, dailyRow);
    ASSERT_TRUE(stepUntil([&] { return !panel->isClaimPending(); }));
    EXPECT_EQ(serverAmount("gem"), gems + 5);
    EXPECT_EQ(status()->getGem(), serverAmount("gem"));
    EXPECT_EQ(rowOf(panel, [](const Quest& q) { return q.missionId == "daily-login"; }), -1);
    EXPECT_EQ(badge(), std::vector<std::string>{"1"});

    const int heroRow = rowOf(panel, [](const Quest& q) { return q.missionId == "daily-hero"; });
    ASSERT_GE(heroRow, 0);
    pressClaim(panel, heroRow);
    ASSERT_TRUE(stepUntil([&] { return !panel->isClaimPending(); }));
    // This reward is a hero and not an amount, so it is looked for in the hero data by its type.
    EXPECT_NE(Tovin::HeroDataManager::Instance()->getHeroByTypeId(2006), nullptr) << "the mission's hero joins";
    EXPECT_EQ(panel->getClaimableCount(), 0);

    // A new panel asks again: the server's list no longer holds what was claimed.
    home()->getUIManager()->clearUI(false);
    // The first panel changed its rows by itself after each claim. A fresh one has only the
    // server's list to show, which proves that the claims were stored.
    KXUIQuestLayer* again = openQuests();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(rowOf(again, [](const Quest& q) { return q.missionId == "daily-login"; }), -1);
    EXPECT_EQ(again->getClaimableCount(), 0);
}

TEST_F(CommunityAgainstServerTest, AHeroRewardOfAnOwnedHeroMergesIntoItInsteadOfJoining) {
    Tovin::HeroDataManager* heroes = Tovin::HeroDataManager::Instance();
    // The list is emptied first, so the hero added next is the only one of type 2006, the type
    // that the mission grants.
    heroes->purgeData();
    Tovin::HeroData* owned = heroes->addHero(2006, 1, 1, 1, "gift-daily-hero");
    ASSERT_NE(owned, nullptr);
    // Counted with the owned hero included, so a merge leaves the number as it is and a second
    // copy would raise it.
    const int count = heroes->getHeroCount();
    KXUIQuestLayer* panel = openQuests();
    ASSERT_NE(panel, nullptr);
    const int heroRow = rowOf(panel, [](const Quest& q) { return q.missionId == "daily-hero"; });
    ASSERT_GE(heroRow, 0);
    pressClaim(panel, heroRow);
    ASSERT_TRUE(stepUntil([&] { return !panel->isClaimPending(); }));
    EXPECT_EQ(heroes->getHeroCount(), count) << "no second copy of the hero";
    ASSERT_NE(popup(), nullptr);
    // A hero already owned is either merged or converted, and each has its own message. Both
    // expected texts are built from the owned hero, and either one is accepted.
    const std::string merged = Tovin::HeroUtil::createAutoCompositeMessage(owned)->getText()->getString();
    const std::string converted = Tovin::HeroUtil::createAutoConvertMessage(owned)->getText()->getString();
    const std::string shown = popup()->getText()->getString();
    EXPECT_TRUE(shown == merged || shown == converted) << shown;
}

TEST_F(CommunityAgainstServerTest, FacebookConnectsWithTheScriptedPluginListsTheFriendWhoPlaysAndVisitsTheirCamp) {
    SocialPlugin* plugin = SocialPlugin::getInstance();
    // The reports are queued before anything is pressed, since the plugin plays them back when the
    // matching call comes. A login takes two: the result, then the details of the user.
    plugin->queueReports(SocialPlugin::Call::Login,
                         {SocialPlugin::loginReport(200), SocialPlugin::userDetailsReport("fb-me", "Me")});
    // Two friends are reported, but only "fb-rival-7" belongs to a player the server knows, so the
    // list ends up with a single row.
    plugin->queueReport(SocialPlugin::Call::Friends,
                        SocialPlugin::friendsReport({{"fb-rival-7", "Rival Seven"}, {"fb-stranger", "Nobody"}}));
    plugin->queueReport(SocialPlugin::Call::Picture, SocialPlugin::pictureReport("fb-rival-7", "rival.png"));

    home()->sendPushMenu(KXMainGameLayer::kMenuSocial);
    KXTabView* tabs = home()->getCurrentTabView();
    ASSERT_NE(tabs, nullptr);
    auto* social = dynamic_cast<KXUISocialConnectLayer*>(tabs->getTab(0));
    ASSERT_NE(social, nullptr);
    ASSERT_TRUE(stepUntil([&] { return !social->isPending() && social->getChildByTag(7) != nullptr; }))
        << "not connected: the friends' top image";
    // Read before the login, so that the 50 gems show up as a difference.
    const long long gems = serverAmount("gem");

    social->pushFBLoginButton(nullptr);
    ASSERT_TRUE(stepUntil([&] { return social->isFacebookConnected() && !social->isPending(); }));
    EXPECT_EQ(serverAmount("gem"), gems + 50) << "the connection's gems";
    // Asserted first, because back() on an empty list is undefined.
    ASSERT_FALSE(engine::MessageBoxRecorder::shown().empty());
    EXPECT_EQ(engine::MessageBoxRecorder::shown().back().text,
              KXLocalizedString::get("UI_SOCIAL_CONTENT_SOCIAL_JEWEL"));
    ASSERT_EQ(social->getRowCount(), 1u) << "only the friend who plays";
    ASSERT_TRUE(stepUntil([&] { return social->getFriendPictures()[0] == "rival.png"; }));

    engine::TableViewCell* row = social->getTable()->cellAtIndex(0);
    ASSERT_NE(row, nullptr);
    social->tableCellTouched(social->getTable(), row);
    ASSERT_TRUE(social->getPopup()->isVisible());
    // The popup holds the friend's id in the game, "rival-7", and not the Facebook id "fb-rival-7"
    // that the plugin reported. The visit below needs the former.
    EXPECT_EQ(social->getPopup()->getUserId(), "rival-7");
    // The first entry of the popup visits the friend's camp, which loads that player's user data.
    social->touchPopupMenuAtIndex(0);
    EXPECT_TRUE(stepUntil([&] { return served("GET /user/rival-7 200"); }));
}

TEST_F(CommunityAgainstServerTest, AnInvitationCodeGivesThePresentOnceThenAnswersAlreadyInput) {
    auto* view = dynamic_cast<KXUISNSInviteView*>(Tovin::LayoutLoader::createNodeByLayoutName("SocialInviteView"));
    ASSERT_NE(view, nullptr);
    home()->getUIManager()->pushUILayer(view, false);
    // The input button depends on the invitation status, so it is checked only after the status
    // has arrived.
    ASSERT_TRUE(stepUntil([&] { return view->isStatusLoaded(); }));
    EXPECT_TRUE(view->getInputButton()->isVisible()) << "not invited yet";
    // A player's own invitation code is simply their user id.
    EXPECT_EQ(view->getInviteCode()->getString(), KXNetwork::sharedNetrork()->getUserID());

    // Opens the entry view, fills in the code and sends it, as a player would. It returns once the
    // server has been asked; the outcome is for the caller to check, as it differs between the two
    // uses.
    const auto enter = [&](const std::string& code) {
        view->tapInputCode(nullptr, 0);
        auto* input = dynamic_cast<KXUISNSInviteInputLayer*>(top());
        ASSERT_NE(input, nullptr);
        input->getCodeBox()->setText(code);
        input->publishCode();
        ASSERT_TRUE(stepUntil([&] { return served("POST /friend_invitation/publish"); }));
    };
    enter("rival-7");
    ASSERT_TRUE(stepUntil([] { return popup() != nullptr; }));
    // The expected text is formatted by the game's own gift class from an amount of 100 and item
    // type 3, so the test does not repeat the wording.
    KXGiftInfo present;
    engine::Dictionary* gift = engine::Dictionary::create();
    gift->setObject(engine::String::create("100"), "amount");
    gift->setObject(engine::String::create("3"), "itemTypeId");
    present.setInfo(gift);
    EXPECT_EQ(popup()->getText()->getString(), present.formatGiftMessage("UI_INVITATION_REWARD_CONTENT"));
    // The present's popup is closed and one step is run before the code entry is opened a second
    // time.
    popup()->onOK(nullptr);
    step();

    enter("INVITE-2027");
    // The second code fails although it is a different one: what counts is that this player has
    // already entered a code.
    ASSERT_TRUE(stepUntil([] { return toast() == KXLocalizedString::get("UI_INVITATION_REWARD_ALREADY_INPUT"); }));
    EXPECT_NE(dynamic_cast<KXUISNSInviteInputLayer*>(top()), nullptr) << "the entry stays open";
}

// The claims and the post count refused by the server ("community-refused.json").
class CommunityRefusedTest : public CommunityAgainstServerTest {
protected:
    // Added after the files of the base class, before SetUp runs.
    CommunityRefusedTest() {
        m_answerFiles.push_back(std::string(EMBERFALL_GAMESERVER_FIXTURES) + "/../scenarios/community-refused.json");
    }
};

TEST_F(CommunityRefusedTest, AFailedClaimKeepsTheRowAndTheTotalsAndSaysSoInOneLine) {
    KXUIQuestLayer* panel = openQuests();
    ASSERT_NE(panel, nullptr);
    // Kept from before the claim, to show that a refusal pays nothing.
    const int pan = status()->getPan();
    const int row = rowOf(panel, [](const Quest& q) { return q.id == 1; });
    ASSERT_GE(row, 0);
    pressClaim(panel, row);
    ASSERT_TRUE(stepUntil([] { return !toast().empty(); }));
    // rfind with position 0 tests for a prefix. Only the first six bytes are compared, so the rest
    // of the line may differ from the localized text.
    EXPECT_EQ(toast().rfind(KXLocalizedString::get("UI_NET_ERROR_CONTENT_ONELINER").substr(0, 6), 0), 0u) << toast();
    EXPECT_EQ(status()->getPan(), pan);
    // The old row index still holds, as a failed claim leaves the list alone.
    EXPECT_EQ(panel->getQuests()[row].progress, Progress::kClaimable);
    // The pending flag stays set, and a press during a pending claim sends nothing.
    EXPECT_TRUE(panel->isClaimPending()) << "no second claim against an unknown outcome";
}

// A claim answer without the totals: what was got is shown, the totals held stay.
class ClaimWithoutTotalsTest : public CommunityAgainstServerTest {
protected:
    ClaimWithoutTotalsTest() {
        const std::string file = m_files.file("claim.json");
        // The answer succeeds and names the 300 pan received, but leaves out the new totals. The
        // stream closes with this statement, so the file is complete before it is registered.
        std::ofstream(file) << R"({"answers": {"POST /tasks/get": {"status": 200, "body": {"getPan": 300}}}})";
        m_answerFiles.push_back(file);
    }
    testsupport::TempDir m_files;
};

TEST_F(ClaimWithoutTotalsTest, MissingTotalsLeaveTheLocalOnes) {
    KXUIQuestLayer* panel = openQuests();
    ASSERT_NE(panel, nullptr);
    // All three totals are kept, so a missing value read as 0 would show up in each of them.
    const int coin = status()->getCoin();
    const int pan = status()->getPan();
    const int gem = status()->getGem();
    const int row = rowOf(panel, [](const Quest& q) { return q.id == 1; });
    ASSERT_GE(row, 0);
    pressClaim(panel, row);
    // Unlike a refused claim, this one ends normally and clears the pending flag.
    ASSERT_TRUE(stepUntil([&] { return !panel->isClaimPending(); }));
    EXPECT_EQ(status()->getCoin(), coin);
    // The 300 pan are not added on the client: without a total in the answer, the old amount
    // stays.
    EXPECT_EQ(status()->getPan(), pan);
    EXPECT_EQ(status()->getGem(), gem);
    ASSERT_NE(popup(), nullptr) << "the reward is still shown";
}

}  // namespace
