/*
 * Checks the shop cells: the layout and price line shared by all items, and the market cell with
 * its stock, time line and sliding description. The fixture sets up a fake host, texts and images
 * before any cell is made, since cells read them while being built or filled. Layout tests use a
 * cell on its own, while tests with animation or taps put it on the running scene, where frames
 * and touches reach it. Label contents and visibility change at once, so only slides and fades
 * need a step of the director.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/CoreTestSupport.h"
#include "core/KXResourceData.h"
#include "engine/core/FullReset.h"
#include "engine/node/Scene.h"
#include "engine/resource/Image.h"
#include "engine/touch/Touch.h"
#include "engine/touch/TouchDispatcher.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "fakejni/FakeHost.h"
#include "shell/KXCustomCell.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

const Color3B kBlack{0, 0, 0};
const Color3B kRed{255, 0, 0};
// Tint of a disabled cell, and also the fixed tint of the description panel.
const Color3B kGrey{166, 166, 166};
const Color3B kWhite{255, 255, 255};

// A shop cell on a running scene, over texts and a player of our own, with the cell images registered.
class ShopCellTest : public testsupport::EngineTest {
protected:
    ShopCellTest() {
        // The fake host has to answer before the core data and the scene are used, so it is
        // installed first.
        fakejni::installHeadlessHost(m_host.registry(), {});
        m_env.writeTexts("UI_PURCHASE_LABEL_PURCHASE_PRICE,<number> yen\n");
        Image::registerVirtualImage("shop_cell_base.png", 380, 440);
        Image::registerVirtualImage("shop_cell_tag.png", 200, 60);
        Image::registerVirtualImage("info.png", 50, 50);
        Image::registerVirtualImage("time.png", 30, 30);
        // The three currency images share one size that differs from the other icons, which lets
        // the price test recognise them.
        Image::registerVirtualImage("coin.png", 40, 40);
        Image::registerVirtualImage("crystal.png", 40, 40);
        Image::registerVirtualImage("ether.png", 40, 40);
        m_scene = Scene::create();
        runScene(m_scene);
    }
    ~ShopCellTest() override {
        m_touch->release();
        Image::clearVirtualImages();
        // Core data and engine are reset here in the body, while the host and the environment
        // still exist; members are destroyed only after the body ends.
        coretest::CoreEnvironment::purge();
        resetEngineForTesting();
    }

    void tap(const Point& at) {
        m_touch->start(1, at, at);
        TouchDispatcher::getInstance()->touchesBegan({m_touch});
        TouchDispatcher::getInstance()->touchesEnded({m_touch});
    }

    // The scene keeps the cell alive after this returns, and being on a running scene is what lets
    // its buttons and actions work.
    KXMarketCell* marketCell() {
        KXMarketCell* cell = KXMarketCell::create();
        m_scene->addChild(cell);
        return cell;
    }

    // The panel rests with its centre at half its own size, which puts its lower left corner on
    // the cell's origin.
    static Point panelRest(KXMarketCell* cell) {
        const Size size = cell->getDescriptionPanel()->getContentSize();
        return Point(size.width / 2, size.height / 2);
    }

    fakejni::FakeHost m_host;
    coretest::CoreEnvironment m_env;
    Scene* m_scene = nullptr;
    Touch* m_touch = new Touch();
};

TEST_F(ShopCellTest, BuildsTheItemLayoutOnTheBackground) {
    KXCustomCell* cell = KXCustomCell::create();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->getContentSize(), Size(380, 440));
    Sprite* background = cell->getBackground();
    EXPECT_EQ(cell->getChildByTag(KXCustomCell::kBackgroundTag), background);
    EXPECT_EQ(background->getAnchorPoint(), Point::ZERO);
    EXPECT_EQ(background->getZOrder(), 0);
    EXPECT_EQ(cell->getPriceLabel()->getParent(), background);
    EXPECT_EQ(cell->getPriceLabel()->getPosition(), Point(174, 80));
    EXPECT_EQ(cell->getPriceLabel()->getFontSize(), 40);
    EXPECT_EQ(cell->getNameLabel()->getPosition(), Point(174, 405));
    // Anchored at the middle of its top edge, so a name with more lines grows downwards from y
    // 405.
    EXPECT_EQ(cell->getNameLabel()->getAnchorPoint(), Point(0.5f, 1.0f));
    EXPECT_EQ(cell->getBonusLabel()->getPosition(), Point(170, 128));
    EXPECT_EQ(cell->getBonusLabel()->getColor(), (Color3B{23, 33, 121}));
    EXPECT_EQ(cell->getBonusLabel()->getFontSize(), 20);
    cell->setOmakeString("+10%");
    EXPECT_EQ(cell->getBonusLabel()->getString(), "+10%");
}

// One price with the text, colour and icon expected for it. The type selects the currency, and the
// value is a price or, for other types, a count.
struct PriceCase {
    const char* name;
    int type;
    int value;
    std::string text;
    Color3B colour;
    const char* icon;  // null for the empty icon
};

class ShopCellPriceTest : public ShopCellTest, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(ShopCellPriceTest, ShowsThePriceWithItsCurrency) {
    const PriceCase& c = GetParam();
    KXUserStatus* status = KXUserStatus::sharedStatus();
    // The limits are raised above the holdings to be set, and the assertion below makes sure that
    // the 100 coins were really taken.
    status->setCoinLimit(1000);
    status->setPanLimit(1000);
    status->setCoin(100);
    status->setPan(100);
    // The player owns no gems, so the gem case shows that a price beyond the holding stays black
    // for that currency.
    status->setGem(0);
    ASSERT_EQ(status->getCoin(), 100);
    KXCustomCell* cell = KXCustomCell::create();
    cell->update("Item", c.value, c.type);

    LabelTTF* price = cell->getPriceLabel();
    EXPECT_EQ(price->getString(), c.text);
    EXPECT_EQ(price->getColor(), c.colour);
    EXPECT_EQ(cell->getNameLabel()->getString(), "Item");
    EXPECT_EQ(cell->getNameLabel()->getColor(), kBlack);

    Sprite* icon = cell->getCurrencyIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getParent(), cell->getBackground());
    // A type without a currency picture still gets an icon node, but one of zero size, so the icon
    // pointer is valid in every case.
    EXPECT_EQ(icon->getContentSize(), c.icon ? Size(40, 40) : Size::ZERO);
    EXPECT_EQ(icon->getAnchorPoint(), Point(1.0f, 0.5f));
    // The icon's right edge sits 5 to the left of the centred price text. For a text 60 wide that
    // is 174 - 30 - 5 = 139, so the icon follows the length of the price.
    EXPECT_FLOAT_EQ(icon->getPositionX(), 174 - price->getContentSize().width / 2 - 5);
    EXPECT_FLOAT_EQ(icon->getPositionY(), 80);
}

INSTANTIATE_TEST_SUITE_P(
    Types, ShopCellPriceTest,
    ::testing::Values(PriceCase{"CoinAboveHolding", KXResourceData::kCoin, 500, "500", kRed, "coin.png"},
                      PriceCase{"CoinWithinHolding", KXResourceData::kCoin, 100, "100", kBlack, "coin.png"},
                      PriceCase{"PanAboveHolding", KXResourceData::kPan, 101, "101", kRed, "ether.png"},
                      PriceCase{"GemNeverRed", KXResourceData::kGem, 999, "999", kBlack, "crystal.png"},
                      PriceCase{"RealMoney", KXCustomCell::kPurchaseType, 120, "120 yen", kBlack, nullptr},
                      PriceCase{"OtherCount", 0, 3, "x 3", kBlack, nullptr}),
    [](const ::testing::TestParamInfo<PriceCase>& info) { return std::string(info.param.name); });

TEST_F(ShopCellTest, UpdateReplacesTheCurrencyIconAndKeepsANameGivenBefore) {
    KXCustomCell* cell = KXCustomCell::create();
    cell->update("Gems", 10, KXResourceData::kGem);
    Sprite* first = cell->getCurrencyIcon();
    // The second update takes this icon off the cell, which may free it, so the test holds a
    // reference until it has read the parent.
    first->retain();
    // A null name means no change, so the price can be updated without repeating the name.
    cell->update(nullptr, 20, KXResourceData::kCoin);
    EXPECT_EQ(first->getParent(), nullptr);
    first->release();
    int icons = 0;
    for (Node* child : cell->getBackground()->getChildren()) icons += child == cell->getCurrencyIcon();
    EXPECT_EQ(icons, 1);
    EXPECT_EQ(cell->getNameLabel()->getString(), "Gems");
}

TEST_F(ShopCellTest, AddSpriteTwiceKeepsOnlyTheSecondPicture) {
    KXCustomCell* cell = KXCustomCell::create();
    Sprite* first = Sprite::create();
    Sprite* second = Sprite::create();
    cell->addSprite(first);
    cell->addSprite(second);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(cell->getChildByTag(KXCustomCell::kPictureTag), second);
    EXPECT_EQ(second->getPosition(), Point(174, 250));
    // One above the background at 0, so the picture is drawn over it.
    EXPECT_EQ(second->getZOrder(), 1);
    int pictures = 0;
    for (Node* child : cell->getChildren()) pictures += child->getTag() == KXCustomCell::kPictureTag;
    EXPECT_EQ(pictures, 1);
}

TEST_F(ShopCellTest, DisabledCellsAreTintedGreyAndTheMarketPanelAlways) {
    KXMarketCell* cell = marketCell();
    cell->setEnable(false);
    EXPECT_FALSE(cell->isEnabled());
    EXPECT_EQ(cell->getBackground()->getColor(), kGrey);
    EXPECT_EQ(cell->getDescriptionPanel()->getColor(), kGrey);
    cell->setEnable(true);
    EXPECT_TRUE(cell->isEnabled());
    EXPECT_EQ(cell->getBackground()->getColor(), kWhite);
    // The panel was grey before as well. Enabling the cell must bring back white on the background
    // alone, so the panel stays dark behind its white text.
    EXPECT_EQ(cell->getDescriptionPanel()->getColor(), kGrey);
}

TEST_F(ShopCellTest, MarketStringsShowTheStockOnlyWithALimit) {
    KXMarketCell* cell = marketCell();
    // The numbers 2 and 5 are the amount and its limit, shown as "2/5".
    cell->setStrings("Shield", 30, KXResourceData::kGem, "1 day", 2, 5, "Keeps raiders out");
    EXPECT_EQ(cell->getTimeLabel()->getString(), "1 day");
    EXPECT_TRUE(cell->getAmountLabel()->isVisible());
    EXPECT_EQ(cell->getAmountLabel()->getString(), "2/5");
    EXPECT_EQ(cell->getDescriptionLabel()->getString(), "Keeps raiders out");
    EXPECT_FALSE(cell->getDescriptionPanel()->isVisible());
    EXPECT_FALSE(cell->isDescriptionShown());

    // A limit of 0 means there is no stock to show, so the label is hidden. The null time keeps
    // the earlier text.
    cell->setStrings("Shield", 30, KXResourceData::kGem, nullptr, 0, 0, "Other");
    EXPECT_FALSE(cell->getAmountLabel()->isVisible());
    EXPECT_EQ(cell->getTimeLabel()->getString(), "1 day");
}

TEST_F(ShopCellTest, DecorationStringsDropTheTimeLineAndCountThePrice) {
    KXMarketCell* cell = marketCell();
    cell->setStrings("Shield", 30, KXResourceData::kGem, "1 day", 2, 5, "");
    // Opened first, to show that filling the cell with a decoration closes a description that
    // belongs to the item before it.
    cell->showDescription();
    cell->setDecoStrings("Statue", "A fine statue", 3);
    EXPECT_EQ(cell->getPriceLabel()->getString(), "x 3");
    EXPECT_FALSE(cell->getTimeIcon()->isVisible());
    EXPECT_FALSE(cell->getTimeLabel()->isVisible());
    EXPECT_EQ(cell->getAmountLabel()->getString(), "");
    EXPECT_FALSE(cell->isDescriptionShown());
    EXPECT_FALSE(cell->getDescriptionPanel()->isVisible());
    EXPECT_EQ(cell->getDescriptionLabel()->getString(), "A fine statue");

    // The cell is reused for an ordinary item, so the time line hidden by the decoration has to
    // come back.
    cell->setStrings("Shield", 30, KXResourceData::kGem, "2 days", 0, 0, "");
    EXPECT_TRUE(cell->getTimeIcon()->isVisible());
    EXPECT_TRUE(cell->getTimeLabel()->isVisible());
}

TEST_F(ShopCellTest, InformationButtonSlidesTheDescriptionDownOnce) {
    KXMarketCell* cell = marketCell();
    cell->setStrings("Shield", 30, KXResourceData::kGem, "1 day", 0, 0, "Text");
    const Point rest = panelRest(cell);

    // The point lies on the information button. No frame runs after the tap, so the panel is seen
    // at its start, 200 above its resting place.
    tap(Point(305, 385));
    ASSERT_TRUE(cell->isDescriptionShown());
    EXPECT_TRUE(cell->getDescriptionPanel()->isVisible());
    EXPECT_TRUE(cell->getCloseButton()->isVisible());
    EXPECT_EQ(cell->getDescriptionLabel()->getColor(), kWhite);
    EXPECT_EQ(cell->getDescriptionPanel()->getPosition(), Point(rest.x, rest.y + 200));

    director()->step(0.05f);
    const Point midway = cell->getDescriptionPanel()->getPosition();
    // A second call during the slide must be ignored; starting again would throw the panel back to
    // the top.
    cell->showDescription();
    EXPECT_EQ(cell->getDescriptionPanel()->getPosition(), midway);

    // 0.05 + 0.1 = 0.15 seconds after the tap the slide has ended exactly at rest.
    director()->step(0.1f);
    EXPECT_EQ(cell->getDescriptionPanel()->getPosition(), rest);
    EXPECT_EQ(cell->getDescriptionPanel()->getOpacity(), 255);
}

TEST_F(ShopCellTest, CloseButtonOnThePanelFadesTheDescriptionOut) {
    KXMarketCell* cell = marketCell();
    cell->setStrings("Shield", 30, KXResourceData::kGem, "1 day", 0, 0, "Text");
    cell->showDescription();
    // Long enough for the slide to end, so the close button is in its final place for the tap.
    director()->step(0.2f);

    // The same point as the information button: while the panel is open, its close button gets the
    // touch there.
    tap(Point(305, 385));
    EXPECT_FALSE(cell->isDescriptionShown());
    EXPECT_FALSE(cell->getDescriptionLabel()->isVisible());
    EXPECT_FALSE(cell->getCloseButton()->isVisible());
    // The text and button vanish at once, but the panel fades and needs these 0.3 seconds to reach
    // opacity 0.
    director()->step(0.3f);
    EXPECT_EQ(cell->getDescriptionPanel()->getOpacity(), 0);

    // Hiding a hidden description changes nothing. The next tap opens it again and must reset the
    // opacity, or the panel would stay invisible after its fade.
    cell->hideDescription();
    tap(Point(305, 385));
    EXPECT_TRUE(cell->isDescriptionShown());
    EXPECT_EQ(cell->getDescriptionPanel()->getOpacity(), 255);
}

}  // namespace
