// The magic-card tutorial on a real home layer against the local game server: from the home screen's start through
// the laboratory's market and placing to the tutorial's card library, its premium draw and deck save answered by the
// server, the how-to pictures, and a second login that reports the card and the deck. The tutorial's later story
// parts are empty scripts here (read as missing), so each step follows the last at once.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Card/View/AnimationView.h"
#include "Card/View/CardSelectView.h"
#include "Card/View/KXMessageView.h"
#include "Card/View/LayerSwitchView.h"
#include "HomeServerFixture.h"
#include "camp/KXBaseCampMap.h"
#include "camp/KXSettingTile.h"
#include "core/KXBuildingType.h"
#include "core/KXLocalizedString.h"
#include "core/KXSaveData.h"
#include "engine/file/FileUtils.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXTableView.h"
#include "story/KXIllustrationLayer.h"
#include "story/KXStoryLayer.h"
#include "story/TutorialCardController.h"
#include "story/TutorialMagicMarketView.h"
#include "story/TutorialMenuHandler.h"
#include "support/TempDir.h"

namespace {

using Tovin::CardController;
using Tovin::CardManager;

constexpr int kHistoryTutorial = 2;
constexpr int kCardTutorial = 3;
constexpr int kHeroTutorial = 4;
constexpr int kAttackSlotTag = 11;
constexpr int kDefenceSlotTag = 21;

std::string text(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

// The default camp with a castle that allows the laboratory, room in the pan store for it, free builders and the
// souls the tutorial's library asks for; withLab stands a laboratory in it already.
std::string tutorialCamp(const testsupport::TempDir& dir, bool withLab) {
    std::ifstream in(std::string(EMBERFALL_GAMESERVER_FIXTURES) + "/user.json");
    std::stringstream body;
    body << in.rdbuf();
    rapidjson::Document user;
    user.Parse(body.str().c_str());
    auto& allocator = user.GetAllocator();
    user["pan"] = 16000;
    user["maxPan"] = 20000;
    user["soul"] = 500;
    user.RemoveMember("alert");
    user.RemoveMember("heroAlert");
    for (rapidjson::Value& building : user["buildings"].GetArray()) {
        building["isConstructing"] = false;
        // The castle grade whose camp takes a laboratory.
        if (building["typeId"] == 2) building["grade"] = 4;
    }
    if (withLab) {
        rapidjson::Document lab(&allocator);
        lab.Parse(R"({"typeId":21,"x":22,"y":29,"grade":1,"id":"witch-lab","isConstructing":false,
                      "isResearching":false,"training":[]})");
        user["buildings"].PushBack(rapidjson::Value(lab, allocator), allocator);
    }
    const std::string path = dir.file(withLab ? "camp-with-lab.json" : "camp.json");
    std::ofstream(path) << R"({"answers": {"GET /user/*": {"status": 200, "body": )" << text(user) << "}}}";
    return path;
}

class MagicTutorialTest : public servertest::HomeServerFixture {
protected:
    void SetUp() override {
        m_answerFiles.push_back(tutorialCamp(m_files, m_withLab));
        for (const std::string& file : m_extraAnswers) m_answerFiles.push_back(file);
        HomeServerFixture::SetUp();
        if (HasFatalFailure()) return;
        for (int part = 2; part <= 4; ++part) {
            std::ofstream(m_files.file("st_tutorial_3_" + std::to_string(part) + "_ja.ls"));
        }
        // The how-to pictures as the image reader sees them: a JPEG's frame header of 560 x 360.
        const char kPicture[] = "\xff\xd8\xff\xc0\x00\x0b\x08\x01\x68\x02\x30\x01\x01\x11\x00";
        for (int n = 1; n <= 3; ++n) {
            std::ofstream(m_files.file("HowToUseMagic" + std::to_string(n) + ".jpg"), std::ios::binary)
                .write(kPicture, sizeof kPicture - 1);
        }
        std::vector<std::string> paths = engine::FileUtils::getInstance()->getSearchPaths();
        paths.insert(paths.begin(), m_files.path());
        engine::FileUtils::getInstance()->setSearchPaths(paths);
        for (int tutorial : {kHistoryTutorial, kHeroTutorial}) KXSaveData::sharedData()->setOnGameTutorial(tutorial);
    }

    // The home screen as its popup chain ends, the tutorials it would start left to the test.
    void enterHomeAtChainEnd() {
        enterHome();
        home()->getUIManager()->clearUI(false);
        home()->resetMenuHandler();
    }
    static TutorialCardController* tutorial() {
        return dynamic_cast<TutorialCardController*>(home()->getTutorialCardController());
    }
    static LayerSwitchView* library() { return tutorial()->getTabContainer(); }
    static CardManager& homeCards() { return home()->getCardController().getCardManager(); }
    static bool homeArrow() { return home()->getChildByTag(TutorialCardController::kArrowTag) != nullptr; }
    static KXMessageView* message() { return dynamic_cast<KXMessageView*>(top()); }
    static engine::Node* slot(int tag) {
        engine::Node* node = engine::Node::create();
        node->setTag(tag);
        return node;
    }
    static bool answered() {
        return stepUntil([] { return tutorial() && !tutorial()->isRequestPending(); });
    }
    static std::string toast() {
        auto* label = dynamic_cast<engine::LabelTTF*>(scene()->getChildByTag(KXRootScene::kToastTag));
        return label ? label->getString() : std::string();
    }
    static int tutorialIndexOf(const std::string& id) {
        CardManager& cards = tutorial()->getCardManager();
        for (int i = 0; i < cards.getCardListSize(); ++i) {
            if (cards.getCardDataAtIndex(i)->id == id) return i;
        }
        return -1;
    }
    std::vector<std::string> bodies(const std::string& path) { return m_game->server().receivedBodies("POST", path); }

    bool m_withLab = false;
    std::vector<std::string> m_extraAnswers;
    testsupport::TempDir m_files;
};

TEST_F(MagicTutorialTest, PlacesTheLaboratoryDrawsAnAttackCardSetsItInTheDeckAndTheNextLoginKeepsIt) {
    enterHomeAtChainEnd();
    ASSERT_FALSE(KXSaveData::sharedData()->getOnGameTutorial(kCardTutorial));
    ASSERT_TRUE(home()->checkStory()) << "the castle allows the laboratory: the tutorial's first story plays";
    auto* story = dynamic_cast<KXStoryLayer*>(top());
    ASSERT_NE(story, nullptr);
    story->quitLayer();
    step();
    ASSERT_NE(dynamic_cast<TutorialMenuHandlerForMagic*>(home()->getMenuHandler()), nullptr);

    // The shop button opens the one-row market; its row starts placing the laboratory, which cannot be cancelled.
    home()->pushMenu(slot(KXMainGameLayer::kMenuShop));
    auto* market = dynamic_cast<TutorialMagicMarketView*>(top());
    ASSERT_NE(market, nullptr);
    step();
    engine::TableViewCell* cell = market->getTableView()->cellAtIndex(0);
    ASSERT_NE(cell, nullptr);
    market->tableCellTouched(market->getTableView(), cell);
    KXBaseCampMap* camp = home()->getBaseCampMap();
    ASSERT_TRUE(stepUntil([&] { return camp->getMode() == KXBaseCampMap::kModeSetting; }));
    EXPECT_EQ(camp->getSettingTile()->getItemType(), KXBuildingType::kWitchLab);
    camp->getSettingTile()->pushOKMenu(nullptr);
    ASSERT_TRUE(stepUntil([] { return home()->getTutorialCardController() != nullptr; }))
        << "the placed laboratory opens the tutorial's library";
    ASSERT_TRUE(stepUntil([&] { return served("POST /build/new 200"); }));
    EXPECT_EQ(home()->getMenuHandler(), nullptr);
    EXPECT_TRUE(KXSaveData::sharedData()->getOnGameTutorial(kCardTutorial));

    // The library cannot be left; its first back and any tab do nothing before the draw.
    ASSERT_NE(library(), nullptr);
    engine::Node* quit = library()->getMenuItemByTag(KXUILayer::kQuitMenuTag);
    ASSERT_NE(quit, nullptr);
    EXPECT_FALSE(quit->isVisible());
    EXPECT_FALSE(dynamic_cast<engine::MenuItem*>(quit)->isEnabled());
    EXPECT_TRUE(homeArrow());
    EXPECT_FALSE(tutorial()->beginChangeTab(library(), CardController::kDeckView));
    KXUILayer* shown = top();
    tutorial()->backLayer(nullptr);
    EXPECT_TRUE(tutorial()->isEntered());
    EXPECT_EQ(top(), shown);

    // One premium draw, sent at once, grants the fixture's attack card.
    tutorial()->startLottery(nullptr);
    EXPECT_FALSE(homeArrow());
    ASSERT_TRUE(answered());
    ASSERT_TRUE(served("POST /gacha/50001 200"));
    EXPECT_EQ(bodies("/gacha/50001").size(), 1u);
    ASSERT_NE(dynamic_cast<AnimationView*>(top()), nullptr) << "the draw plays its animation";
    ASSERT_EQ(tutorial()->getCardManager().getStaticCardListSize(), 1);
    const std::string drawn = tutorial()->getCardManager().getCardDataAtIndex(0)->id;
    EXPECT_EQ(tutorial()->getCardManager().getCardDataAtIndex(0)->typeId, 1001);
    tutorial()->backLayer(nullptr);
    EXPECT_TRUE(tutorial()->isLotteryDone());
    EXPECT_TRUE(homeArrow()) << "the arrow points at the deck tab";
    tutorial()->startLottery(nullptr);
    EXPECT_EQ(bodies("/gacha/50001").size(), 1u) << "the tutorial draws once";

    // Only the deck tab opens, and only the attack slot takes the attack card.
    for (int tab : {1, 2, 4, 5}) EXPECT_FALSE(tutorial()->beginChangeTab(library(), tab)) << tab;
    ASSERT_TRUE(tutorial()->beginChangeTab(library(), CardController::kDeckView));
    library()->changeTab(CardController::kDeckView);
    KXUILayer* deckPage = top();
    tutorial()->saveDeck(nullptr);
    tutorial()->selectDeckCard(slot(kDefenceSlotTag));
    EXPECT_EQ(top(), deckPage) << "the defence slot does nothing";
    tutorial()->selectDeckCard(slot(kAttackSlotTag));
    ASSERT_NE(dynamic_cast<CardSelectView*>(top()), nullptr);
    tutorial()->selectCard(tutorialIndexOf(drawn));
    EXPECT_TRUE(tutorial()->isCardChosen());
    EXPECT_EQ(top(), deckPage) << "the list closes with the choice";
    tutorial()->selectDeckCard(slot(kAttackSlotTag));
    tutorial()->selectCard(tutorialIndexOf(drawn));
    EXPECT_EQ(top(), deckPage) << "a second choice does nothing";
    EXPECT_TRUE(bodies("/card/update_deck").empty()) << "no save before the choice";

    // The save goes to the server; its message's OK leads to the three pictures and the tutorial's end.
    tutorial()->saveDeck(nullptr);
    ASSERT_TRUE(answered());
    EXPECT_EQ(bodies("/card/update_deck"),
              std::vector<std::string>{R"({"attack_deck":[")" + drawn + R"("],"defence_deck":[]})"});
    ASSERT_TRUE(served("POST /card/update_deck 200"));
    ASSERT_NE(message(), nullptr);
    message()->pushOkMenu(nullptr);
    auto* pictures = dynamic_cast<KXIllustrationLayer*>(top());
    ASSERT_NE(pictures, nullptr) << "the how-to pictures";
    EXPECT_EQ(home()->getMenuHandler(), nullptr);
    EXPECT_FALSE(homeArrow());
    EXPECT_EQ(pictures->getQueuedCount(), 2u) << "the first picture shows, two wait";
    for (int n = 1; n <= 3; ++n) {
        ASSERT_EQ(top(), pictures) << n;
        ASSERT_NE(pictures->getPicture(), nullptr) << n;
        EXPECT_EQ(pictures->getPicture()->getContentSize().width, 560.0f) << n;
        EXPECT_EQ(pictures->getText()->getString(),
                  KXLocalizedString::get("TUTORIAL_MAGIC_USE_" + std::to_string(n) + "_CONTENT"))
            << n;
        pictures->nextIllust();
    }
    ASSERT_TRUE(stepUntil([] { return home()->getTutorialCardController() == nullptr; }));
    EXPECT_FALSE(homeArrow());
    const CardManager::Deck& attack = homeCards().getCurrentDeck(CardManager::kAttackDeck);
    ASSERT_FALSE(attack.empty());
    EXPECT_EQ(attack[0]->id, drawn) << "the home screen's deck holds the drawn card";

    // The next login reports the card, the deck and the draw's price.
    enterHomeAtChainEnd();
    EXPECT_EQ(status()->getGem(), 150) << "the first premium draw's 100 gems";
    ASSERT_NE(homeCards().getCardDataByID(drawn), nullptr);
    EXPECT_EQ(homeCards().getCardDataByID(drawn)->typeId, 1001);
    const CardManager::Deck& saved = homeCards().getCurrentDeck(CardManager::kAttackDeck);
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved[0]->id, drawn);
}

// A camp whose laboratory stands opens the tutorial's library at once; the premium draw is answered in turn by a
// failure, a body that is no object, and a draw that grants no card.
class MagicTutorialDrawAnswersTest : public MagicTutorialTest {
protected:
    void SetUp() override {
        m_withLab = true;
        const std::string file = m_answers.file("draws.json");
        std::ofstream(file) << R"({"answers": {"POST /gacha/50001": [
            {"status": 500, "body": {"status": "InternalError"}},
            {"status": 200, "body": "not an answer"},
            {"status": 200, "body": {"cards": [], "gem": 150}}]}})";
        m_extraAnswers.push_back(file);
        MagicTutorialTest::SetUp();
    }
    testsupport::TempDir m_answers;
};

TEST_F(MagicTutorialDrawAnswersTest, AFailedDrawLeavesTheStepToTryAgainAndNoCardEndsTheTutorialWithoutADeck) {
    enterHomeAtChainEnd();
    ASSERT_NE(tutorial(), nullptr) << "the laboratory stands: the chain's end opened the tutorial's library";
    EXPECT_TRUE(KXSaveData::sharedData()->getOnGameTutorial(kCardTutorial));
    home()->openTutorialMagic();
    ASSERT_NE(library(), nullptr);
    tutorial()->backLayer(nullptr);
    for (const char* what : {"a failure", "no object"}) {
        tutorial()->startLottery(nullptr);
        ASSERT_TRUE(answered()) << what;
        EXPECT_FALSE(tutorial()->isLotteryDone()) << what;
        EXPECT_TRUE(homeArrow()) << what << ": the arrow returns";
        EXPECT_FALSE(toast().empty()) << what << ": the library's message shows";
        EXPECT_NE(library(), nullptr) << what << ": the library stays for the next try";
        EXPECT_FALSE(tutorial()->beginChangeTab(library(), CardController::kDeckView)) << what;
        scene()->removeChildByTag(KXRootScene::kToastTag, true);
    }

    tutorial()->startLottery(nullptr);
    ASSERT_TRUE(answered());
    EXPECT_EQ(bodies("/gacha/50001").size(), 3u);
    EXPECT_EQ(tutorial()->getCardManager().getStaticCardListSize(), 0);
    tutorial()->onTutorial5(nullptr);
    EXPECT_EQ(home()->getTutorialCardController(), nullptr) << "the tutorial ends";
    EXPECT_FALSE(homeArrow());
    EXPECT_TRUE(bodies("/card/update_deck").empty());
    EXPECT_TRUE(homeCards().getCurrentDeck(CardManager::kAttackDeck).empty() ||
                homeCards().getCurrentDeck(CardManager::kAttackDeck)[0]->typeId == 0)
        << "no deck is touched";
}

}  // namespace
