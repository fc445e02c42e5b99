// The card library's controller on a real home layer: the header by tab and choice, the premium draw count, deck
// saving, enhancing, selling, the lotteries, the answers of every card request (good and broken), the campaign
// mark, the back key and the controller's lifetime against answers still on their way.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "Card/CardUtil.h"
#include "Card/View/AnimationView.h"
#include "Card/View/CardDetailsView.h"
#include "Card/View/CardSelectView.h"
#include "Card/View/CardSetView.h"
#include "Card/View/EnhanceAnimationView.h"
#include "Card/View/LayerSwitchView.h"
#include "CardLibraryFixture.h"
#include "core/KXCardListData.h"
#include "core/KXNetwork.h"
#include "engine/file/FileUtils.h"
#include "engine/layout/LayoutAnimationManager.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXMenu.h"
#include "shell/KXRootScene.h"
#include "shell/KXUtil.h"

namespace {

// Initialising this variable registers the environment before the tests run, which is when
// GoogleTest accepts it. GoogleTest takes ownership, so nothing here deletes it.
auto* const kRoad = ::testing::AddGlobalTestEnvironment(new testsupport::LoopbackRoadEnvironment);

using cardlibrary::CannedResponse;
using cardlibrary::text;
using Tovin::CardController;
using Tovin::CardManager;

// Drives the controller through the same entry points as the buttons and reads the outcome from
// the header, the popups, the stores and the requests recorded by the test server. The library
// must be closed before open() is called again, since opening is ignored while it is shown.
class CardControllerTest : public cardlibrary::CardLibraryFixture {
protected:
    LayerSwitchView* library() { return controller().getTabContainer(); }
    std::string title() { return library()->getTitleLabel()->getString(); }
    std::string info() { return library()->getInfoLabel()->getString(); }
    bool webButton() { return library()->getDefaultMenu()->getChildByTag(LayerSwitchView::kWebViewTag) != nullptr; }
    // A failed ASSERT in here leaves only this helper; the calling test goes on.
    void open(int tab) {
        controller().showCardView(tab);
        ASSERT_NE(library(), nullptr);
        ASSERT_EQ(controller().getCurrentTab(), tab);
    }
    // Puts the card into the slot through the deck tab's own path: the slot, the card, the done button.
    void fillSlot(int tag, const std::string& id) {
        // The tens digit of the tag picks the deck, 1 for attack and 2 for defence, and the units
        // digit the slot counted from 1. Tag 12 is therefore index 1 of the attack deck.
        controller().selectDeckCard(item(tag));
        if (id.empty()) {
            controller().dropCard();
        } else {
            // A card that is already selected is not picked again. To move a card to another slot,
            // a test has to empty its old slot first.
            if (!store().isSelectedCard(card(id))) controller().selectCard(indexOf(id));
        }
        // Ends the choice as the done button does, so that the next call can start with another
        // slot.
        controller().endSelectSubView(nullptr);
    }
    void chooseForSale(const std::string& id) { controller().selectCard(indexOf(id)); }
};

// ---- Header ------------------------------------------------------------------------------------------------

TEST_F(CardControllerTest, TheHeaderFollowsTheTabAndTheChoiceBeingMade) {
    struct Case {
        int tab;
        int editType;  // -1: as the tab leaves it
        const char* title;
        const char* info;
    };
    const Case cases[] = {
        {1, -1, "UI_CARD_TAG_LOTTERY", "UI_MAGIC_TIPS_LOTTERY_PREMIUM"},
        {2, -1, "UI_CARD_TAG_LOTTERY2", "UI_MAGIC_TIPS_LOTTERY_FREE"},
        {3, -1, "UI_CARD_TAG_CARDSET", "UI_MAGIC_TIPS_DECK"},
        {3, CardManager::kEditAttackDeck, "UI_CARD_LABEL_SELECT_CARD", "UI_MAGIC_TIPS_DECK_ATTACK"},
        {3, CardManager::kEditDefenceDeck, "UI_CARD_LABEL_SELECT_CARD", "UI_MAGIC_TIPS_DECK_DEFENSE"},
        {4, -1, "UI_CARD_TAG_ENHANCE", "UI_MAGIC_TIPS_ENHANCE"},
        {4, CardManager::kEditEnhanceBase, "UI_CARD_LABEL_SELECT_BASE", "UI_MAGIC_TIPS_ENHANCE_SELECT_BASE"},
        {4, CardManager::kEditEnhanceMaterial, "UI_CARD_LABEL_SELECT_MATERIAL",
         "UI_MAGIC_TIPS_ENHANCE_SELECT_MATERIAL"},
        {5, -1, "UI_CARD_TAG_SELL", "UI_MAGIC_TIPS_SELL"},
    };
    open(1);
    for (const Case& c : cases) {
        // The library stays open for the whole table; only the tab and the choice made on it
        // change from case to case.
        library()->changeTab(c.tab);
        if (c.editType == CardManager::kEditAttackDeck) controller().selectDeckCard(item(12));
        if (c.editType == CardManager::kEditDefenceDeck) controller().selectDeckCard(item(22));
        if (c.editType == CardManager::kEditEnhanceBase) controller().startSelectBaseCard(nullptr);
        if (c.editType == CardManager::kEditEnhanceMaterial) controller().startSelectMaterialCard(item(1));
        EXPECT_EQ(title(), text(c.title)) << c.tab << "/" << c.editType;
        EXPECT_EQ(info(), text(c.info)) << c.tab << "/" << c.editType;
        // The title sits at x 150 while a card is being chosen and returns to 15 on a plain tab
        // page.
        EXPECT_EQ(library()->getTitleLabel()->getPositionX(), c.editType >= 0 ? 150.0f : 15.0f) << c.title;
        // The web button belongs to the premium lottery tab alone, while the heroine is shown on
        // both lottery tabs.
        EXPECT_EQ(webButton(), c.tab == 1) << c.tab;
        EXPECT_EQ(library()->getHeroine() != nullptr, c.tab <= 2) << c.tab;
        // The choice has to end before the next case changes the tab, or that case would begin
        // inside a selection.
        if (c.editType >= 0) controller().endSelectSubView(nullptr);
    }
    // The address is still the lottery page here, although the last case left the library on the
    // sell tab.
    EXPECT_EQ(library()->getWebViewAddress(), KXApi::getStaticResourceUrl(KXApi::kCardLotteryPage));
}

// The hint depends on what the store holds once the selection closes: with a base but no material
// it reports the base as set, and with both it reports that the enhance is ready.
TEST_F(CardControllerTest, TheEnhanceHeaderSaysWhatIsStillMissing) {
    open(4);
    controller().startSelectBaseCard(nullptr);
    controller().selectCard(indexOf("a2"));
    controller().endSelectSubView(nullptr);
    EXPECT_EQ(info(), text("UI_MAGIC_TIPS_ENHANCE_BASE_SET"));
    controller().startSelectMaterialCard(item(1));
    controller().selectCard(indexOf("m1"));
    controller().endSelectSubView(nullptr);
    EXPECT_EQ(info(), text("UI_MAGIC_TIPS_ENHANCE_READY"));
}

TEST_F(CardControllerTest, OpeningCountsTheLetterboxMarksTheCampaignAndClosingUndoesIt) {
    KXRootScene* scene = KXRootScene::of(home());
    // The scene may already count other borders, so the test compares with this starting value:
    // one more while the library is open, the same again after it closes.
    const int borders = scene->getDrawBorderCount();
    open(3);
    EXPECT_TRUE(controller().existCardView());
    EXPECT_EQ(scene->getDrawBorderCount(), borders + 1);
    controller().showCardView(1);
    EXPECT_EQ(controller().getCurrentTab(), 3) << "a second open does nothing";
    library()->quitLayer();
    EXPECT_FALSE(controller().existCardView());
    EXPECT_EQ(controller().getCurrentTab(), CardController::kClosedTab);
    EXPECT_EQ(scene->getDrawBorderCount(), borders);
}

// ---- Premium draw count ------------------------------------------------------------------------------------

TEST_F(CardControllerTest, ThePremiumDrawCountComesFromTheUserData) {
    struct Case {
        int drawCount;
        bool free;
        int expected;
        const char* price;
    };
    // A count of 0 without the free draw is raised to 1, so the second-draw discount applies. With
    // the free draw it stays 0 and takes the first-draw price. A count of 3 is kept and takes the
    // full price.
    const Case cases[] = {{0, false, 1, "SecondDiscountedGachaGemCost1"},
                          {0, true, 0, "FirstDiscountedGachaGemCost1"},
                          {3, false, 3, "PremiumGachaGemCost1"}};
    KXGameParameter* master = KXGameParameter::sharedParameter();
    for (const Case& c : cases) {
        controller().setPremiumDrawCount(c.drawCount, c.free);
        EXPECT_EQ(controller().getPremiumDrawCount(), c.expected) << c.drawCount << c.free;
        EXPECT_EQ(home()->getGachaDrawCount(), c.expected);
        // The expected price is read from the packaged master data by constant name, so the test
        // follows a change of the amounts but still checks which constant applies.
        const int price = std::string(c.price) == "PremiumGachaGemCost1" ? master->getPremiumGachaGemCost1()
                          : std::string(c.price) == "FirstDiscountedGachaGemCost1"
                              ? master->getFirstDiscountedGachaGemCost1()
                              : master->getSecondDiscountedGachaGemCost1();
        EXPECT_EQ(Tovin::CardUtil::getLotteryCost(KXApi::kCardPremiumLot, controller().getPremiumDrawCount()), price);
    }
}

TEST_F(CardControllerTest, APremiumDrawRaisesTheCountOnlyWhenAnswered) {
    controller().setPremiumDrawCount(0, true);
    open(1);
    // The refused request comes first: it must leave the count at 0, so that the second attempt is
    // still offered at the first-draw price.
    answer("POST /gacha/50001", CannedResponse::withStatus(500, "{}"));
    controller().startLottery(nullptr);
    EXPECT_EQ(popupTitle(), text("UI_PREMIUM_LOTTERY_TITLE"));
    EXPECT_EQ(popupMessage(), KXLocalizedString::replaceWithNumber(
                                  text("UI_PREMIUM_LOTTERY_CONTENT"),
                                  KXGameParameter::sharedParameter()->getFirstDiscountedGachaGemCost1()));
    pressOk();
    ASSERT_TRUE(idle());
    EXPECT_EQ(controller().getPremiumDrawCount(), 0) << "a refused draw keeps the price shown";
    EXPECT_EQ(bodies("/gacha/50001"), std::vector<std::string>{"{}"});

    // The successful answer carries the card and the new gem balance. Both are taken over, and the
    // count goes from 0 to 1.
    answer("POST /gacha/50001",
           CannedResponse::ok(R"({"cards":[{"card_id":"n1","type_id":1006,"level":1,"max_level":10}],"gem":900})"));
    controller().startLottery(nullptr);
    pressOk();
    ASSERT_TRUE(idle());
    EXPECT_EQ(controller().getPremiumDrawCount(), 1);
    EXPECT_EQ(home()->getGachaDrawCount(), 1) << "the home screen's guide icon reads the same count";
    EXPECT_EQ(KXUserStatus::sharedStatus()->getGem(), 900);
    EXPECT_NE(card("n1")->typeId, 0);
    // With the count at 1, the next confirmation must quote the second-draw price. The popup is
    // left open, as this draw is not meant to be sent.
    controller().startLottery(nullptr);
    EXPECT_EQ(popupMessage(), KXLocalizedString::replaceWithNumber(
                                  text("UI_PREMIUM_LOTTERY_CONTENT"),
                                  KXGameParameter::sharedParameter()->getSecondDiscountedGachaGemCost1()));
}

// The packaged master constants with a free first premium draw and decks of two slots, read before the home
// layer loads (the cards keep pointers into the master data, so it is never swapped under them).
class FreeDrawTwoSlotTest : public CardControllerTest {
protected:
    // The changed constants have to be on disk before the base SetUp runs, because that is where
    // they are loaded. The file carries the same name as the packaged one but lies in the writable
    // folder.
    void SetUp() override {
        std::ifstream in(std::string(EMBERFALL_RESOURCES_DIR) + "/constants.json");
        std::stringstream packaged;
        packaged << in.rdbuf();
        rapidjson::Document document;
        document.Parse(packaged.str().c_str());
        // Both keys must exist in the packaged file: operator[] on a rapidjson object does not add
        // a missing member.
        document["constants"]["FirstDiscountedGachaGemCost1"].SetInt(0);
        document["constants"]["MaxCardNumForDeck"].SetInt(2);
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        document.Accept(writer);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before SetUp reads the file.
        std::ofstream(path()) << buffer.GetString();
        CardControllerTest::SetUp();
    }
    // The order matters: the base first takes down the layer whose cards point into the master
    // data, then the file goes, and last the singleton is destroyed so that later tests load the
    // packaged constants again.
    void TearDown() override {
        CardControllerTest::TearDown();
        std::remove(path().c_str());
        KXGameParameter::destroy();
    }
    static std::string path() { return engine::FileUtils::getInstance()->getWritablePath() + "constants.json"; }
};

TEST_F(FreeDrawTwoSlotTest, AFreeFirstDrawSaysSoAndATwoSlotDeckRefusesAFullDeck) {
    controller().setPremiumDrawCount(0, true);
    open(1);
    controller().startLottery(nullptr);
    EXPECT_EQ(popupMessage(), text("UI_PREMIUM_LOTTERY_FIRST"));
    // Closes the confirmation without drawing, which leaves the page free for the tab change.
    controller().backLayer(nullptr);
    library()->changeTab(3);
    // Writes straight into the store, because a deck limited to two slots is not expected to offer
    // a third. With a1 already at index 0, the deck then holds three cards.
    store().setCardAtIndex(1, card("a2"), CardManager::kAttackDeck);
    store().setCardAtIndex(2, card("m1"), CardManager::kAttackDeck);
    controller().saveDeck(nullptr);
    ASSERT_TRUE(idle());
    EXPECT_EQ(cardRequests(), 0u) << "three cards in a deck of two";
    // Clearing index 2 brings the deck back to two cards, and the same save now goes through.
    store().setCardAtIndex(2, &CardManager::EmptyCard, CardManager::kAttackDeck);
    controller().saveDeck(nullptr);
    ASSERT_TRUE(idle());
    EXPECT_EQ(bodies("/card/update_deck"),
              std::vector<std::string>{R"({"attack_deck":["a1","a2"],"defence_deck":["d1"]})"});
}

// ---- Decks -------------------------------------------------------------------------------------------------

TEST_F(CardControllerTest, SavingDecksChecksTheCostAndSendsTheFilledSlots) {
    // The answer is registered before the save, so the request finds it when it reaches the test
    // server.
    answer("POST /card/update_deck", CannedResponse::ok(R"({"success":true})"));
    open(3);
    // a2 (3) + a3 (4) + a1 (1) = 8 of 10.
    fillSlot(12, "a2");
    fillSlot(13, "a3");
    controller().saveDeck(nullptr);
    ASSERT_TRUE(idle());
    ASSERT_EQ(bodies("/card/update_deck"),
              std::vector<std::string>{R"({"attack_deck":["a1","a2","a3"],"defence_deck":["d1"]})"});
    EXPECT_EQ(popupMessage(), text("UI_CARD_DECKEDIT_COMPLETED"));

    // a4 (5) + a3 (4) + a2 (3) = 12 of 10.
    controller().backLayer(nullptr);
    fillSlot(11, "a4");
    // Drops the first save from the record, so the count of 0 below speaks for the second save
    // alone.
    gameServer.clearRequests();
    controller().saveDeck(nullptr);
    EXPECT_EQ(popupTitle(), text("UI_CARD_COST_MAX_TITLE"));
    EXPECT_EQ(cardRequests(), 0u);
}

TEST_F(CardControllerTest, EmptySlotsAreLeftOutOfTheDeckBody) {
    open(3);
    answer("POST /card/update_deck", CannedResponse::ok(R"({"success":true})"));
    fillSlot(11, "a1");
    // Leaves a gap between a1 in the first slot and a2 in the third, and the next calls empty the
    // defence deck too. The body closes the gap and sends the empty deck as an empty list instead
    // of leaving its key out.
    fillSlot(12, "");
    fillSlot(13, "a2");
    fillSlot(21, "");
    controller().saveDeck(nullptr);
    ASSERT_TRUE(idle());
    EXPECT_EQ(bodies("/card/update_deck"),
              std::vector<std::string>{R"({"attack_deck":["a1","a2"],"defence_deck":[]})"});
    EXPECT_EQ(popupMessage(), text("UI_CARD_DECKEDIT_COMPLETED"));
    // a2 was put into the third slot but is found at index 1 here, as the manager takes over the
    // packed order after the save.
    EXPECT_EQ(manager().getCurrentDeck(CardManager::kAttackDeck)[1], card("a2")) << "the manager's decks are packed";
    EXPECT_EQ(manager().getCurrentDeck(CardManager::kDefenceDeck)[0], &CardManager::EmptyCard);
}

TEST_F(CardControllerTest, LeavingTheDeckTabWithOnlySlotsSwappedAsks) {
    answer("POST /card/update_deck", CannedResponse::ok(R"({"success":true})"));
    open(3);
    fillSlot(12, "a2");
    controller().saveDeck(nullptr);
    ASSERT_TRUE(idle());
    controller().backLayer(nullptr);
    // Swap a1 and a2.
    fillSlot(12, "");
    // Slot 12 was emptied first because fillSlot skips a card that is still selected. a2 can now
    // replace a1 in slot 11, and a1 then goes to slot 12. The deck holds the same two cards as the
    // saved one, only in another order, and that already counts as an edit.
    fillSlot(11, "a2");
    fillSlot(12, "a1");
    // A false result means that the tab does not change yet: the popup decides. Cancel stays on
    // tab 3, while OK performs the change itself.
    EXPECT_FALSE(controller().beginChangeTab(library(), 5));
    EXPECT_EQ(popupTitle(), text("UI_CARD_DECKEDIT_TITLE_EDITING"));
    pressCancel();
    EXPECT_EQ(controller().getCurrentTab(), 3);
    EXPECT_FALSE(controller().beginChangeTab(library(), 5));
    pressOk();
    EXPECT_EQ(controller().getCurrentTab(), 5) << "OK drops the edits and changes the tab";
    EXPECT_EQ(controller().getPopupCount(), 0u);
    // The edits were dropped by the OK above, so the deck matches the saved one again and the tab
    // may change without a question.
    library()->changeTab(3);
    EXPECT_TRUE(controller().beginChangeTab(library(), 4)) << "nothing edited";
}

TEST_F(CardControllerTest, ADeckUpdateAnsweredWithoutSuccessKeepsTheConfirmedDecks) {
    // Only a boolean true confirms the save. False, the text "yes" and a missing key all bring
    // back the decks as they were before the edit.
    for (const char* body : {R"({"success":false})", R"({"success":"yes"})", R"({})"}) {
        open(3);
        answer("POST /card/update_deck", CannedResponse::ok(body));
        fillSlot(12, "a2");
        controller().saveDeck(nullptr);
        ASSERT_TRUE(idle());
        // The store's working copy must fall back as well as the manager's deck, or the page would
        // go on showing a2 in a slot that was never saved.
        const Tovin::CardStore::Deck attack = store().getStoredDeck(CardManager::kAttackDeck);
        EXPECT_EQ(attack[0], card("a1")) << body;
        EXPECT_EQ(attack[1], &CardManager::EmptyCard) << body;
        EXPECT_EQ(store().getStoredDeck(CardManager::kDefenceDeck)[0], card("d1")) << body;
        EXPECT_EQ(manager().getCurrentDeck(CardManager::kAttackDeck)[1], &CardManager::EmptyCard) << body;
        // Closes the library so that open() works for the next body.
        library()->quitLayer();
    }
}

// ---- Enhancing ---------------------------------------------------------------------------------------------

TEST_F(CardControllerTest, EnhancingSendsTheBaseAndMaterialsOrRefusesWithoutSending) {
    // The calls below remove one obstacle at a time: no base, no material, a material that is in a
    // deck, and a base at its maximum level. Each must stop the enhance before a request is sent.
    open(4);
    controller().startEnhance(nullptr);
    EXPECT_EQ(cardRequests(), 0u) << "no base";
    store().setBaseCard(card("a2"));
    controller().startEnhance(nullptr);
    EXPECT_EQ(cardRequests(), 0u) << "no material";
    // a1 sits in the attack deck, which makes it unfit as a material.
    store().setToMaterial(card("a1"), 5);
    controller().startEnhance(nullptr);
    EXPECT_EQ(cardRequests(), 0u) << "a material in a deck";
    // Setting a card that is already a material takes it out again. The final body therefore lists
    // m1 and m2 but not a1.
    store().setToMaterial(card("a1"), 5);
    store().setToMaterial(card("m1"), 5);
    card("a2")->level = card("a2")->maxLevel;
    controller().startEnhance(nullptr);
    EXPECT_EQ(cardRequests(), 0u) << "the base at its cap";
    card("a2")->level = 1;
    store().setToMaterial(card("m2"), 5);
    // The answer's level and pan are absolute values, not differences: the base ends at level 3
    // and the balance at 250.
    answer("POST /card/enhance", CannedResponse::ok(R"({"card":{"level":3,"max_level":10,"xp":40},"pan":250})"));
    controller().startEnhance(nullptr);
    ASSERT_TRUE(idle());
    EXPECT_EQ(bodies("/card/enhance"),
              std::vector<std::string>{R"({"enhance_card_id":"a2","spend_card_list":["m1","m2"]})"});
    EXPECT_EQ(card("a2")->level, 3);
    // A lookup for an id that is no longer owned gives a card with type 0, which is how these
    // tests tell that a card is gone.
    EXPECT_EQ(card("m1")->typeId, 0) << "the materials are spent";
    EXPECT_EQ(KXUserStatus::sharedStatus()->getPan(), 250);
    auto* animation = dynamic_cast<EnhanceAnimationView*>(top());
    ASSERT_NE(animation, nullptr) << "the enhance plays";
    ASSERT_TRUE(stepUntil([&] { return animation->getResultLayer()->isVisible(); }, 15.0)) << "two levels gained";
    // Leaving the result page must open the details of the enhanced base, not go straight back to
    // the tab.
    animation->getReturnButton()->activate();
    ASSERT_NE(dynamic_cast<CardDetailsView*>(top()), nullptr) << "the animation handed over to the details";
    EXPECT_EQ(dynamic_cast<CardDetailsView*>(top())->getCardData(), card("a2"));
}

TEST_F(CardControllerTest, EnhancingWithoutThePanOffersTheGemShopWithTheMissingAmount) {
    open(4);
    store().setBaseCard(card("a2"));
    store().setToMaterial(card("m1"), 5);
    // The price depends on the base and the number of materials, so it is asked for only after
    // both are in the store.
    const int price = Tovin::CardUtil::calcEnhanceCost(card("a2"), store().getMaterials());
    ASSERT_GT(price, 0);
    // Exactly 7 pan short, so the popup must name 7, the missing part, and not the whole price.
    KXUserStatus::sharedStatus()->setPan(price - 7);
    controller().startEnhance(nullptr);
    EXPECT_EQ(popupMessage(), KXLocalizedString::replaceWithResource(
                                  KXLocalizedString::replaceWithCount(text("UI_BUYRESOURCE_CONTENT_BUYRESOUCE"), 7),
                                  KXResourceData::kPan));
    EXPECT_EQ(cardRequests(), 0u);
}

TEST_F(CardControllerTest, EnhanceWarningsComeEnhancedThenRareAndOnlyTheLastOkSends) {
    open(4);
    // a1 is in the attack deck and is still accepted as the base; the deck rule applies to
    // materials only.
    store().setBaseCard(card("a1"));
    store().setToMaterial(card("s1"), 5);  // rarity 3 at level 2
    // The material s1 is both rare and already enhanced, so two warnings follow one another. The
    // rare one comes first, its OK opens the enhanced one, and the OK there sends the request.
    controller().startEnhance(nullptr);
    EXPECT_EQ(popupTitle(), text("UI_CARD_POPUP_RARE_ENHANCE_TITLE"));
    pressOk();
    EXPECT_EQ(popupTitle(), text("UI_CARD_POPUP_ENHANCED_ENHANCE_TITLE"));
    EXPECT_EQ(cardRequests(), 0u);
    pressOk();
    ASSERT_TRUE(idle());
    EXPECT_EQ(bodies("/card/enhance").size(), 1u);
}

// ---- Selling -----------------------------------------------------------------------------------------------

TEST_F(CardControllerTest, SellingARareEnhancedCardWarnsTwiceThenConfirmsOneOkAtATime) {
    open(5);
    chooseForSale("s1");
    // A sale keeps its chosen cards in the same material list as an enhance, so the expected gain
    // is worked out from that list before the chain of popups starts.
    const int gain = Tovin::CardUtil::calcSellGainMoney(store().getMaterials());
    // The done button starts the sale here: first the rare warning, then the enhanced warning,
    // then the confirmation with name and gain. Each OK opens the next popup, and the third one
    // sends.
    controller().endSelectSubView(nullptr);
    EXPECT_EQ(popupTitle(), text("UI_CARD_POPUP_RARE_TITLE"));
    pressOk();
    EXPECT_EQ(popupTitle(), text("UI_CARD_POPUP_ENHANCED_TITLE"));
    pressOk();
    EXPECT_EQ(popupTitle(), text("UI_CARD_POPUP_SELL_TITLE"));
    EXPECT_EQ(popupMessage(), KXLocalizedString::replaceWithNumber(
                                  KXLocalizedString::replaceWithName(text("UI_CARD_POPUP_SELL_CONTENT"),
                                                                     KXLocalizedString::getCardNameByID(1003)),
                                  gain));
    EXPECT_EQ(cardRequests(), 0u);
    // The completed text reports the difference between the two amounts in the answer, 130 - 100 =
    // 30, and not the gain worked out beforehand. The balance is set to 130.
    answer("POST /card/sell", CannedResponse::ok(R"({"beforePan":100,"pan":130})"));
    pressOk();
    ASSERT_TRUE(idle());
    EXPECT_EQ(bodies("/card/sell"), std::vector<std::string>{R"({"card_list":["s1"]})"});
    EXPECT_EQ(KXUserStatus::sharedStatus()->getPan(), 130);
    EXPECT_EQ(card("s1")->typeId, 0) << "sold";
    EXPECT_EQ(popupTitle(), text("UI_CARD_SELL_COMPLETED_TITLE"));
    EXPECT_EQ(popupMessage(), KXLocalizedString::replaceWithResource(
                                  KXLocalizedString::replaceWithNumber(text("UI_CARD_SELL_COMPLETED_CONTENT"), 30),
                                  KXResourceData::kPan));
}

TEST_F(CardControllerTest, ACancelAtAnySaleStepSendsNothing) {
    // The step is the number of OKs pressed before the cancel, so 0, 1 and 2 cancel the rare
    // warning, the enhanced warning and the final confirmation.
    for (int step = 0; step < 3; ++step) {
        open(5);
        chooseForSale("s1");
        controller().endSelectSubView(nullptr);
        for (int ok = 0; ok < step; ++ok) pressOk();
        pressCancel();
        // No popup may be left waiting behind the cancelled one, or it would turn up later without
        // its context.
        EXPECT_EQ(controller().getPopupCount(), 0u) << step;
        EXPECT_EQ(popup(), nullptr) << step;
        library()->quitLayer();
    }
    // The requests are counted once, after the whole loop, so a late one from an earlier step
    // would be noticed too.
    ASSERT_TRUE(idle());
    EXPECT_EQ(cardRequests(), 0u);
}

TEST_F(CardControllerTest, ASaleOverThePanLimitSaysSoAndSeveralCardsUseTheCountText) {
    open(5);
    chooseForSale("m1");
    chooseForSale("m2");
    const int gain = Tovin::CardUtil::calcSellGainMoney(store().getMaterials());
    // The balance plus the gain is now the limit plus 1, the smallest sum that brings up the cap
    // warning.
    KXUserStatus::sharedStatus()->setPan(KXUserStatus::sharedStatus()->getPanLimit() - gain + 1);
    // Neither m1 nor m2 causes a rare or enhanced warning, so the confirmation is the first popup.
    // With two cards it gives the count instead of a name.
    controller().endSelectSubView(nullptr);
    const std::string expected =
        KXLocalizedString::replaceWithResource(
            KXLocalizedString::replaceWithNumber(
                KXLocalizedString::replaceWithCount(text("UI_CARD_POPUP_SELL_CONTENT_MULTI"), 2), gain),
            KXResourceData::kPan) +
        "\n" + text("UI_CARD_POPUP_SELL_ALERT_CAP");
    EXPECT_EQ(popupMessage(), expected);
}

TEST_F(CardControllerTest, ACardInADeckCannotBeSold) {
    open(5);
    // Puts the deck card straight into the material list, so that the check made when the sale
    // starts is tested by itself.
    store().setToMaterial(card("a1"), 20);
    controller().endSelectSubView(nullptr);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(cardRequests(), 0u);
}

// ---- Lotteries ---------------------------------------------------------------------------------------------

TEST_F(CardControllerTest, TheElevenDrawNeedsRoomForElevenCards) {
    // Gems and points are plentiful, so the room for cards is the only thing that can refuse a
    // draw here.
    KXUserStatus::sharedStatus()->setGem(100000);
    KXUserStatus::sharedStatus()->setLotteryPoint(100000);
    // Nine cards owned.
    KXUserStatus::sharedStatus()->setMaxCard(19);
    open(1);
    // 9 owned + 11 drawn = 20, one more than the 19 allowed. A single draw would reach only 10 and
    // passes below.
    EXPECT_FALSE(controller().lotteryValidation(KXApi::kCardSequencePremiumLot));
    EXPECT_EQ(popupTitle(), text("UI_CARD_MAX_TITLE"));
    controller().backLayer(nullptr);
    EXPECT_TRUE(controller().lotteryValidation(KXApi::kCardNormalLot));
    // With room for 20 the eleven cards fit exactly: reaching the limit is allowed, passing it is
    // not. Twelve cards would make 21.
    KXUserStatus::sharedStatus()->setMaxCard(20);
    EXPECT_TRUE(controller().lotteryValidation(KXApi::kCardSequencePremiumLot));
    EXPECT_TRUE(controller().isOverCardCap(12));
    EXPECT_FALSE(controller().isOverCardCap(11));
}

TEST_F(CardControllerTest, TooFewGemsOrPointsRefuseWithTheirOwnPopup) {
    open(1);
    // Without gems the premium draw is refused before its confirmation, so the shop offer is the
    // first popup to appear.
    KXUserStatus::sharedStatus()->setGem(0);
    controller().startLottery(nullptr);
    EXPECT_EQ(popupTitle(), text("UI_NOTENOUGHGEM_TITLE_NOTENOUGHGEM"));
    EXPECT_NE(popup()->getCancelItem(), nullptr) << "OK leads to the gem shop";
    controller().backLayer(nullptr);
    library()->changeTab(2);
    // The normal draw is paid in points, for which there is no shop to go to. The popup therefore
    // has no title and only one button.
    KXUserStatus::sharedStatus()->setLotteryPoint(0);
    controller().startLottery(nullptr);
    EXPECT_EQ(popupTitle(), "");
    EXPECT_EQ(popupMessage(), KXLocalizedString::replaceWithResource(text("UI_BUYRESOURCE_TITLE_BUYRESOUCE"),
                                                                     KXResourceData::kLotteryPoint));
    EXPECT_EQ(popup()->getCancelItem(), nullptr) << "one button";
    ASSERT_TRUE(idle());
    EXPECT_EQ(cardRequests(), 0u);
}

TEST_F(CardControllerTest, EachLotteryPathSendsAnEmptyObject) {
    KXUserStatus::sharedStatus()->setGem(100000);
    KXUserStatus::sharedStatus()->setLotteryPoint(100000);
    open(2);
    // The normal draw is sent at once, while the two premium draws wait for an OK. Each request is
    // finished before the next draw starts, since they share one controller.
    controller().startLottery(nullptr);
    ASSERT_TRUE(idle());
    library()->changeTab(1);
    controller().startLottery(nullptr);
    pressOk();
    ASSERT_TRUE(idle());
    controller().startSequenceLottery(nullptr);
    EXPECT_EQ(popupTitle(), text("UI_PREMIUM_ELEVEN_LOTTERY_TITLE"));
    pressOk();
    ASSERT_TRUE(idle());
    // The three paths belong to the normal, the premium and the eleven-card draw. The comparison
    // with a one-element list also proves that each was sent exactly once.
    for (const char* path : {"/gacha/10001", "/gacha/50001", "/gacha/60001"}) {
        EXPECT_EQ(bodies(path), std::vector<std::string>{"{}"}) << path;
    }
}

TEST_F(CardControllerTest, DrawnCardsOfUnknownTypesPlayNothingAndLeaveTheLibraryEnabled) {
    KXUserStatus::sharedStatus()->setLotteryPoint(100000);
    open(2);
    const int owned = manager().getStaticCardListSize();
    // None of the three entries can become a card: one has an unknown type, one is no object and
    // one has no type. The balance in the same answer still counts, so the points drop to 5.
    answer("POST /gacha/10001",
           CannedResponse::ok(R"({"cards":[{"card_id":"x1","type_id":99999},"junk",{"card_id":"x2"}],"soul":5})"));
    controller().startLottery(nullptr);
    ASSERT_TRUE(idle());
    EXPECT_EQ(manager().getStaticCardListSize(), owned);
    EXPECT_TRUE(controller().getLotteryResults().empty());
    EXPECT_EQ(KXUserStatus::sharedStatus()->getLotteryPoint(), 5);
    // getTab counts from 0, so index 1 is tab number 2, the one opened above.
    EXPECT_EQ(top(), library()->getTab(1)) << "no animation";
    EXPECT_TRUE(library()->isTouchEnabled());
}

TEST_F(CardControllerTest, TheElevenResultsAreOrderedByRarityAndListed) {
    KXUserStatus::sharedStatus()->setGem(100000);
    open(1);
    const int types[] = {1001, 1005, 1003, 1006, 1007, 1008, 1009, 1010, 1011, 1012, 1016};
    std::string drawn;
    // Builds the ids e1 to e11 in the order of the types array. Type 1012 is at index 9, which
    // makes it e10, the card expected first after the sort.
    for (int i = 0; i < 11; ++i) {
        drawn += std::string(i ? "," : "") + R"({"card_id":"e)" + std::to_string(i + 1) + R"(","type_id":)" +
                 std::to_string(types[i]) + "}";
    }
    answer("POST /gacha/60001", CannedResponse::ok(R"({"cards":[)" + drawn + "]}"));
    controller().startSequenceLottery(nullptr);
    pressOk();
    ASSERT_TRUE(idle());
    auto* animation = dynamic_cast<AnimationView*>(top());
    ASSERT_NE(animation, nullptr) << "the draw plays first";
    std::vector<std::size_t> cutIns;
    // Keeps the animation alive after the library lets go of it. Its address then cannot be reused
    // by another view, and the comparison with top() stays valid.
    animation->retain();
    ASSERT_TRUE(stepUntil(
        [&] {
            // Records the index only when it changes, and only while the animation is still on
            // top. It starts at 0 and rises by one per card, so eleven cards leave the twelve
            // values 0 to 11.
            if (top() == animation && (cutIns.empty() || cutIns.back() != animation->getNextIndex())) {
                cutIns.push_back(animation->getNextIndex());
            }
            return dynamic_cast<CardSelectView*>(top()) != nullptr;
        },
        40.0));
    animation->release();
    EXPECT_EQ(cutIns, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})) << "one cut-in a card";
    auto* results = dynamic_cast<CardSelectView*>(top());
    EXPECT_EQ(results->getSelectType(), CardSelectView::kElevenResults);
    const CardController::CardList& list = controller().getLotteryResults();
    ASSERT_EQ(list.size(), 11u);
    // Compares neighbours with >=, so cards of equal rarity may stand in either order.
    for (std::size_t i = 1; i < list.size(); ++i) {
        EXPECT_GE(list[i - 1]->cardListData->Rarity, list[i]->cardListData->Rarity) << "rarest first, at " << i;
    }
    EXPECT_EQ(list[0]->id, "e10") << "the only rarity 6";
    auto* decks = dynamic_cast<CardSetView*>(library()->getTab(2));
    ASSERT_NE(decks, nullptr);
    // The two counts add up to 7 + 4 = 11, so each drawn card is marked as new under one of the
    // two kinds.
    EXPECT_EQ(decks->getNewCardCount(true), 7);
    EXPECT_EQ(decks->getNewCardCount(false), 4);
}

TEST_F(CardControllerTest, AOneCardDrawShowsItsCaptionAndKeepsTheDetailsUntilClosed) {
    KXUserStatus::sharedStatus()->setGem(100000);
    open(1);
    answer("POST /gacha/50001", CannedResponse::ok(R"({"cards":[{"card_id":"p1","type_id":1005}]})"));
    controller().startLottery(nullptr);
    pressOk();
    ASSERT_TRUE(idle());
    auto* animation = dynamic_cast<AnimationView*>(top());
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->getGachaType(), AnimationView::kPremiumGacha);
    // The root is fetched while the animation is still in the scene, because it is needed again
    // after the animation has gone.
    KXRootScene* root = KXRootScene::of(animation);
    ASSERT_NE(root, nullptr);
    // The flag stays non-zero while the draw plays, and the home screen ignores the back key
    // during that time.
    EXPECT_NE(root->getAppFlag(), 0) << "the back key waits";
    home()->pushBackButton();
    EXPECT_EQ(top(), animation) << "the back key is ignored while the draw plays";
    engine::LayoutAnimationManager* timelines = engine::LayoutAnimationManager::of(animation);
    EXPECT_EQ(timelines->getRunningTimelineName(), "BookOpenTimeline");
    // The timelines run in a fixed order: the book opens, the flash follows, then the card cuts
    // in. The index becomes 1 as the cut-in of the single card starts.
    ASSERT_TRUE(stepUntil([&] { return timelines->getRunningTimelineName() == "FlashTimeline"; }, 10.0));
    ASSERT_TRUE(stepUntil([&] { return animation->getNextIndex() == 1; }, 10.0));
    EXPECT_EQ(timelines->getRunningTimelineName(), "CutInCardTimeline");
    EXPECT_TRUE(animation->getRareCaptionSprite()->isVisible()) << "rarity 5 shows its caption";
    ASSERT_NE(animation->getFlashEffect(), nullptr);
    EXPECT_EQ(animation->getFlashEffect()->getPosition(), engine::Point(640, 360));
    ASSERT_TRUE(stepUntil([&] { return animation->getCardDetailsView()->isVisible(); }, 10.0));
    // Sixty steps of 0.05 make three seconds, enough to show that no timer closes the details.
    for (int i = 0; i < 60; ++i) stepFrame(0.05f);
    EXPECT_EQ(top(), animation) << "the details stay until closed";
    ASSERT_NE(animation->getCloseMenu(), nullptr);
    EXPECT_TRUE(animation->getCloseMenu()->isVisible());
    // The animation may be gone after this call, so from here on its pointer is compared but no
    // longer used.
    animation->getCloseMenu()->activate();
    EXPECT_NE(top(), animation);
    EXPECT_EQ(root->getAppFlag(), 0);
    EXPECT_TRUE(library()->isTouchEnabled());
    home()->pushBackButton();
    EXPECT_FALSE(controller().existCardView()) << "the back key works again";
}

// ---- Answers -----------------------------------------------------------------------------------------------

TEST_F(CardControllerTest, BrokenOrRefusedAnswersChangeNothingOwnedAndReenableTheLibrary) {
    struct Case {
        const char* name;
        int tab;
        const char* key;
        CannedResponse answer;
    };
    const Case cases[] = {
        {"enhance 500", 4, "POST /card/enhance", CannedResponse::withStatus(500, "{}")},
        {"enhance not an object", 4, "POST /card/enhance", CannedResponse::ok("[1,2]")},
        {"enhance without card", 4, "POST /card/enhance", CannedResponse::ok(R"({"pan":1})")},
        {"enhance text level", 4, "POST /card/enhance",
         CannedResponse::ok(R"({"card":{"level":"x","max_level":10,"xp":1}})")},
        {"enhance float xp", 4, "POST /card/enhance",
         CannedResponse::ok(R"({"card":{"level":2,"max_level":10,"xp":1.5}})")},
        {"sale 500", 5, "POST /card/sell", CannedResponse::withStatus(500, "{}")},
        {"sale broken body", 5, "POST /card/sell", CannedResponse::ok("{\"pan\":")},
        {"draw 403", 2, "POST /gacha/10001", CannedResponse::withStatus(403, "{}")},
        {"draw cards not an array", 2, "POST /gacha/10001", CannedResponse::ok(R"({"cards":{"a":1}})")},
        {"deck 500", 3, "POST /card/update_deck", CannedResponse::withStatus(500, "{}")},
    };
    KXUserStatus* status = KXUserStatus::sharedStatus();
    // Starts each case from the same balances and runs the real path of its tab up to the request.
    // The checks after it are shared, so each case also proves that the other features' data was
    // left alone.
    for (const Case& c : cases) {
        status->setLotteryPoint(50000);
        status->setPan(300);
        const int owned = manager().getStaticCardListSize();
        open(c.tab);
        answer(c.key, c.answer);
        if (c.tab == 4) {
            store().setBaseCard(card("a2"));
            store().setToMaterial(card("m1"), 5);
            controller().startEnhance(nullptr);
        } else if (c.tab == 5) {
            chooseForSale("m1");
            controller().endSelectSubView(nullptr);
            // m1 brings up no warning, so this one OK is the final confirmation that sends the
            // sale.
            pressOk();
        } else if (c.tab == 3) {
            fillSlot(12, "a2");
            controller().saveDeck(nullptr);
        } else {
            controller().startLottery(nullptr);
        }
        ASSERT_TRUE(idle()) << c.name;
        // Materials and sold cards are removed only after a valid answer, so a refusal must leave
        // the number of owned cards as it was.
        EXPECT_EQ(manager().getStaticCardListSize(), owned) << c.name;
        EXPECT_EQ(card("a2")->level, 1) << c.name;
        // This also covers the enhance answer that has a pan but no card: the answer is refused as
        // a whole and its pan of 1 is not taken.
        EXPECT_EQ(status->getPan(), 300) << c.name;
        EXPECT_EQ(status->getLotteryPoint(), 50000) << c.name;
        EXPECT_EQ(manager().getCurrentDeck(CardManager::kAttackDeck)[1], &CardManager::EmptyCard) << c.name;
        EXPECT_TRUE(library()->isTouchEnabled()) << c.name;
        // The connecting overlay has to go on the failure path too, or it would stay over the home
        // screen.
        EXPECT_EQ(home()->getChildByTag(KXMainGameLayer::kConnectingTag), nullptr) << c.name;
        library()->quitLayer();
    }
}

TEST_F(CardControllerTest, ASaleAnswerWithoutAmountsStillRemovesTheSoldCards) {
    open(5);
    // The answer is a valid object whose pan is a text and which has no earlier amount. The sale
    // itself counts as done, so the card goes, but there is no number to show or to store.
    answer("POST /card/sell", CannedResponse::ok(R"({"pan":"lots"})"));
    chooseForSale("m1");
    controller().endSelectSubView(nullptr);
    pressOk();
    ASSERT_TRUE(idle());
    EXPECT_EQ(card("m1")->typeId, 0);
    EXPECT_EQ(KXUserStatus::sharedStatus()->getPan(), 400) << "the pan shown stays";
    // Without an amount the number tag is cut from the text, so the player does not see the raw
    // placeholder.
    EXPECT_EQ(popupMessage(),
              KXLocalizedString::replaceWithResource(
                  KXLocalizedString::replaceTextWithTag(text("UI_CARD_SELL_COMPLETED_CONTENT"), "<number>", ""),
                  KXResourceData::kPan));
}

TEST_F(CardControllerTest, AnAnswerThatIsNoObjectIsToldAsAFailedRequestAndGrantsNothing) {
    const struct {
        const char* name;
        int tab;
        const char* key;
        const char* body;
    } cases[] = {{"draw", 2, "POST /gacha/10001", "[1,2]"}, {"sale", 5, "POST /card/sell", "{\"pan\":"}};
    for (const auto& c : cases) {
        KXUserStatus::sharedStatus()->setLotteryPoint(50000);
        const int owned = manager().getStaticCardListSize();
        // Removes a toast left by an earlier case, so the one found below must come from this
        // answer.
        KXUtil::getRootScene()->removeChildByTag(KXRootScene::kToastTag, true);
        open(c.tab);
        answer(c.key, CannedResponse::ok(c.body));
        if (c.tab == 5) {
            chooseForSale("m1");
            controller().endSelectSubView(nullptr);
            pressOk();
        } else {
            controller().startLottery(nullptr);
        }
        ASSERT_TRUE(idle()) << c.name;
        auto* toast = dynamic_cast<engine::LabelTTF*>(KXUtil::getRootScene()->getChildByTag(KXRootScene::kToastTag));
        ASSERT_NE(toast, nullptr) << c.name << ": the library's message shows";
        // The failed request is recognised by its error code prefix, which holds whatever the
        // language of the message.
        EXPECT_NE(toast->getString().find("ERR-"), std::string::npos) << c.name << ": " << toast->getString();
        EXPECT_EQ(manager().getStaticCardListSize(), owned) << c.name;
        EXPECT_TRUE(controller().getLotteryResults().empty()) << c.name;
        library()->quitLayer();
    }
}

TEST_F(CardControllerTest, ANewCampaignIsMarkedSeenWhileOpenAndFlaggedWhileClosed) {
    KXNetworkCache* cache = KXNetwork::sharedNetrork()->getNetworkCache();
    answer("GET /gacha/recommend",
           CannedResponse::ok(R"({"recommend":[1001,1002],"campaign":[{"campaignId":"c-7"}]})"));
    // The library is still closed, so the answer is stored and its campaign c-7 stays flagged as
    // new until a page can show it.
    controller().sendApiRequest(CardController::kLotteryCampaignRequest);
    ASSERT_TRUE(idle());
    ASSERT_NE(controller().getCampaigns(), nullptr);
    EXPECT_EQ(controller().getRecommendedCards()->count(), 2u);
    EXPECT_TRUE(cache->isNewLotCampaign("c-7")) << "closed: only the mark shows";

    open(1);
    // With the library open the same request marks c-8 as seen at once. The empty recommendation
    // list also replaces the two entries kept from the first answer.
    answer("GET /gacha/recommend", CannedResponse::ok(R"({"recommend":[],"campaign":[{"campaignId":"c-8"}]})"));
    controller().sendApiRequest(CardController::kLotteryCampaignRequest);
    ASSERT_TRUE(idle());
    EXPECT_EQ(controller().getRecommendedCards(), nullptr) << "an empty list is kept as none";
    EXPECT_FALSE(cache->isNewLotCampaign("c-8")) << "open: marked seen at once";

    // Closes the library again, because only then would a new campaign be flagged, and the loop
    // below checks that none is.
    library()->quitLayer();
    struct Case {
        const char* body;
        bool kept;
    };
    // A list with at least one entry is kept, even if the entry's id is a number or missing. An
    // empty list or a text in its place leaves no campaign.
    const Case cases[] = {{R"({"campaign":[]})", false},
                          {R"({"campaign":"x","recommend":{}})", false},
                          {R"({"campaign":[{"campaignId":5}]})", true},
                          {R"({"campaign":[{}]})", true}};
    for (const Case& c : cases) {
        answer("GET /gacha/recommend", CannedResponse::ok(c.body));
        controller().sendApiRequest(CardController::kLotteryCampaignRequest);
        ASSERT_TRUE(idle()) << c.body;
        EXPECT_EQ(controller().getCampaigns() != nullptr, c.kept) << c.body;
        EXPECT_EQ(controller().getRecommendedCards(), nullptr) << c.body;
        // c-8 was the last campaign seen; an answer without a usable id must not make it count as
        // new again.
        EXPECT_FALSE(cache->isNewLotCampaign("c-8")) << "nothing new is marked: " << c.body;
    }
}

// ---- Back key ----------------------------------------------------------------------------------------------

TEST_F(CardControllerTest, TheBackKeyClosesPopupsThenTheSelectionThenTheLibrary) {
    answer("POST /card/update_deck", CannedResponse::ok(R"({"success":true})"));
    open(3);
    // The save is only a way to get a popup on screen, so that the first back key has something to
    // close.
    controller().saveDeck(nullptr);
    ASSERT_TRUE(idle());
    ASSERT_NE(popup(), nullptr);
    home()->pushBackButton();
    EXPECT_EQ(popup(), nullptr);
    EXPECT_TRUE(controller().existCardView()) << "only the popups closed";

    // Opens the selection for the second defence slot. Choosing d2 writes it to the store at once,
    // so leaving by the back key keeps it just as the done button would.
    controller().selectDeckCard(item(22));
    controller().selectCard(indexOf("d2"));
    ASSERT_NE(dynamic_cast<CardSelectView*>(top()), nullptr);
    home()->pushBackButton();
    EXPECT_EQ(dynamic_cast<CardSelectView*>(top()), nullptr);
    EXPECT_EQ(store().getStoredDeck(CardManager::kDefenceDeck)[1], card("d2")) << "the choice stays";
    EXPECT_TRUE(controller().existCardView());

    // The choice of d2 has not been saved, yet the library closes without asking; only a change of
    // tab brings up the question about edited decks.
    home()->pushBackButton();
    EXPECT_FALSE(controller().existCardView()) << "on a tab page the library quits";
}

// ---- Lifetime ----------------------------------------------------------------------------------------------

TEST_F(CardControllerTest, AnswersOnTheirWayNeverReachADestroyedController) {
    KXUserStatus::sharedStatus()->setLotteryPoint(100000);
    open(2);
    controller().startLottery(nullptr);
    // A second request is added behind the draw, so there are answers both for a running and for a
    // waiting request when the scene goes.
    controller().sendApiRequest(CardController::kLotteryCampaignRequest);
    ASSERT_TRUE(controller().isRequestPending());
    // The replacement takes effect with the next frame, which is why one frame is stepped before
    // the home layer is checked.
    director()->replaceScene(KXRootScene::create());
    stepFrame();
    ASSERT_EQ(home(), nullptr);
    // The old scene and its home layer go with the frame's autorelease pool; the answers arrive after.
    EXPECT_TRUE(stepUntil([] {
        // Asks the network singleton directly, because the controller that would normally report
        // pending requests no longer exists. Both the queue and the running request must be done,
        // so that each answer has been delivered before the test ends.
        KXNetwork* network = KXNetwork::sharedNetrork();
        return network->getQueuedCount() == 0 && !network->isRequestInFlight();
    }));
    EXPECT_GE(cardRequests(), 1u) << "the draw still reached the server";
}

}  // namespace
