// The card's details and its parameter rows, read from the packaged layouts over this test's own master data: the
// rows' names and values for each kind of growth, the arrow between two levels, the details' labels, experience
// bar and info panel, and the enhance result's levels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Card/CardManager.h"
#include "Card/View/CardDetailsView.h"
#include "Card/View/CardView.h"
#include "Card/View/ElevenLotteryView.h"
#include "Card/View/LotteryCell.h"
#include "Card/View/ParamaterNode.h"
#include "Card/View/StatusVaryNode.h"
#include "Card/View/XpBarNode.h"
#include "core/CoreTestSupport.h"
#include "core/KXGameParameter.h"
#include "engine/core/FullReset.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/ProgressTimer.h"
#include "shell/LayoutLoader.h"
#include "support/EngineTest.h"

namespace {

typedef Tovin::CardManager::CardData CardData;

// Card type n wears magic record n; 9 combines the effects of types 7 and 2.
const char* const kCards = R"({"cards":[
  {"TypeId":1,"Rarity":1,"RoleId":1,"Cost":3,"XpLvUpType":100,"MagicTypeId":1,"CardType":"NAME_A"},
  {"TypeId":2,"Rarity":1,"RoleId":1,"Cost":1,"XpLvUpType":100,"MagicTypeId":2,"CardType":"NAME_A"},
  {"TypeId":3,"Rarity":1,"RoleId":1,"Cost":1,"XpLvUpType":100,"MagicTypeId":3,"CardType":"NAME_A"},
  {"TypeId":4,"Rarity":1,"RoleId":1,"Cost":1,"XpLvUpType":100,"MagicTypeId":4,"CardType":"NAME_A"},
  {"TypeId":5,"Rarity":1,"RoleId":1,"Cost":1,"XpLvUpType":100,"MagicTypeId":5,"CardType":"NAME_A"},
  {"TypeId":6,"Rarity":1,"RoleId":1,"Cost":1,"XpLvUpType":100,"MagicTypeId":6,"CardType":"NAME_A"},
  {"TypeId":7,"Rarity":1,"RoleId":1,"Cost":1,"XpLvUpType":100,"MagicTypeId":7,"CardType":"NAME_A"},
  {"TypeId":9,"Rarity":3,"RoleId":1,"Cost":4,"XpLvUpType":100,"MagicTypeId":9,"CardType":"NAME_B"}]})";

// Record 7 grows from 100 to 190 over levels 1 to 10, so one level adds (190 - 100) / 9 = 10.
// Record 2's 288 is expected to read as 3.0 tiles, which makes 96 units a tile, and record 1's
// 1500 reads as 1.5 seconds. Record 9 has no value of its own; its two target values point at
// types 7 and 2, in the order of the rows they fill.
const char* const kMagic = R"({"magic":[
  {"MagicTypeId":1,"GrowType":2,"DurationType":2,"DurationValue1Base":1500,"DurationValue1Max":1500},
  {"MagicTypeId":2,"GrowType":2,"DurationType":3,"DurationValue1Base":288,"DurationValue1Max":576},
  {"MagicTypeId":3,"GrowType":1,"EffectType":1,"EffectValue1Base":-40,"EffectValue1Max":-40},
  {"MagicTypeId":4,"GrowType":1,"EffectType":3,"EffectValue1Base":25,"EffectValue1Max":25},
  {"MagicTypeId":5,"GrowType":1,"EffectType":3,"EffectValue1Base":0,"EffectValue1Max":0},
  {"MagicTypeId":6,"GrowType":0,"EffectType":1,"EffectValue1Base":10,"EffectValue1Max":10},
  {"MagicTypeId":7,"GrowType":1,"EffectType":1,"EffectValue1Base":100,"EffectValue1Max":190},
  {"MagicTypeId":9,"GrowType":0,"TargetType":777,"TargetValue1":7,"TargetValue2":2}]})";

// The constructor prepares the data files, the layout loaders and a running scene for each test,
// and the destructor drops the shared state, so one test's master data cannot reach the next.
class CardDetailsTest : public testsupport::EngineTest {
protected:
    CardDetailsTest() {
        // The test's own directory comes first so that its cards.json and magic.json are found
        // before packaged files of the same name; the resources directory behind it supplies the
        // layouts.
        engine::FileUtils::getInstance()->setSearchPaths({m_env.dir().path(), EMBERFALL_RESOURCES_DIR});
        m_env.write("cards.json", kCards);
        m_env.write("magic.json", kMagic);
        m_env.writeTexts(
            "NAME_A,Alpha\nNAME_B,Beta\nUI_MAGIC_LABEL_POWER,Power\nUI_MAGIC_LABEL_HEAL,Heal\n"
            "UI_MAGIC_LABEL_MAGNIFICATION,Rate\nUI_MAGIC_LABEL_RANGE,Range\nUI_MAGIC_LABEL_RANGE_TILE,<number> tiles\n"
            "UI_MAGIC_LABEL_DURATION,Time\nUI_TIME_CONTENT_SECOND,s\nUI_NAME_BUTTON_DONE,Done\n"
            "UI_CARD_LABEL_NEXT_ENHANCE,Again\n");
        // The loaders must be registered before the first layout is read, because load() casts the
        // root node to one of the custom classes.
        Tovin::LayoutLoader::registerAllCustomClassLoaders();
        m_scene = engine::Scene::create();
        runScene(m_scene);
    }
    ~CardDetailsTest() override {
        // Members are destroyed after this body, so m_env still exists while the shared data and
        // the engine are reset.
        coretest::CoreEnvironment::purge();
        engine::resetEngineForTesting();
    }

    // Returns null both when the layout gives no node and when its root is not a T, so callers
    // assert on the result before using it. A node of the right class is hung on the scene, which
    // keeps it alive for the rest of the test.
    template <typename T>
    T* load(const char* layout) {
        auto* node = dynamic_cast<T*>(Tovin::LayoutLoader::createNodeByLayoutName(layout));
        if (node) m_scene->addChild(node);
        return node;
    }
    // Makes a card with its master record attached; the id is derived from the type, so type 7
    // becomes "c7". A type that is absent from cards.json has to be built by hand, as the test of
    // the unknown card does.
    static CardData card(int typeId, int level, int xp = 0) {
        CardData data("c" + std::to_string(typeId), static_cast<int16_t>(typeId), xp, static_cast<int16_t>(level));
        // Level 10 is where the magic records reach their maximum. With this cap a type 7 card is
        // worth 100 + 2 x 10 = 120 at level 3 and 100 + 7 x 10 = 170 at level 8.
        data.maxLevel = 10;
        data.cardListData = KXGameParameter::sharedParameter()->getCardListData(typeId);
        return data;
    }

    coretest::CoreEnvironment m_env;
    engine::Scene* m_scene = nullptr;
};

// The cases cover the ways a value is worded: a negative effect value turns into a heal with its
// sign dropped (-40 reads "40"), a rate gets a plus sign unless it is zero, and a record with
// GrowType 0 hides the row when it stands alone.
TEST_F(CardDetailsTest, AParameterRowNamesAndFormatsTheValueThatGrows) {
    struct Case {
        int typeId;
        int level;
        // Equal to level when nothing is compared, which is what hides the arrow.
        int otherLevel;
        bool shown;
        const char* name;
        const char* value;
        const char* next;  // null: the arrow and the next value hide
    } const cases[] = {
        {1, 1, 1, true, "Time", "1.5s", nullptr},
        {2, 1, 1, true, "Range", "3.0 tiles", nullptr},
        {2, 1, 10, true, "Range", "3.0 tiles", "6.0 tiles"},
        {3, 4, 4, true, "Heal", "40", nullptr},
        {4, 1, 1, true, "Rate", "+25%", nullptr},
        {5, 1, 1, true, "Rate", "0%", nullptr},
        {6, 1, 1, false, "", "", nullptr},
        {7, 1, 10, true, "Power", "100", "190"},
        {7, 10, 10, true, "Power", "190", nullptr},
    };
    // Each case loads a fresh row, so the visibility left by one case cannot help the next to
    // pass.
    for (const Case& c : cases) {
        auto* row = load<ParamaterNode>("ParamaterNode");
        ASSERT_NE(row, nullptr);
        ASSERT_NE(row->getValueLabel(), nullptr);
        row->setCardStatus(card(c.typeId, c.level), c.level, c.otherLevel);
        EXPECT_EQ(row->isVisible(), c.shown) << c.typeId;
        // A hidden row's labels are not part of the contract, so their texts are left unchecked.
        if (!c.shown) continue;
        EXPECT_EQ(row->getParameterNameLabel()->getString(), c.name) << c.typeId;
        EXPECT_EQ(row->getValueLabel()->getString(), c.value) << c.typeId;
        // The arrow and the next value have to appear and vanish together; an arrow that points at
        // nothing would mislead the player.
        EXPECT_EQ(row->getVaryArrow()->isVisible(), c.next != nullptr) << c.typeId << " " << c.otherLevel;
        EXPECT_EQ(row->getValueNextLabel()->isVisible(), c.next != nullptr);
        // The guard is needed because comparing a string with a null character pointer is
        // undefined.
        if (c.next) {
            EXPECT_EQ(row->getValueNextLabel()->getString(), c.next) << c.typeId;
        }
    }
}

TEST_F(CardDetailsTest, ARowWithoutAnEffectRecordHidesAndPlainValuesReadAsPercentages) {
    auto* row = load<ParamaterNode>("ParamaterNode");
    ASSERT_NE(row, nullptr);
    // Type 99 is in neither table and no master record is attached. The two levels passed below
    // differ, so a row that looked at the levels alone would show an arrow.
    CardData unknown("x", 99, 0, 1);
    row->setCardStatus(unknown, 1, 2);
    EXPECT_FALSE(row->isVisible());

    // setValues takes the name and the numbers directly, without a card, and must bring back the
    // row that the unknown card has just hidden. The plus sign is added for 12, while the minus of
    // -5 comes with the number.
    row->setValues("Bonus", 12, -5);
    EXPECT_TRUE(row->isVisible());
    EXPECT_EQ(row->getValueLabel()->getString(), "+12%");
    EXPECT_EQ(row->getValueNextLabel()->getString(), "-5%");
    EXPECT_TRUE(row->getVaryArrow()->isVisible());
    // Equal values count as no change, just as equal levels do, so the arrow and next value from
    // the call before must go.
    row->setValues("Bonus", 3, 3);
    EXPECT_FALSE(row->getVaryArrow()->isVisible());
    EXPECT_FALSE(row->getValueNextLabel()->isVisible());
}

TEST_F(CardDetailsTest, TheDetailsShowTheCardsLevelExperienceCostAndRows) {
    auto* details = load<CardDetailsView>("CardDetails");
    ASSERT_NE(details, nullptr);
    ASSERT_NE(details->getParam1(), nullptr);
    ASSERT_NE(details->getXpBar(), nullptr);
    // Level 3 with 500 experience lies inside the level's span, so the label and the bar both have
    // a part-filled value to show.
    const CardData one = card(7, 3, 500);
    details->setCardData(&one);
    details->reloadView();
    EXPECT_EQ(details->getMenuLabel()->getString(), "Done");
    EXPECT_EQ(details->getCardNameLabel()->getString(), "Alpha");
    EXPECT_EQ(details->getExLvLabel()->getString(), "3");
    EXPECT_EQ(details->getCostLabel()->getString(), "1");
    // Level 3 starts at ceil(100 x 3^1.3) = 418 and level 4 at 607.
    EXPECT_EQ(details->getXpLabel()->getString(), "82/189");
    // 500 - 418 = 82 points out of 607 - 418 = 189 fill about 43.4 percent; the tolerance absorbs
    // float rounding.
    EXPECT_NEAR(details->getXpBar()->getCurrentBar()->getPercentage(), 82.0f * 100.0f / 189.0f, 0.01f);
    EXPECT_TRUE(details->getParam1()->isVisible());
    EXPECT_EQ(details->getParam1()->getValueLabel()->getString(), "120");
    // The details pass no second level to compare with, so a row shows its present value alone.
    EXPECT_FALSE(details->getParam1()->getVaryArrow()->isVisible());
    EXPECT_FALSE(details->getParam2()->isVisible());

    // A two-effect card fills both rows, each with its own effect.
    const CardData both = card(9, 10);
    // The same view is filled again, so the second row, hidden for the first card, has to
    // reappear.
    details->setCardData(&both);
    details->reloadView();
    EXPECT_EQ(details->getCostLabel()->getString(), "4");
    EXPECT_EQ(details->getXpLabel()->getString(), "0/0") << "a card at its cap has no span";
    // At level 10 both effects stand at their maximum: type 7 gives 190 in the first row, and type
    // 2 gives 576 / 96 = 6.0 tiles in the second.
    EXPECT_EQ(details->getParam1()->getValueLabel()->getString(), "190");
    EXPECT_TRUE(details->getParam2()->isVisible());
    EXPECT_EQ(details->getParam2()->getValueLabel()->getString(), "6.0 tiles");
}

TEST_F(CardDetailsTest, OpenInfoTogglesThePanelWithTheCardsStoryOverItsBack) {
    auto* details = load<CardDetailsView>("CardDetails");
    ASSERT_NE(details, nullptr);
    ASSERT_NE(details->getInfoPanel(), nullptr);
    const CardData one = card(9, 2);
    details->setCardData(&one);
    details->reloadView();
    // Loading a card leaves the panel closed, although its texts are filled in already.
    EXPECT_FALSE(details->getInfoPanel()->isVisible());
    EXPECT_EQ(details->getInfoNameLabel()->getString(), "Beta");
    EXPECT_EQ(details->getInfoNameLabel()->getFontSize(), CardDetailsView::kPanelNameFontSize);
    details->openInfo(nullptr);
    EXPECT_TRUE(details->isInfoOpen());
    EXPECT_TRUE(details->getInfoPanel()->isVisible());
    EXPECT_FALSE(details->getCardView()->getCardNode()->isVisible()) << "the card shows its back";
    // The same call closes the panel again, and the card's face must come back with it.
    details->openInfo(nullptr);
    EXPECT_FALSE(details->getInfoPanel()->isVisible());
    EXPECT_TRUE(details->getCardView()->getCardNode()->isVisible());
}

TEST_F(CardDetailsTest, AnEnhanceResultComparesWithTheLevelsAFurtherEnhanceAdds) {
    // No layout holds the enhance result, so it is assembled from the details' own parts.
    auto* result = EnhanceResultView::create();
    engine::LabelTTF* menu = engine::LabelTTF::create();
    engine::LabelTTF* level = engine::LabelTTF::create();
    auto* row = load<ParamaterNode>("ParamaterNode");
    ASSERT_NE(row, nullptr);
    // These are the member names a layout would hand over. They have to be assigned before
    // reloadView, which writes its texts into them.
    result->onAssignMember(result, "menuLabel", menu);
    result->onAssignMember(result, "exLv", level);
    result->onAssignMember(result, "param1", row);
    m_scene->addChild(result);
    const CardData one = card(7, 8);
    // The second argument is the number of levels added, not the level reached. 8 + 5 = 13 is past
    // the cap of 10, so the compared value is that of level 10, while the label still reads "+5".
    result->setCardDataWithExLebel(&one, 5);
    result->reloadView();
    EXPECT_EQ(result->getMenuLabel()->getString(), "Again");
    EXPECT_EQ(result->getExLvLabel()->getString(), "+5");
    // The present value belongs to level 8: 100 + 7 x 10 = 170.
    EXPECT_EQ(result->getParam1()->getValueLabel()->getString(), "170");
    EXPECT_EQ(result->getParam1()->getValueNextLabel()->getString(), "190") << "the cap holds the compared level";
    EXPECT_TRUE(result->getParam1()->getVaryArrow()->isVisible());
}

TEST_F(CardDetailsTest, ALotteryCellShowsThePromotedCardAtLevelOne) {
    auto* cell = load<LotteryCell>(LotteryCell::kLayoutName);
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(cell->getParamNode2(), nullptr);
    cell->update(7, true, 3, true, 1.0f);
    EXPECT_EQ(cell->getLotteryLabel()->getString(), "Alpha");
    EXPECT_EQ(cell->getCardView()->getCardTypeId(), 7);
    EXPECT_EQ(cell->getParamNode1()->getValueLabel()->getString(), "100");
    EXPECT_FALSE(cell->getParamNode2()->isVisible());
    // The cell is reused for a two-effect card, so the second row must show again after type 7 had
    // hidden it.
    cell->update(9, true, 0, false, 0.0f);
    EXPECT_EQ(cell->getParamNode1()->getValueLabel()->getString(), "100") << "the first effect at level 1";
    EXPECT_EQ(cell->getParamNode2()->getValueLabel()->getString(), "3.0 tiles");
    EXPECT_TRUE(cell->getParamNode2()->isVisible());
    // Going to type 0 matters here because the cell still holds type 9 from the update before.
    cell->update(999, false, 0, false, 0.0f);
    EXPECT_EQ(cell->getCardView()->getCardTypeId(), 0) << "an unknown type shows the empty card";
}

TEST_F(CardDetailsTest, TheElevenResultGridListsTheRarestFirstAndShowsTheTouchedOneLarge) {
    auto* grid = load<ElevenLotteryView>("ElevenLotteryView");
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(grid->getCardView(), nullptr);
    EXPECT_EQ(grid->getCardView()->getCardTypeId(), 0) << "a blank card until the results come";
    std::vector<CardData> cards;
    // One card of type 9, rarity 3, sits in the middle of eleven cards of rarity 1, so sorting has
    // to move it to the front.
    for (int i = 0; i < 12; ++i) cards.push_back(card(i == 4 ? 9 : 7, 1));
    std::vector<CardData*> list;
    // The pointers are taken after the vector is full; growing it later would move the cards and
    // leave the pointers dangling. The grid hands back these same pointers, so cards must outlive
    // their use.
    for (CardData& c : cards) list.push_back(&c);
    grid->setLotteryResults(list);
    ASSERT_EQ(grid->getResults().size(), 12u) << "the whole list is copied";
    EXPECT_EQ(grid->getResults().front(), &cards[4]) << "the rarest first";
    EXPECT_EQ(grid->getResult(0)->getCardTypeId(), 9);
    EXPECT_EQ(grid->getResult(10)->getCardTypeId(), 7);
    EXPECT_EQ(grid->getCardView()->getCardTypeId(), 9);
    engine::Node* button = engine::Node::create();
    // The rarest card is alone at the head of the list, so tag 2 selects a card of type 7 and the
    // large card has to change.
    button->setTag(2);
    grid->pushCard(button);
    EXPECT_EQ(grid->getCardView()->getCardTypeId(), 7);
    button->setTag(12);
    grid->pushCard(button);
    EXPECT_EQ(grid->getCardView()->getCardTypeId(), 7) << "no twelfth button";
}

TEST_F(CardDetailsTest, TheStatusChangesReadAsSignedPercentages) {
    auto* vary = load<StatusVaryNode>("StatusVaryNode");
    ASSERT_NE(vary, nullptr);
    vary->setBaseValues({100, 20, 3});
    // The labels print these numbers as given and do not scale them by the base values: -10 stays
    // "-10%" over a base of 3, and zero gets no sign.
    vary->setViewValues(7, {15, 0, -10});
    EXPECT_EQ(vary->getHpPlusLabel()->getString(), "+15%");
    EXPECT_EQ(vary->getParmPlusLabel()->getString(), "0%");
    EXPECT_EQ(vary->getSpeedPlusLabel()->getString(), "-10%");
}

}  // namespace
