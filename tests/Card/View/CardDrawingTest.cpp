// The card's drawing nodes and the message box, read from the packaged layouts over this test's own master data:
// the card view's frame, badge, picture, role mark and target image; the experience bar's two bars; another
// player's deck row as the battle log fills it; the one- and two-button message box and its touch wall.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Battle/Screens/BattleLogCell.h"
#include "Card/CardUtil.h"
#include "Card/View/CardView.h"
#include "Card/View/KXMessageView.h"
#include "Card/View/UsingMagicNode.h"
#include "Card/View/XpBarNode.h"
#include "core/CoreTestSupport.h"
#include "core/KXJson.h"
#include "engine/core/FullReset.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"
#include "engine/resource/Image.h"
#include "engine/touch/Touch.h"
#include "engine/touch/TouchDispatcher.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ProgressTimer.h"
#include "shell/KXUILayer.h"
#include "shell/KXUtil.h"
#include "shell/LayoutLoader.h"
#include "support/EngineTest.h"

using engine::Point;

namespace {

// Types 2001 to 2006 are the rarities 1 to 6 of one attack card whose pictures exist up to rarity 5.
const char* const kCards = R"({"cards":[
  {"TypeId":2001,"Rarity":1,"RoleId":1,"Cost":3,"Img":"pic","CardType":"NAME_A","TargetCharacterType":2},
  {"TypeId":2002,"Rarity":2,"RoleId":1,"Cost":1,"Img":"pic","CardType":"NAME_A","TargetCharacterType":2},
  {"TypeId":2003,"Rarity":3,"RoleId":1,"Cost":1,"Img":"pic","CardType":"NAME_A","TargetCharacterType":2},
  {"TypeId":2004,"Rarity":4,"RoleId":1,"Cost":1,"Img":"pic","CardType":"NAME_A","TargetCharacterType":2},
  {"TypeId":2005,"Rarity":5,"RoleId":1,"Cost":1,"Img":"pic","CardType":"NAME_A","TargetCharacterType":2},
  {"TypeId":2006,"Rarity":6,"RoleId":1,"Cost":1,"Img":"pic","CardType":"NAME_A","TargetCharacterType":2},
  {"TypeId":2010,"Rarity":1,"RoleId":2,"Cost":2,"Img":"../pic","CardType":"NAME_B","TargetCharacterType":0,
   "TargetBuildingType":9},
  {"TypeId":2011,"Rarity":1,"RoleId":2,"Cost":2,"Img":"card_fireball","TargetCharacterType":0,
   "TargetBuildingType":0},
  {"TypeId":2012,"Rarity":3,"RoleId":10,"Cost":2,"Img":"pic","TargetCharacterType":2},
  {"TypeId":2013,"Rarity":4,"RoleId":11,"Cost":2,"Img":"pic","TargetCharacterType":2},
  {"TypeId":2014,"Rarity":9,"RoleId":7,"Cost":2,"TargetCharacterType":2}]})";

// Compares texture frames rather than names: a second sprite is made from the image and its frame
// is set against the one on display. A null sprite counts as not showing the image.
bool shows(const engine::Sprite* sprite, const std::string& image) {
    return sprite && sprite->isFrameDisplayed(KXUtil::sprite(image)->displayFrame());
}

// Needs a sprite that exists but has no frame. A null sprite gives false here as well, so a member
// the layout failed to supply cannot pass as blank.
bool blank(const engine::Sprite* sprite) {
    return sprite && !sprite->displayFrame();
}

// Besides the data files and the scene, this fixture keeps two things that need undoing: the
// virtual images, which live in a registry of the image class, and a touch object made on first
// use.
class CardDrawingTest : public testsupport::EngineTest {
protected:
    CardDrawingTest() {
        engine::FileUtils::getInstance()->setSearchPaths({m_env.dir().path(), EMBERFALL_RESOURCES_DIR});
        m_env.write("cards.json", kCards);
        m_env.writeTexts("NAME_A,Alpha\nNAME_B,Beta\nUI_ANSWER_BUTTON_OK,OK\n");
        // Pictures are registered for rarities 1 to 5 and left out for 6, which makes type 2006
        // fall back to the no-image picture. The widths run from 91 to 95, so the pictures differ
        // in size.
        for (int rarity = 1; rarity <= 5; ++rarity) {
            engine::Image::registerVirtualImage("pic_" + std::to_string(rarity) + ".png", 90 + rarity, 70);
        }
        Tovin::LayoutLoader::registerAllCustomClassLoaders();
        m_scene = engine::Scene::create();
        runScene(m_scene);
    }
    ~CardDrawingTest() override {
        // The touch was made with new and is owned by the fixture, so its reference is given up
        // here, before the engine is reset.
        if (m_touch) m_touch->release();
        engine::Image::clearVirtualImages();
        coretest::CoreEnvironment::purge();
        engine::resetEngineForTesting();
    }

    // Gives null for a missing layout or a root of another class; otherwise the scene takes the
    // node as a child.
    template <typename T>
    T* load(const char* layout) {
        auto* node = dynamic_cast<T*>(Tovin::LayoutLoader::createNodeByLayoutName(layout));
        if (node) m_scene->addChild(node);
        return node;
    }
    // Sends a press and a release at one point through the real dispatcher, so that touch order
    // and swallowing between panels take part in the result.
    void tap(const Point& at) {
        if (!m_touch) m_touch = new engine::Touch();
        // The first point has y counted from the opposite edge of the 720 high screen: a tap at y
        // = 100 is passed as 620 there and as 100 in the second point.
        m_touch->start(1, Point(at.x, 720.0f - at.y), at);
        engine::TouchDispatcher::getInstance()->touchesBegan({m_touch});
        engine::TouchDispatcher::getInstance()->touchesEnded({m_touch});
    }

    coretest::CoreEnvironment m_env;
    engine::Scene* m_scene = nullptr;
    engine::Touch* m_touch = nullptr;
};

// Rarities pair up on the frames 1, 3 and 5, and the even one of a pair has the plus badge. Rarity
// 9 keeps frame 5 but has no badge. Roles 10, 11 and 7 leave the mark blank and hide the target
// even though their records name a target character. Type 4242 has no record and draws no picture
// at all, whereas a record without a usable picture gets the no-image one.
TEST_F(CardDrawingTest, ACardShowsTheFrameBadgePictureAndMarksOfItsType) {
    struct Case {
        int type;
        // A card is marked special above 1000: the case with exactly 1000 stays unmarked and 1001
        // is the first to show the mark.
        int rate;
        // The number in the names of the frame and back images, so 3 stands for Card3Frame.png and
        // Card3Back.png.
        int frame;
        const char* badge;
        const char* picture;  // null: no image
        const char* mark;     // null: blank
        const char* target;   // null: the target image hides
        bool special;
    } const cases[] = {
        {2001, 0, 1, "N.png", "pic_1.png", "card_Attack.png", "card_Bowman.png", false},
        {2002, 1000, 1, "N_plus.png", "pic_2.png", "card_Attack.png", "card_Bowman.png", false},
        {2003, 1001, 3, "R.png", "pic_3.png", "card_Attack.png", "card_Bowman.png", true},
        {2004, 0, 3, "R_plus.png", "pic_4.png", "card_Attack.png", "card_Bowman.png", false},
        {2005, 0, 5, "SR.png", "pic_5.png", "card_Attack.png", "card_Bowman.png", false},
        {2006, 0, 5, "SR_plus.png", CardView::kNoCardImage, "card_Attack.png", "card_Bowman.png", false},
        {2010, 0, 1, "N.png", CardView::kNoCardImage, "card_Defense.png", "card_Cannon.png", false},
        {2011, 0, 1, "N.png", "card_fireball_1.png", "card_Defense.png", "card_1.png", false},
        {2012, 0, 3, "R.png", "pic_3.png", nullptr, nullptr, false},
        {2013, 0, 3, "R_plus.png", "pic_4.png", nullptr, nullptr, false},
        {2014, 0, 5, nullptr, CardView::kNoCardImage, nullptr, nullptr, false},
        {4242, 0, 1, nullptr, nullptr, nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        // A new view for each case keeps a picture or mark of the previous type from being
        // mistaken for this one's.
        auto* view = load<CardView>(CardView::kLayoutName);
        ASSERT_NE(view, nullptr);
        view->changeFrame(c.type, c.rate);
        const std::string step = std::to_string(c.frame);
        EXPECT_TRUE(shows(view->getCardMainFrame(), "Card" + step + "Frame.png")) << c.type;
        EXPECT_TRUE(shows(view->getCardBack(), "Card" + step + "Back.png")) << c.type;
        // Without an expected badge the sprite must still exist and be blank; the picture and the
        // role mark are held to the same rule.
        EXPECT_TRUE(c.badge ? shows(view->getRareImg(), c.badge) : blank(view->getRareImg())) << c.type;
        EXPECT_TRUE(c.picture ? shows(view->getMagicSprite(), c.picture) : blank(view->getMagicSprite())) << c.type;
        EXPECT_TRUE(c.mark ? shows(view->getCardTypeMark(), c.mark) : blank(view->getCardTypeMark())) << c.type;
        EXPECT_EQ(view->getTargetSprite()->isVisible(), c.target != nullptr) << c.type;
        // The character frame surrounds the target image, so the two share one visibility.
        EXPECT_EQ(view->getCardCharaFrame()->isVisible(), c.target != nullptr) << c.type;
        if (c.target) {
            EXPECT_TRUE(shows(view->getTargetSprite(), c.target)) << c.type;
        }
        EXPECT_EQ(view->getSpecialAtkNode()->isVisible(), c.special) << c.type;
        // A type and a rate say nothing about limit breaks, so all the marks stay hidden.
        for (int i = 0; i < CardView::kLimitBreakMarks; ++i) EXPECT_FALSE(view->getLimitBreak(i)->isVisible());
        // The back stays visible behind the face; turning the card hides the face and leaves the
        // back as it is.
        EXPECT_TRUE(view->getCardNode()->isVisible() && view->getCardBack()->isVisible()) << c.type;
        EXPECT_FALSE(view->getEmptyNode()->isVisible()) << c.type;
    }
}

TEST_F(CardDrawingTest, TheCardRecordGivesNameCostAndEventRateAndTypeZeroIsTheEmptySlot) {
    auto* view = load<CardView>(CardView::kLayoutName);
    ASSERT_NE(view, nullptr);
    Tovin::CardManager::CardData card("c-1", 2001, 0, 1);
    // 1500 is above the 1000 that marks a special card, so the rate in the record has the same
    // effect as the rate given to changeFrame.
    card.eventAttackRate = 1500;
    view->setCardData(&card);
    EXPECT_EQ(view->getCardData(), &card);
    EXPECT_EQ(view->getCardNameLabel()->getString(), "Alpha");
    EXPECT_EQ(view->getCostLabel()->getString(), "3");
    EXPECT_TRUE(view->getSpecialAtkNode()->isVisible());
    // Null is ignored and the earlier card stays set.
    view->setCardData(nullptr);
    EXPECT_EQ(view->getCardData(), &card);

    view->showBack(true);
    EXPECT_FALSE(view->getCardNode()->isVisible());
    EXPECT_TRUE(view->getCardBack()->isVisible());
    view->showBack(false);
    EXPECT_TRUE(view->getCardNode()->isVisible());

    // Type 0 hides the face and the back and shows the empty node instead, unlike an unknown type,
    // which keeps its frame.
    view->changeFrame(0, 0);
    view->setEmptyLabel("EMPTY");
    // A null text leaves the label as it was, so "EMPTY" is still expected below.
    view->setEmptyLabel(nullptr);
    EXPECT_FALSE(view->getCardNode()->isVisible());
    EXPECT_FALSE(view->getCardBack()->isVisible());
    EXPECT_TRUE(view->getEmptyNode()->isVisible());
    EXPECT_EQ(view->getEmptyLabel()->getString(), "EMPTY");
    view->showBack(false);
    EXPECT_FALSE(view->getCardNode()->isVisible()) << "the empty slot has no face to turn";
}

// A picture name is built from Img, an underscore, the rarity and the ending, so "pic" with rarity
// 2 gives "pic_2.png". Anything that could lead out of the picture directory gives an empty name.
TEST_F(CardDrawingTest, ThePictureNameRefusesPathsAndTheFrameStepStaysOnTheFrames) {
    KXCardListData card;
    card.Rarity = 2;
    card.Img = "pic";
    EXPECT_EQ(Tovin::CardUtil::getCardImageName(&card), "pic_2.png");
    // The refused names are the empty one, those with a slash or a backslash, and those with two
    // dots in a row, even in the middle of a word.
    for (const char* img : {"", "../pic", "a/b", "a\\b", "x..y"}) {
        card.Img = img;
        EXPECT_EQ(Tovin::CardUtil::getCardImageName(&card), "") << img;
    }
    EXPECT_EQ(Tovin::CardUtil::getCardImageName(nullptr), "");
    // Pairs of rarity and frame. Even rarities step down to the odd frame below them, values under
    // 1 end at 1 and values over 6 at 5, so a name built from the result always refers to one of
    // the three frames.
    const int steps[][2] = {{1, 1}, {2, 1}, {3, 3}, {4, 3}, {5, 5}, {6, 5}, {0, 1}, {-4, 1}, {7, 5}, {250, 5}};
    for (const auto& step : steps) EXPECT_EQ(Tovin::CardUtil::getFrameRarity(step[0]), step[1]) << step[0];
    // An unknown type still gives a sprite, just one without a frame, so a caller can add it
    // without a null check.
    EXPECT_EQ(CardView::cardSpriteByID(4242)->displayFrame(), nullptr);
}

TEST_F(CardDrawingTest, TheExperienceBarStaysInsideItsBack) {
    auto* bar = load<XpBarNode>("XpBarNode");
    ASSERT_NE(bar, nullptr);
    engine::ProgressTimer* current = bar->getCurrentBar();
    engine::ProgressTimer* gain = bar->getGainBar();
    ASSERT_TRUE(current && gain);
    EXPECT_EQ(current->getSprite()->getColor(), (engine::Color3B{255, 255, 0}));
    EXPECT_EQ(gain->getSprite()->getColor(), (engine::Color3B{0, 0, 255}));
    const std::vector<engine::Node*>& children = bar->getChildren();
    // Both bars have the same z order, so their order among the children decides which is drawn on
    // top.
    EXPECT_LT(std::find(children.begin(), children.end(), gain), std::find(children.begin(), children.end(), current))
        << "the current bar draws over the gain";
    EXPECT_EQ(current->getZOrder(), gain->getZOrder());
    // The front image is stretched to the bar's content size less the border, which keeps a full
    // bar inside its back in both directions.
    EXPECT_FLOAT_EQ(current->getScaleX() * XpBarNode::kFrontWidth, bar->getContentSize().width - XpBarNode::kBorder);
    EXPECT_FLOAT_EQ(current->getScaleY() * XpBarNode::kFrontHeight, bar->getContentSize().height - XpBarNode::kBorder);
    EXPECT_EQ(current->getPercentage(), 0.0f);

    // The gain bar shows the total, since the current bar covers its start: 5 + 2 of 10 is 70
    // percent. Without a gain it is 0. A negative start counts against the gain, so -3 + 6 of 10
    // is 30 and -3 + 2 is 0. A span of 0 gives 0 for both instead of a division, 8 + 50 stops at
    // 100, and the largest int plus 5 must not wrap to a negative total.
    struct Case {
        int current, span, gain;
        float currentPercent, gainPercent;
    } const cases[] = {
        {5, 10, 2, 50.0f, 70.0f},  {5, 10, 0, 50.0f, 0.0f},
        {5, 0, 3, 0.0f, 0.0f},     {-3, 10, 2, 0.0f, 0.0f},
        {-3, 10, 6, 0.0f, 30.0f},  {8, 10, 50, 80.0f, 100.0f},
        {25, 10, 0, 100.0f, 0.0f}, {2147483647, 1, 5, 100.0f, 100.0f},
    };
    for (const Case& c : cases) {
        // Starts a running fill first; setValue has to stop it, or the animation would go on to
        // overwrite the value just set.
        gain->runAction(engine::ProgressTo::create(5.0f, 10.0f));
        bar->setValue(c.current, c.span, c.gain);
        EXPECT_EQ(gain->numberOfRunningActions(), 0u) << c.current;
        EXPECT_FLOAT_EQ(current->getPercentage(), c.currentPercent) << c.current << "/" << c.span;
        EXPECT_FLOAT_EQ(gain->getPercentage(), c.gainPercent) << c.current << "+" << c.gain << "/" << c.span;
    }
    bar->setBarColor(engine::Color3B{10, 20, 30});
    EXPECT_EQ(current->getSprite()->getColor(), (engine::Color3B{10, 20, 30}));
}

TEST_F(CardDrawingTest, ABattleLogRowDrawsTheOpponentsDecksAndSkipsWhatIsNoCard) {
    auto* cell = load<BattleLogCell>(BattleLogCell::kLayoutName);
    ASSERT_NE(cell, nullptr);
    UsingMagicNode* decks = cell->getMagicNode();
    ASSERT_NE(decks, nullptr);

    // Entries keep their positions: the text in the third attack place leaves that slot empty, and
    // the fourth card does not move up into it. In the defence deck a type written as the string
    // "2010" is accepted, while "20x" and an entry without a type are not cards.
    cell->cellUpdate(KXJson::parseJsonToDictionary(R"({"attackDeck": [{"cardTypeId": 2001}, {"cardTypeId": 4242},
        "x", {"cardTypeId": 2003}], "defenceDeck": [{"cardTypeId": "2010"}, {"cardTypeId": "20x"}, {"level": 2},
        {"cardTypeId": 2005}]})"),
                     true);
    EXPECT_TRUE(decks->isVisible());
    // One row per slot with its expected state. A well-formed type without a record is still
    // shown, with an empty caption, whereas an entry that is no card hides its slot.
    struct Slot {
        CardView* card;
        engine::LabelTTF* label;
        bool shown;
        const char* caption;
        int type;
    } const slots[] = {
        {decks->getAttackCard(0), decks->getAttackLabel(0), true, "Alpha \u26051", 2001},
        {decks->getAttackCard(1), decks->getAttackLabel(1), true, "", 4242},
        {decks->getAttackCard(2), decks->getAttackLabel(2), false, "", 0},
        {decks->getDefenceCard(0), decks->getDefenceLabel(0), true, "Beta \u26051", 2010},
        {decks->getDefenceCard(1), decks->getDefenceLabel(1), false, "", 0},
        {decks->getDefenceCard(2), decks->getDefenceLabel(2), false, "", 0},
    };
    for (const Slot& s : slots) {
        ASSERT_TRUE(s.card && s.label);
        EXPECT_EQ(s.card->isVisible(), s.shown) << s.caption;
        EXPECT_EQ(s.label->getString(), s.caption);
        // A hidden slot may keep the type it drew before, so the type is compared for visible
        // cards alone.
        if (s.shown) {
            EXPECT_EQ(s.card->getCardTypeId(), s.type);
        }
    }
    EXPECT_TRUE(blank(decks->getAttackCard(1)->getMagicSprite())) << "a type without a record draws no picture";

    // The same row is filled again, as happens when a list reuses its cells. Slot 2 was hidden and
    // must return, and the empty defence deck must clear the card shown there before.
    cell->cellUpdate(KXJson::parseJsonToDictionary(R"({"attackDeck": [{"cardTypeId": 2001}, {"cardTypeId": 2002},
        {"cardTypeId": 2003}, {"cardTypeId": 2004}], "defenceDeck": []})"),
                     true);
    for (int slot = 0; slot < UsingMagicNode::kDeckSize; ++slot) {
        EXPECT_EQ(decks->getAttackCard(slot)->getCardTypeId(), 2001 + slot) << "the fourth card has no slot";
        EXPECT_TRUE(decks->getAttackCard(slot)->isVisible());
        EXPECT_FALSE(decks->getDefenceCard(slot)->isVisible()) << "the reused row forgets the earlier defence";
    }

    // A deck that is missing altogether hides the whole node, unlike an empty one, which leaves
    // the node visible with its slots hidden.
    cell->cellUpdate(KXJson::parseJsonToDictionary(R"({"attackDeck": [{"cardTypeId": 2001}]})"), true);
    EXPECT_FALSE(decks->isVisible());
    // Two empty arrays bring the hidden node back and must wipe the caption and card of the last
    // filling.
    decks->setCards(engine::Array::create(), engine::Array::create());
    EXPECT_TRUE(decks->isVisible());
    EXPECT_FALSE(decks->getAttackCard(0)->isVisible());
    EXPECT_EQ(decks->getAttackLabel(0)->getString(), "");
}

// A panel under the box that counts the touches it hears.
class CountingLayer : public KXUILayer {
public:
    CountingLayer() : KXUILayer(-100, kDefaultMenuZOrder) {}
    // Counts before it claims the touch, so the number tells whether a touch got past the box.
    bool onTouchBegan(engine::Touch*) override {
        ++touches;
        return true;
    }
    int touches = 0;
};

// Counts the calls of both handlers. It derives from Ref because menu callbacks are member
// functions of a Ref target.
class Answers : public engine::Ref {
public:
    void ok(engine::Ref*) { ++oks; }
    void cancel(engine::Ref*) { ++cancels; }
    int oks = 0;
    int cancels = 0;
};

TEST_F(CardDrawingTest, AOneButtonMessageBoxHasOneCentredGreenOkAndWallsOffThePanelBelow) {
    auto* below = new CountingLayer();
    below->init();
    below->autorelease();
    // The panel has to listen for touches itself; otherwise a count of 0 would say nothing about
    // the box's wall.
    below->setTouchEnabled(true);
    m_scene->addChild(below);
    auto* box = load<KXMessageView>(KXMessageView::kLayoutName);
    ASSERT_NE(box, nullptr);
    box->setTitleAndMessage("Title", "Message");
    EXPECT_EQ(box->getTitleLabel()->getString(), "Title");
    EXPECT_EQ(box->getMessageLabel()->getString(), "Message");
    engine::MenuItemSprite* ok = box->getOkItem();
    ASSERT_NE(ok, nullptr);

    Answers answers;
    // Setting a lone OK handler is what turns the two-button layout into the one-button form: the
    // cancel item and its label go, and OK moves to the middle.
    box->setOkCallBack(&answers, menu_selector(Answers::ok));
    EXPECT_EQ(box->getCancelItem(), nullptr);
    EXPECT_EQ(box->getCancelItemLabel(), nullptr);
    EXPECT_EQ(ok->getParent()->getChildrenCount(), 1u) << "the cancel button left the menu";
    // The item's position is relative to its menu, so the menu's own x is added before comparing
    // with 640, half of the 1280 wide screen.
    EXPECT_FLOAT_EQ(ok->getPositionX() + ok->getParent()->getPositionX(), 640.0f);
    EXPECT_FLOAT_EQ(box->getOkItemLabel()->getPositionX(), 640.0f);
    EXPECT_TRUE(shows(dynamic_cast<engine::Sprite*>(ok->getNormalImage()), "button_green.png"));
    EXPECT_EQ(box->getOkItemLabel()->getString(), "OK");

    tap(Point(100.0f, 100.0f));
    EXPECT_EQ(below->touches, 0) << "the box swallows touches outside its buttons";
    // The item's position is in its menu's space, so the menu converts it to the world point that
    // a tap needs.
    tap(ok->getParent()->convertToWorldSpace(ok->getPosition()));
    EXPECT_EQ(answers.oks, 1);
    EXPECT_EQ(below->touches, 0);
    // With no cancel handler set, a direct call must do nothing.
    box->pushCancelMenu(nullptr);
    EXPECT_EQ(answers.cancels, 0);
}

TEST_F(CardDrawingTest, ATwoButtonMessageBoxCallsEachHandlerOnItsTarget) {
    auto* box = load<KXMessageView>(KXMessageView::kLayoutName);
    ASSERT_NE(box, nullptr);
    // Before any handler is set, both entry points have to return quietly instead of calling
    // through a null target.
    box->pushOkMenu(nullptr);
    box->pushCancelMenu(nullptr);
    Answers answers;
    box->setOkCancelCallback(&answers, menu_selector(Answers::ok), menu_selector(Answers::cancel));
    ASSERT_NE(box->getCancelItem(), nullptr);
    // The cancel button is reached by a real tap and OK by a direct call, which covers both ways
    // into the handlers.
    tap(box->getCancelItem()->getParent()->convertToWorldSpace(box->getCancelItem()->getPosition()));
    EXPECT_EQ(answers.cancels, 1);
    EXPECT_EQ(answers.oks, 0);
    box->pushOkMenu(nullptr);
    EXPECT_EQ(answers.oks, 1);
}

}  // namespace
