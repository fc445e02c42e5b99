// The magic-card tutorial's card library on a real home layer, its draw and deck save answered over the loopback
// road: each step lets only its own press through, and the end hands the drawn card to the home screen.
#include <gtest/gtest.h>

#include <string>

#include "../../Card/Library/CardLibraryFixture.h"
#include "Card/View/AnimationView.h"
#include "Card/View/CardSelectView.h"
#include "Card/View/CardSetView.h"
#include "Card/View/LayerSwitchView.h"
#include "StoryPlayThrough.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXTableView.h"
#include "story/KXIllustrationLayer.h"
#include "story/TutorialCardController.h"

namespace {

// The variable exists only so that the registration runs before the tests start. The test
// framework owns the environment and deletes it.
auto* const kRoad = ::testing::AddGlobalTestEnvironment(new testsupport::LoopbackRoadEnvironment);

using cardlibrary::CannedResponse;

// A player who owns no card yet.
std::string newPlayer() {
    // Cuts everything from the cards key up to the free draw key and puts three empty lists there,
    // so that no deck is left naming a card the player lacks. Both keys must be present in this
    // order in the fixture's text: a missing cards key makes replace() throw.
    std::string data = cardlibrary::userData();
    const std::size_t from = data.find("\"cards\":[");
    const std::size_t to = data.find(",\"canDrawFreeGacha\"");
    return data.replace(from, to - from, "\"cards\":[],\"attackDeck\":[],\"defenceDeck\":[]");
}

class TutorialCardControllerTest : public cardlibrary::CardLibraryFixture {
protected:
    // Set in the constructor because SetUp() runs after it, and a derived fixture can still put
    // other data in its place.
    TutorialCardControllerTest() { m_userData = newPlayer(); }

    void SetUp() override {
        CardLibraryFixture::SetUp();
        // A fatal failure in the base SetUp() returns only from that function, so it has to be
        // checked here before the home layer is used.
        if (HasFatalFailure()) return;
        KXUserStatus::sharedStatus()->setLotteryPoint(100000);
        // The draw always brings the one card n1, the id the deck tests look for. A test that
        // calls answer() again for the same request changes the reply from then on.
        answer("POST /gacha/50001",
               CannedResponse::ok(R"({"cards":[{"card_id":"n1","type_id":1001,"level":1,"max_level":10}]})"));
        answer("POST /card/update_deck", CannedResponse::ok(R"({"success":"1"})"));
        home()->openTutorialMagic();
        ASSERT_NE(tutorial(), nullptr);
    }

    // Asked for anew each time and not kept, because the home layer lets the controller go at the
    // end of the tutorial. After that this gives null, and the tests turn to home() and manager().
    static TutorialCardController* tutorial() {
        return dynamic_cast<TutorialCardController*>(home()->getTutorialCardController());
    }
    // Looks in the tutorial's own card manager, which is not the home screen's manager().
    // selectCard() takes an index, so the id has to be turned into one first; -1 means the
    // tutorial does not hold the card.
    static int tutorialIndexOf(const std::string& id) {
        Tovin::CardManager& cards = tutorial()->getCardManager();
        for (int i = 0; i < cards.getCardListSize(); ++i) {
            if (cards.getCardDataAtIndex(i)->id == id) return i;
        }
        return -1;
    }
    static LayerSwitchView* library() { return tutorial()->getTabContainer(); }
    static engine::Node* homeArrow() { return home()->getChildByTag(TutorialCardController::kArrowTag); }
    static engine::Node* deckTableArrow() {
        // View numbers count from one and getTab() from zero, hence the minus one. A deck page or
        // table that is not there yet gives null, the same as a table without an arrow.
        auto* deck = dynamic_cast<CardSetView*>(library()->getTab(Tovin::CardController::kDeckView - 1));
        return deck && deck->getTableView() ? deck->getTableView()->getChildByTag(TutorialCardController::kArrowTag)
                                            : nullptr;
    }
    // Where an arrow stands, give or take the nudge it runs.
    static void expectAt(const engine::Node* arrow, const engine::Point& at) {
        ASSERT_NE(arrow, nullptr);
        // The arrow swings around its place, so a quarter of its size is allowed either way. An
        // arrow 40 wide passes at up to 10.01 from the expected x.
        EXPECT_NEAR(arrow->getPosition().x, at.x, arrow->getContentSize().width / 4 + 0.01f);
        EXPECT_NEAR(arrow->getPosition().y, at.y, arrow->getContentSize().height / 4 + 0.01f);
    }
    // The draw, answered, and its animation closed; the next arrow waits for the end of the story that follows.
    void draw() {
        // The order matters: the request must be answered before the animation is on top, and the
        // animation must be closed before the story opens. The arrow at the deck tab comes only
        // after that story has ended.
        tutorial()->startLottery(nullptr);
        ASSERT_TRUE(idle());
        ASSERT_NE(dynamic_cast<AnimationView*>(top()), nullptr);
        tutorial()->backLayer(nullptr);
        ASSERT_NE(dynamic_cast<KXStoryLayer*>(top()), nullptr) << "the drawn card's story";
        EXPECT_EQ(homeArrow(), nullptr) << "no arrow over the story";
        ASSERT_TRUE(playStory());
        ASSERT_NE(homeArrow(), nullptr) << "the arrow at the deck tab";
        expectAt(homeArrow(), engine::Point(650.0f, 670.0f));
    }
    // Plays the story the tutorial put on top to its end.
    bool playStory() {
        // When the top layer is not a story the cast gives null and the result is false. The
        // condition passed to stepUntil() never holds, so the frames run for the whole time asked
        // for.
        return storytest::playThrough(dynamic_cast<KXStoryLayer*>(top()),
                                      [this](double seconds) { stepUntil([] { return false; }, seconds); });
    }
};

TEST_F(TutorialCardControllerTest, TheLibraryCannotBeQuitAndItsFirstBackDoesNothingVisible) {
    ASSERT_NE(library(), nullptr);
    engine::Node* quit = library()->getMenuItemByTag(KXUILayer::kQuitMenuTag);
    // The library may have no quit entry at all; if there is one, it has to be both hidden and
    // disabled.
    if (quit) {
        EXPECT_FALSE(quit->isVisible());
        EXPECT_FALSE(dynamic_cast<engine::MenuItem*>(quit)->isEnabled());
    }
    EXPECT_TRUE(homeArrow());
    KXUILayer* shown = top();
    // The first back enters the tutorial's step without closing anything, which is why other tests
    // call it before they try to draw.
    tutorial()->backLayer(nullptr);
    EXPECT_TRUE(tutorial()->isEntered());
    EXPECT_EQ(top(), shown);
    tutorial()->pushBackButton();
    EXPECT_EQ(top(), shown) << "the back key is refused";
}

TEST_F(TutorialCardControllerTest, OnlyTheDeckTabOpensAndOnlyAfterTheDraw) {
    // Asked before the draw, the deck tab is refused too.
    EXPECT_FALSE(tutorial()->beginChangeTab(library(), Tovin::CardController::kDeckView));
    draw();
    EXPECT_EQ(cardRequests(), 1u) << "one premium draw, no confirmation";
    EXPECT_EQ(bodies("/gacha/50001").size(), 1u);
    EXPECT_TRUE(tutorial()->isLotteryDone());
    // Still refused after the draw: the list holds the tabs other than the deck's.
    for (int tab : {1, 2, 4, 5}) EXPECT_FALSE(tutorial()->beginChangeTab(library(), tab)) << tab;
    EXPECT_TRUE(tutorial()->beginChangeTab(library(), Tovin::CardController::kDeckView));
    // Nothing is sent this time, so the count stays at the one request made by draw().
    tutorial()->startLottery(nullptr);
    ASSERT_TRUE(idle());
    EXPECT_EQ(cardRequests(), 1u) << "the tutorial draws once";
}

TEST_F(TutorialCardControllerTest, ARefusedDrawLeavesTheStepToTryAgain) {
    // Replaces the good reply from SetUp() for the whole test, so both tries below fail.
    answer("POST /gacha/50001", CannedResponse::withStatus(500, "{}"));
    tutorial()->backLayer(nullptr);
    tutorial()->startLottery(nullptr);
    ASSERT_TRUE(idle());
    EXPECT_FALSE(tutorial()->isLotteryDone());
    EXPECT_TRUE(homeArrow()) << "the arrow returns";
    EXPECT_NE(library(), nullptr) << "the library stays for the next try";
    tutorial()->startLottery(nullptr);
    ASSERT_TRUE(idle());
    // Both tries reached the server, so a failed draw does not use up the single draw, and the
    // deck tab stays closed until one succeeds.
    EXPECT_EQ(bodies("/gacha/50001").size(), 2u);
    EXPECT_FALSE(tutorial()->beginChangeTab(library(), Tovin::CardController::kDeckView));
}

TEST_F(TutorialCardControllerTest, TheDrawnCardGoesIntoTheDeckAndTheEndHandsItToTheHomeScreen) {
    draw();
    ASSERT_TRUE(tutorial()->beginChangeTab(library(), Tovin::CardController::kDeckView));
    // beginChangeTab() only says whether the change is allowed; this call makes it.
    library()->changeTab(Tovin::CardController::kDeckView);
    // Kept to compare with later, as the card list opens over this page and has to uncover it
    // again.
    KXUILayer* deckPage = top();
    ASSERT_NE(deckTableArrow(), nullptr) << "the attack slot is pointed at in the deck's table";
    expectAt(deckTableArrow(), engine::Point(190.0f, 260.0f));
    EXPECT_FLOAT_EQ(deckTableArrow()->getRotation(), 90.0f) << "pointing left";
    // The one request counted here is the draw. Without a chosen card the save sends nothing.
    tutorial()->saveDeck(nullptr);
    EXPECT_EQ(cardRequests(), 1u) << "no save before a card is chosen";
    // Item 21 is a defence slot and item 11 an attack slot. The first press must leave the deck
    // page on top, and only the second opens the card list.
    tutorial()->selectDeckCard(item(21));
    EXPECT_EQ(top(), deckPage) << "the defence slot is closed for an attack card";
    tutorial()->selectDeckCard(item(11));
    auto* list = dynamic_cast<CardSelectView*>(top());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(deckTableArrow(), nullptr) << "the pressed slot's arrow goes";
    EXPECT_NE(list->getTableView()->getChildByTag(TutorialCardController::kArrowTag), nullptr);
    tutorial()->selectCard(tutorialIndexOf("n1"));
    EXPECT_TRUE(tutorial()->isCardChosen());
    EXPECT_EQ(top(), deckPage) << "the list closes with the choice";
    ASSERT_NE(homeArrow(), nullptr) << "the save button is pointed at";
    expectAt(homeArrow(), engine::Point(1110.0f, 210.0f));
    // The choice is already in the tutorial's own deck here, before saveDeck() has sent anything.
    EXPECT_EQ(tutorial()->getCardStore().getStoredDeck(Tovin::CardManager::kAttackDeck)[0]->id, "n1");
    tutorial()->selectCard(tutorialIndexOf("n1"));
    EXPECT_EQ(top(), deckPage) << "a second choice does nothing";

    tutorial()->saveDeck(nullptr);
    ASSERT_TRUE(idle());
    EXPECT_EQ(bodies("/card/update_deck").size(), 1u);
    // The message after the save has to be confirmed before the story comes to the top.
    pressOk();
    ASSERT_TRUE(playStory()) << "the saved deck's story";
    auto* pictures = dynamic_cast<KXIllustrationLayer*>(top());
    ASSERT_NE(pictures, nullptr) << "the how-to pictures";
    EXPECT_EQ(home()->getMenuHandler(), nullptr);
    EXPECT_FALSE(homeArrow());
    // The top layer is checked before each call, so the pictures pointer is not used once the
    // popup has closed. The limit of three ends the loop even if it never does.
    for (int i = 0; i < 3 && dynamic_cast<KXIllustrationLayer*>(top()); ++i) pictures->nextIllust();
    // The controller is let go some time after the last picture, so the wait ends as soon as it is
    // gone and gives up after five seconds.
    stepUntil([] { return home()->getTutorialCardController() == nullptr; }, 5.0);
    EXPECT_EQ(home()->getTutorialCardController(), nullptr) << "the tutorial let its library go";
    EXPECT_FALSE(homeArrow());
    // From here the home screen's own cards are read: the card was drawn into the tutorial's
    // manager and must have been handed over.
    ASSERT_NE(card("n1"), nullptr);
    const auto& attack = manager().getCurrentDeck(Tovin::CardManager::kAttackDeck);
    ASSERT_FALSE(attack.empty());
    EXPECT_EQ(attack[0]->id, "n1") << "the home screen's deck holds the drawn card";
}

// A draw that granted nothing: the end still comes, with the library still open.
TEST_F(TutorialCardControllerTest, AnEndWithoutAnyCardStillEndsTheTutorialAndTouchesNoDeck) {
    // Copies, not references, so that the comparison at the end is with the decks as they were
    // before.
    const auto attack = manager().getCurrentDeck(Tovin::CardManager::kAttackDeck);
    const auto defence = manager().getCurrentDeck(Tovin::CardManager::kDefenceDeck);
    // Jumps straight to the end, without the draw, the deck or the stories before it. With no card
    // to hand over, the home screen's list must stay empty and no request may go out.
    tutorial()->onTutorial5(nullptr);
    EXPECT_EQ(home()->getTutorialCardController(), nullptr) << "the tutorial let its library go";
    EXPECT_EQ(top(), nullptr) << "and closed it";
    EXPECT_FALSE(homeArrow());
    EXPECT_EQ(manager().getCurrentDeck(Tovin::CardManager::kAttackDeck), attack);
    EXPECT_EQ(manager().getCurrentDeck(Tovin::CardManager::kDefenceDeck), defence);
    EXPECT_EQ(manager().getCardListSize(), 0);
    ASSERT_TRUE(idle());
    EXPECT_EQ(cardRequests(), 0u);
}

// A player who owned cards before (a gift, a login bonus): only a card the draw brought moves the tutorial on, and
// the card the end hands over is not added to the home screen a second time.
class TutorialCardControllerOwnedCardsTest : public TutorialCardControllerTest {
protected:
    // Runs after the base constructor, so the full card list replaces the empty one before SetUp()
    // uses it.
    TutorialCardControllerOwnedCardsTest() { m_userData = cardlibrary::userData(); }
};

TEST_F(TutorialCardControllerOwnedCardsTest, OnlyADrawnCardEndsTheDrawStepAndNoOwnedCardIsAddedTwice) {
    const int owned = manager().getCardListSize();
    ASSERT_GT(owned, 0);
    tutorial()->backLayer(nullptr);
    KXUILayer* shown = top();
    // The second back is the one that would follow a draw. The cards owned from before must not be
    // taken for a drawn one, so it changes nothing.
    tutorial()->backLayer(nullptr);
    EXPECT_FALSE(tutorial()->isLotteryDone()) << "no draw yet";
    EXPECT_EQ(top(), shown);

    // A failed draw brings no card either, so the back that follows it must still not count the
    // draw as done.
    answer("POST /gacha/50001", CannedResponse::withStatus(500, "{}"));
    tutorial()->startLottery(nullptr);
    ASSERT_TRUE(idle());
    EXPECT_NE(homeArrow(), nullptr) << "the arrow returns for the next try";
    tutorial()->backLayer(nullptr);
    EXPECT_FALSE(tutorial()->isLotteryDone());

    // Ends the tutorial without a drawn card. The player's cards are already in the home screen's
    // list, so an unchanged count shows that none was added again.
    tutorial()->onTutorial5(nullptr);
    EXPECT_EQ(home()->getTutorialCardController(), nullptr);
    EXPECT_EQ(manager().getCardListSize(), owned) << "the home screen's cards once each";
}

}  // namespace
