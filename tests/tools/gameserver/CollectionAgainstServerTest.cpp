// The card library against the local game server, from login to the home camp of the collection scenario: decks
// saved, cards sold, a normal draw, and a second login that reports what the flows did.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Card/CardController.h"
#include "Card/View/AnimationView.h"
#include "Card/View/CardDetailsView.h"
#include "Card/View/EnhanceAnimationView.h"
#include "Card/View/EnhanceSetView.h"
#include "Card/View/KXMessageView.h"
#include "Card/View/LayerSwitchView.h"
#include "Card/View/LotteryListView.h"
#include "HomeServerFixture.h"
#include "camp/KXMainSideMenu.h"
#include "core/KXLocalizedString.h"
#include "core/KXSaveData.h"
#include "engine/base/Values.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "support/TempDir.h"

namespace {

using Tovin::CardManager;

// The collection scenario without the attack report and the hero results, so the home screen's popup chain ends
// and asks for the lottery campaign.
std::string quietCollection(const testsupport::TempDir& dir) {
    // The shared scenario file is only read; the changed copy goes to the test's temporary
    // directory.
    std::ifstream in(std::string(EMBERFALL_GAMESERVER_FIXTURES) + "/../scenarios/collection.json");
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document document;
    document.Parse(text.str().c_str());
    // The reference points into the document, so removing members through it changes what is
    // written out below. rapidjson asserts on a missing key, so the scenario has to hold this
    // answer.
    rapidjson::Value& user = document["answers"]["GET /user/*"]["body"];
    user.RemoveMember("alert");
    user.RemoveMember("heroAlert");
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    const std::string path = dir.file("collection-quiet.json");
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is handed out.
    std::ofstream(path) << buffer.GetString();
    return path;
}

// Drives the card library through the controller calls its buttons and lists would make, then
// compares three things: the client's own state, the bodies the server received, and what a second
// login loads. The helpers look up the home screen's controller on each call, so they hold no
// pointer across a login.
class CollectionAgainstServerTest : public servertest::HomeServerFixture {
protected:
    // Registered in the constructor, which googletest runs before SetUp. m_files is already built
    // at this point, as members are initialised before the constructor's body.
    CollectionAgainstServerTest() { m_answerFiles.push_back(quietCollection(m_files)); }

    static Tovin::CardController& cards() { return home()->getCardController(); }
    static CardManager& manager() { return cards().getCardManager(); }
    // Null when the top view is something else, so this serves as a check and as the condition of
    // the loops that confirm one message after another.
    static KXMessageView* message() { return dynamic_cast<KXMessageView*>(top()); }
    // The controller selects cards by their place in the list while the tests name them by id.
    // Places can shift when cards come or go, so the index is looked up right before each use; -1
    // means the card is not in the list.
    static int indexOf(const std::string& id) {
        for (int i = 0; i < manager().getCardListSize(); ++i) {
            if (manager().getCardDataAtIndex(i)->id == id) return i;
        }
        return -1;
    }
    // The manager answers an unknown id with a record whose typeId is 0, so ownership is read from
    // the type and not from the pointer.
    static bool owns(const std::string& id) { return manager().getCardDataByID(id)->typeId != 0; }
    // Stands in for the pressed slot button, of which only the tag is set.
    static engine::Node* slot(int tag) {
        engine::Node* node = engine::Node::create();
        node->setTag(tag);
        return node;
    }
    // The slot has to be chosen first, since the card picked next goes into it, and closing the
    // selection view ends the choice. The tag's tens digit gives the deck and its units digit the
    // place counted from 1: tag 13 ends up as attack[2], tag 22 as defence[1].
    static void fill(int tag, const std::string& id) {
        cards().selectDeckCard(slot(tag));
        cards().selectCard(indexOf(id));
        cards().endSelectSubView(nullptr);
    }
    // Tells only that the request has ended, not how. A refused sale passes this too, so the tests
    // go on to check the served status or the resulting state.
    static bool answered() {
        return stepUntil([] { return !cards().isRequestPending(); });
    }
    // Returns the bodies of all the requests received on a path. Comparing the whole list
    // therefore also catches a request sent twice.
    std::vector<std::string> bodies(const std::string& path) { return m_game->server().receivedBodies("POST", path); }
    void enterCamp() {
        // The battle-log, card and hero tutorials would take over the end of the popup chain.
        for (int tutorial : {2, 3, 4}) KXSaveData::sharedData()->setOnGameTutorial(tutorial);
        // A second call in the same test is the second login: the home screen is entered again,
        // and the collection is then compared with what the server kept.
        enterHome();
        ASSERT_TRUE(answered());
    }

    testsupport::TempDir m_files;
};

// The same camp with a campaign of exactly five promoted cards and a normal draw that holds a card of a type the
// master data lacks.
class CollectionScenariosAgainstServerTest : public CollectionAgainstServerTest {
protected:
    CollectionScenariosAgainstServerTest() {
        // These come after the quiet collection file, which the base class's constructor has
        // already registered.
        for (const char* file : {"campaign-five.json", "unknown-card-draw.json"}) {
            m_answerFiles.push_back(std::string(EMBERFALL_GAMESERVER_FIXTURES) + "/../scenarios/" + file);
        }
    }
};

TEST_F(CollectionScenariosAgainstServerTest, FivePromotedCardsNeverWrapAndAnUnknownDrawnCardIsLeftOut) {
    enterCamp();
    home()->sendPushMenu(KXMainGameLayer::kMenuCardLottery);
    cards().getTabContainer()->changeTab(Tovin::CardController::kPremiumLotteryView);
    auto* lottery = dynamic_cast<LotteryListView*>(top());
    ASSERT_NE(lottery, nullptr);
    // Seven promoted cards in the other scenario give 7 cells plus kExtraCells, so five cards lie
    // on the side where the list does not wrap.
    EXPECT_EQ(lottery->getCellCount(), 5u) << "five cards fit without the extra cells";
    EXPECT_FALSE(lottery->getCampaignText().empty());

    cards().getTabContainer()->changeTab(Tovin::CardController::kNormalLotteryView);
    cards().startLottery(nullptr);
    ASSERT_TRUE(answered());
    // The draw holds both cards. The one without master data is dropped on its own and does not
    // take the known one with it.
    EXPECT_TRUE(owns("known-1"));
    EXPECT_FALSE(owns("unknown-1"));
    auto* drawing = dynamic_cast<AnimationView*>(top());
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(cards().getLotteryResults().size(), 1u) << "only the known card plays";
    // The close menu appears only once the animation has run, so the test waits for it before
    // pressing.
    ASSERT_TRUE(stepUntil([&] { return drawing->getCloseMenu()->isVisible(); }));
    drawing->getCloseMenu()->activate();
    EXPECT_EQ(top(), cards().getTabContainer()->getTab(1));
}

TEST_F(CollectionAgainstServerTest, DecksSalesAndADrawReachTheServerAndASecondLoginShowsThem) {
    enterCamp();
    ASSERT_TRUE(served("GET /gacha/recommend 200")) << "the chain's end asks for the campaign";
    ASSERT_NE(cards().getCampaigns(), nullptr);
    // The server's campaign promotes seven cards, and the controller has them before the library
    // is opened.
    EXPECT_EQ(cards().getRecommendedCards()->count(), 7u);
    EXPECT_NE(home()->getMenuItemByTag(KXMainGameLayer::kMenuCardFreeLottery), nullptr) << "the free draw waits";
    ASSERT_NE(home()->getSideMenu(), nullptr);
    // The mark is looked for twice, here and after the library opens, so the later check shows
    // that opening removed it.
    EXPECT_NE(home()->getSideMenu()->getHandle()->getChildByTag(KXMainSideMenu::kNewMarkTag), nullptr)
        << "a campaign not seen yet marks the magic menu";

    home()->sendPushMenu(KXMainGameLayer::kMenuCardSet);
    ASSERT_TRUE(cards().existCardView());
    EXPECT_EQ(cards().getCurrentTab(), Tovin::CardController::kDeckView);
    EXPECT_EQ(home()->getSideMenu()->getHandle()->getChildByTag(KXMainSideMenu::kNewMarkTag), nullptr)
        << "opening the library marks the campaign seen";
    // Slots 11 and 21 are left alone. Their cards, "card-01" and "card-02", come from the scenario
    // and must still be sent with the new ones.
    fill(12, "card-07");
    fill(13, "card-04");
    fill(22, "card-05");
    cards().saveDeck(nullptr);
    ASSERT_TRUE(answered());
    ASSERT_TRUE(served("POST /card/update_deck 200"));
    ASSERT_NE(message(), nullptr);
    EXPECT_EQ(message()->getMessageLabel()->getString(), KXLocalizedString::get("UI_CARD_DECKEDIT_COMPLETED"));
    // Closes the message so that the library is on top again before the tab changes.
    cards().backLayer(nullptr);

    cards().getTabContainer()->changeTab(Tovin::CardController::kSaleView);
    // Taken before the sale, so the check below measures the difference and does not depend on the
    // scenario's amount.
    const int pan = status()->getPan();
    cards().selectCard(indexOf("card-20"));
    cards().selectCard(indexOf("card-21"));
    cards().endSelectSubView(nullptr);
    ASSERT_NE(message(), nullptr);
    // The sale goes out only after this confirmation.
    message()->pushOkMenu(nullptr);
    ASSERT_TRUE(answered());
    EXPECT_EQ(status()->getPan(), pan + 100) << "two cards at 50 each";
    EXPECT_FALSE(owns("card-20"));
    cards().backLayer(nullptr);

    cards().getTabContainer()->changeTab(Tovin::CardController::kNormalLotteryView);
    const int souls = status()->getLotteryPoint();
    // A normal draw is paid in souls and starts without a confirmation, unlike the premium draw,
    // which asks before it spends gems.
    cards().startLottery(nullptr);
    ASSERT_TRUE(answered());
    EXPECT_TRUE(owns("drawn-1"));
    // The client's souls fall by the same 200 that the server charges for this path.
    EXPECT_EQ(status()->getLotteryPoint(), souls - 200);
    auto* drawing = dynamic_cast<AnimationView*>(top());
    ASSERT_NE(drawing, nullptr) << "the draw plays its animation";
    ASSERT_TRUE(stepUntil([&] { return drawing->getCloseMenu()->isVisible(); })) << "the card's details stay";
    drawing->getCloseMenu()->activate();
    // Comparing the view itself shows that the animation is gone and that the library's own tab is
    // back on top, not a new copy.
    EXPECT_EQ(top(), cards().getTabContainer()->getTab(1)) << "the draw's animation handed back to the library";
    EXPECT_TRUE(cards().getTabContainer()->isTouchEnabled());

    // The full decks are sent in slot order, including the cards that were not changed.
    EXPECT_EQ(bodies("/card/update_deck"), std::vector<std::string>{R"({"attack_deck":["card-01","card-07","card-04"],)"
                                                                    R"("defence_deck":["card-02","card-05"]})"});
    EXPECT_EQ(bodies("/card/sell"), std::vector<std::string>{R"({"card_list":["card-20","card-21"]})"});
    EXPECT_EQ(bodies("/gacha/10001"), std::vector<std::string>{"{}"});

    // From here on the collection comes from the server again, so the checks below show what was
    // stored and not what the client remembered.
    enterCamp();
    EXPECT_FALSE(cards().existCardView());
    EXPECT_FALSE(owns("card-20"));
    EXPECT_FALSE(owns("card-21"));
    EXPECT_TRUE(owns("drawn-1"));
    // Fetched only after the second login, because the reference belongs to the manager in use.
    const CardManager::Deck& attack = manager().getCurrentDeck(CardManager::kAttackDeck);
    EXPECT_EQ(attack[1]->id, "card-07");
    EXPECT_EQ(attack[2]->id, "card-04");
    EXPECT_EQ(manager().getCurrentDeck(CardManager::kDefenceDeck)[1]->id, "card-05");
}

TEST_F(CollectionAgainstServerTest, ADrawnCardIsEnhancedThenSoldAndASecondLoginKnowsNeither) {
    enterCamp();
    home()->sendPushMenu(KXMainGameLayer::kMenuCardLottery);
    ASSERT_TRUE(cards().existCardView());
    cards().getTabContainer()->changeTab(Tovin::CardController::kPremiumLotteryView);
    auto* lottery = dynamic_cast<LotteryListView*>(top());
    ASSERT_NE(lottery, nullptr);
    EXPECT_EQ(lottery->getCellCount(), 7u + LotteryListView::kExtraCells) << "seven promoted cards wrap around";
    cards().startLottery(nullptr);
    // No draw is requested until the player accepts the price in this message.
    ASSERT_NE(message(), nullptr) << "the gems are confirmed";
    message()->pushOkMenu(nullptr);
    ASSERT_TRUE(answered());
    ASSERT_TRUE(served("POST /gacha/50001 200"));
    ASSERT_TRUE(owns("drawn-1"));
    auto* drawing = dynamic_cast<AnimationView*>(top());
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(drawing->getGachaType(), AnimationView::kPremiumGacha);
    ASSERT_TRUE(stepUntil([&] { return drawing->getCloseMenu()->isVisible(); })) << "the whole draw plays";
    // Both sides are the same record, so the details show the card held in the collection and not
    // a separate copy.
    EXPECT_EQ(drawing->getCardDetailsView()->getCardData(), manager().getCardDataByID("drawn-1"));
    drawing->getCloseMenu()->activate();

    cards().getTabContainer()->changeTab(Tovin::CardController::kEnhanceView);
    // The base card is chosen before the materials, each through its own selection that
    // endSelectSubView closes.
    cards().startSelectBaseCard(nullptr);
    cards().selectCard(indexOf("drawn-1"));
    cards().endSelectSubView(nullptr);
    cards().startSelectMaterialCard(slot(1));
    // The order of selection is kept: "card-18" before "card-16" is also the order in the request
    // body checked further down.
    cards().selectCard(indexOf("card-18"));
    cards().selectCard(indexOf("card-16"));
    cards().endSelectSubView(nullptr);
    auto* tab = dynamic_cast<EnhanceSetView*>(top());
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->getGainXpLabel()->getString(), "156") << "126 of a level-3 card and 30 of a level-1 card";
    // More than one warning can follow, or none, so the messages are confirmed until no further
    // one is on top.
    cards().startEnhance(nullptr);
    while (message()) message()->pushOkMenu(nullptr);
    ASSERT_TRUE(answered());
    auto* enhancing = dynamic_cast<EnhanceAnimationView*>(top());
    ASSERT_NE(enhancing, nullptr);
    // From level 1 to level 3, the level the status page and the details view show below.
    EXPECT_EQ(enhancing->getLevelsGained(), 2);
    EXPECT_EQ(enhancing->getMaterialViews().size(), 2u);
    // The materials have to be used up first; the result page is waited for separately because it
    // becomes visible after them.
    ASSERT_TRUE(stepUntil([&] { return enhancing->getWaitingMaterialCount() == 0; })) << "both materials fuse";
    ASSERT_TRUE(stepUntil([&] { return enhancing->getResultLayer()->isVisible(); })) << "the status page";
    // The number is padded with spaces to a width of three, so the text is compared with its two
    // leading spaces.
    EXPECT_EQ(enhancing->getAfterLevelLabel()->getString(), "  3");
    // Leaving the result leads to the details of the enhanced card, not straight back to the tab.
    enhancing->getReturnButton()->activate();
    auto* details = dynamic_cast<CardDetailsView*>(top());
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->getCardData()->id, "drawn-1");
    EXPECT_EQ(details->getExLvLabel()->getString(), "3");
    EXPECT_FALSE(owns("card-18"));
    // The details view has to be left before the sale tab is opened.
    cards().backLayer(nullptr);

    cards().getTabContainer()->changeTab(Tovin::CardController::kSaleView);
    cards().selectCard(indexOf("drawn-1"));
    cards().endSelectSubView(nullptr);
    ASSERT_NE(message(), nullptr);
    while (message()) message()->pushOkMenu(nullptr);
    ASSERT_TRUE(answered());
    EXPECT_FALSE(owns("drawn-1"));

    EXPECT_EQ(bodies("/gacha/50001"), std::vector<std::string>{"{}"});
    EXPECT_EQ(bodies("/card/enhance"),
              std::vector<std::string>{R"({"enhance_card_id":"drawn-1","spend_card_list":["card-18","card-16"]})"});
    EXPECT_EQ(bodies("/card/sell"), std::vector<std::string>{R"({"card_list":["drawn-1"]})"});
    ASSERT_TRUE(served("POST /card/enhance 200"));
    ASSERT_TRUE(served("POST /card/sell 200"));

    enterCamp();
    // The drawn card was sold and both materials were spent, so none of the three comes back from
    // the server.
    EXPECT_FALSE(owns("drawn-1"));
    EXPECT_FALSE(owns("card-16"));
    EXPECT_FALSE(owns("card-18"));
    // This neighbour was never touched. Its presence shows that the absences above are not simply
    // the result of an empty collection.
    EXPECT_TRUE(owns("card-17"));
}

TEST_F(CollectionAgainstServerTest, ACardIdWithAQuoteReachesTheServerUnchangedAndIsRefused) {
    enterCamp();
    // The card is granted on the client alone. The server never hears of it, which is what makes
    // the sale below fail there while the client can still select the card.
    engine::Array* granted = engine::Array::create();
    engine::Dictionary* record = engine::Dictionary::create();
    record->setObject(engine::String::create("q\"1"), "card_id");
    record->setObject(engine::String::create("1016"), "type_id");
    granted->addObject(record);
    home()->addCard(granted);
    home()->sendPushMenu(KXMainGameLayer::kMenuCardLottery);
    cards().getTabContainer()->changeTab(Tovin::CardController::kSaleView);
    cards().selectCard(indexOf("q\"1"));
    cards().endSelectSubView(nullptr);
    ASSERT_NE(message(), nullptr);
    message()->pushOkMenu(nullptr);
    ASSERT_TRUE(answered());
    const std::vector<std::string> sent = bodies("/card/sell");
    ASSERT_EQ(sent.size(), 1u);
    // Parsing the body checks the meaning and not the spelling: an unescaped quote would break the
    // JSON, and a doubly escaped one would give a different id.
    rapidjson::Document body;
    body.Parse(sent[0].c_str());
    ASSERT_TRUE(body.IsObject()) << sent[0];
    EXPECT_STREQ(body["card_list"][0].GetString(), "q\"1");
    EXPECT_TRUE(served("POST /card/sell 403")) << "the server owns no such card";
    EXPECT_TRUE(owns("q\"1")) << "a refused sale removes nothing";
}

}  // namespace
