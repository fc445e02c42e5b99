/*
 * Builds labels, price buttons, frames, lines and small widgets through KXUtil and reads their
 * geometry, colours and children back from the node tree. Images are registered before the
 * builders run, because sizes and positions are derived from them, and inner parts are then found
 * by tag or by child order. Expected values are worked out from the image or label size where the
 * layout depends on it. The widget tests at the end use the same fixture under another suite name.
 */
#include <gtest/gtest.h>

#include <string>

#include "UtilFixture.h"
#include "engine/action/ActionManager.h"
#include "engine/node/Layer.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/ScrollView.h"
#include "shell/KXUtil.h"

namespace {

using engine::Point;
using engine::Size;
using LabelTest = utiltest::UtilTest;

// Asking for both effects yields the shadow alone; the outline is drawn only when the shadow flag
// is false, as the second label shows. Alignment is centred unless the caller passes another one.
TEST_F(LabelTest, LabelsUseTheGameFontAndAShadowWinsOverAnOutline) {
    engine::LabelTTF* both = KXUtil::createLabel("text", 24, true, true);
    EXPECT_EQ(both->getFontName(), KXUtil::kGameFont);
    EXPECT_TRUE(both->isShadowEnabled());
    EXPECT_FALSE(both->isStrokeEnabled());
    EXPECT_EQ(both->getShadowOffset(), Size(1, -1));
    EXPECT_FLOAT_EQ(both->getShadowOpacity(), 0.8f);
    EXPECT_FLOAT_EQ(both->getShadowBlur(), 0.5f);

    engine::LabelTTF* outlined =
        KXUtil::createLabelWithSize("text", 24, Size(200, 50), engine::TextAlignment::Left, false, true);
    EXPECT_TRUE(outlined->isStrokeEnabled());
    EXPECT_EQ(outlined->getStrokeColor(), engine::Color3B::BLACK);
    EXPECT_FLOAT_EQ(outlined->getStrokeWidth(), 1.0f);
    EXPECT_EQ(outlined->getDimensions(), Size(200, 50));
    EXPECT_EQ(outlined->getHorizontalAlignment(), engine::TextAlignment::Left);
    EXPECT_EQ(KXUtil::createLabel("text", 24)->getHorizontalAlignment(), engine::TextAlignment::Center);
}

TEST_F(LabelTest, AResourceLabelPutsTheIconLeftOfTheRightAlignedAmount) {
    addImage("coin.png", 40, 40);
    engine::Sprite* node = KXUtil::createResourceLabel(1234, 30, 2, engine::Color3B::YELLOW);
    auto* amount = dynamic_cast<engine::LabelTTF*>(node->getChildByTag(KXUtil::kResourceLabelTag));
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->getString(), "1234");
    EXPECT_EQ(amount->getColor(), engine::Color3B::YELLOW);
    EXPECT_TRUE(amount->isShadowEnabled());
    // The label's size depends on the font, so the expected layout is computed from the measured
    // size, cut to whole points, instead of being written as constants.
    const int w = static_cast<int>(amount->getContentSize().width);
    const int h = static_cast<int>(amount->getContentSize().height);
    // The 40-point icon is scaled to stand 5 points taller than the text, but never below half
    // size: h = 35 gives 40 / 40 = 1, while h = 10 would give 0.375 and is raised to 0.5.
    const float scale = (h + 5) / 40.0f > 0.5f ? (h + 5) / 40.0f : 0.5f;
    const int total = static_cast<int>(w + 40 * scale);
    EXPECT_EQ(node->getContentSize(), Size(total, h));
    // With the anchor at its right edge, the amount ends 2 points beyond the node's width and
    // grows leftwards, towards the icon. h / 2 is an integer division, so an odd height loses its
    // half point.
    EXPECT_EQ(amount->getPosition(), Point(total + 2, h / 2));
    EXPECT_EQ(amount->getAnchorPoint(), Point(1, 0.5f));
    ASSERT_EQ(node->getChildrenCount(), 2u);

    // The update finds the label by its tag and changes the text in place, so the pointer taken
    // earlier still shows the new amount.
    KXUtil::updateResourceLabel(node, 99);
    EXPECT_EQ(amount->getString(), "99");
}

// A negative amount still returns a node, so callers can add it without a null check, but it has
// no children. Type 9 has no icon, which leaves the label as the only child and the holder as wide
// as the text.
TEST_F(LabelTest, ANegativeAmountGivesTheBareHolderAndATypeWithoutIconTheAmountAlone) {
    EXPECT_EQ(KXUtil::createResourceLabel(-1, 30, 2, engine::Color3B::WHITE)->getChildrenCount(), 0u);
    engine::Sprite* plain = KXUtil::createResourceLabel(5, 30, 9, engine::Color3B::WHITE);
    ASSERT_EQ(plain->getChildrenCount(), 1u);
    const Size labelSize = plain->getChildByTag(KXUtil::kResourceLabelTag)->getContentSize();
    EXPECT_EQ(plain->getContentSize().width, static_cast<int>(labelSize.width));
}

TEST_F(LabelTest, MenuItemImagesGrowAboutTheirCentreAndGreyWhenDisabled) {
    addImage("button.png", 200, 100);
    engine::MenuItemSprite* item = KXUtil::menuItemImage("button.png", nullptr, nullptr);
    EXPECT_FLOAT_EQ(item->getSelectedImage()->getScale(), 1.05f);
    // Scaling 200 x 100 by 1.05 adds 10 x 5 points; moving the image back by half of that, (-5,
    // -2.5), keeps its centre where the normal image has it.
    EXPECT_EQ(item->getSelectedImage()->getPosition(), Point(-5, -2.5f));
    EXPECT_EQ(item->getDisabledImage()->getColor(), (engine::Color3B{166, 166, 166}));
    EXPECT_EQ(item->getNormalImage()->getColor(), engine::Color3B::WHITE);
}

TEST_F(LabelTest, GemButtonsReplaceTheirPriceAndReuseTheirCaption) {
    addImage("button_green.png", 200, 100);
    engine::MenuItemSprite* item = KXUtil::createGemMenu(10, nullptr, nullptr);
    engine::Node* price = item->getChildByTag(KXUtil::kGemPriceTag);
    ASSERT_NE(price, nullptr);
    // Without a caption the price sits in the middle of the 200 x 100 button. Once a caption is
    // given, the price moves down to y = 30 and the caption takes y = 70, both still centred at x
    // = 100.
    EXPECT_EQ(price->getPosition(), Point(100, 50));
    EXPECT_EQ(item->getChildByTag(KXUtil::kGemCaptionTag), nullptr);

    KXUtil::updateGemMenu(item, 25, "Finish");
    engine::Node* newPrice = item->getChildByTag(KXUtil::kGemPriceTag);
    // The price node is rebuilt on each update, so a pointer to the old one must not be kept; it
    // has to be looked up by tag again. The caption, in contrast, is created once and then only
    // gets new text.
    EXPECT_NE(newPrice, price);
    EXPECT_FLOAT_EQ(newPrice->getPosition().x, 100);
    EXPECT_FLOAT_EQ(newPrice->getPosition().y, 30);
    auto* caption = dynamic_cast<engine::LabelTTF*>(item->getChildByTag(KXUtil::kGemCaptionTag));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getString(), "Finish");
    EXPECT_FLOAT_EQ(caption->getPosition().x, 100);
    EXPECT_FLOAT_EQ(caption->getPosition().y, 70);
    EXPECT_FLOAT_EQ(caption->getFontSize(), 32);

    KXUtil::updateGemMenu(item, 30, "Again");
    EXPECT_EQ(item->getChildByTag(KXUtil::kGemCaptionTag), caption);
    EXPECT_EQ(caption->getString(), "Again");
    auto* amount = dynamic_cast<engine::LabelTTF*>(
        item->getChildByTag(KXUtil::kGemPriceTag)->getChildByTag(KXUtil::kResourceLabelTag));
    EXPECT_EQ(amount->getString(), "30");
}

TEST_F(LabelTest, FramesAddTheMarginOnEverySide) {
    addImage("defaultFrame.png", 32, 32);
    engine::Node* frame = KXUtil::createFrame(Size(100, 50), 4, false);
    auto* nine = dynamic_cast<engine::Scale9Sprite*>(frame);
    ASSERT_NE(nine, nullptr);
    // The margin counts on both sides of each axis: 100 + 2 * 4 = 108 and 50 + 2 * 4 = 58.
    EXPECT_EQ(nine->getPreferredSize(), Size(108, 58));
    EXPECT_EQ(nine->getCenterRect(), engine::Rect(11, 11, 7, 7));
}

// No image is registered here, so the frame cannot be a textured one. Callers still get a node
// with the margin included, and layouts built on its size keep working.
TEST_F(LabelTest, AFrameImageMissingFromThePackageStillGivesANodeOfTheFrameSize) {
    engine::Node* frame = KXUtil::createFrame(Size(100, 50), 4, true);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getContentSize(), Size(108, 58));
}

// A line is made of two 8-point ends and a 16-point middle that alone is stretched, so 32 is the
// shortest length that fits them unsquashed. At 32 the middle scale is (32 - 16) / 16 = 1, and at
// 116 it is (116 - 16) / 16 = 6.25. The pieces lie at half the image height, 11 / 2 = 5.5.
TEST_F(LabelTest, PlaneLinesBelowThirtyTwoPointsAreEmpty) {
    addImage("line.png", 32, 11);
    EXPECT_EQ(KXUtil::createPlaneLine(31, engine::Color3B::RED)->getChildrenCount(), 0u);
    engine::Node* line = KXUtil::createPlaneLine(32, engine::Color3B::RED);
    ASSERT_EQ(line->getChildrenCount(), 3u);
    const auto& pieces = line->getChildren();
    EXPECT_EQ(pieces[0]->getPosition(), Point(4, 5.5f));
    EXPECT_EQ(pieces[1]->getPosition(), Point(16, 5.5f));
    EXPECT_FLOAT_EQ(pieces[1]->getScaleX(), 1.0f);
    EXPECT_EQ(pieces[2]->getPosition(), Point(28, 5.5f));
    EXPECT_EQ(pieces[2]->getColor(), engine::Color3B::RED);
    EXPECT_FLOAT_EQ(KXUtil::createPlaneLine(116, engine::Color3B::RED)->getChildren()[1]->getScaleX(), 6.25f);
}

struct StarCase {
    int grade;
    const char* text;
};

class GradeStars : public LabelTest, public ::testing::WithParamInterface<StarCase> {};

TEST_P(GradeStars, SpreadOverFiveRowsTopRowFirst) {
    engine::Node* node = engine::Node::create();
    engine::LabelTTF* label = KXUtil::addGradeStar(node, GetParam().grade);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), GetParam().text);
    EXPECT_EQ(label->getParent(), node);
    EXPECT_EQ(label->getZOrder(), 5);
    EXPECT_EQ(label->getPosition(), Point(15, 25));
    EXPECT_EQ(label->getAnchorPoint(), Point::ZERO);
}

// Up to five stars take one row each. Further stars double up rows from the bottom: grade 7 is 5 +
// 2, so the last two rows hold two stars and the three above hold one. Grade 0 still gives a
// label, with empty text.
INSTANTIATE_TEST_SUITE_P(Grades, GradeStars,
                         ::testing::Values(StarCase{0, ""}, StarCase{1, "★"}, StarCase{3, "★\n★\n★"},
                                           StarCase{7, "★\n★\n★\n★★\n★★"}, StarCase{10, "★★\n★★\n★★\n★★\n★★"}));

// The layer is anchored at its centre and placed at (640, 360), half of 1280 x 720, so its tenfold
// scale spreads evenly to all sides. That needs the anchor to be respected for positioning, hence
// the check that it is not ignored.
TEST_F(LabelTest, TheGreyOutLayerCoversEveryScreenAroundTheDesignCentre) {
    engine::LayerColor* layer = KXUtil::createGrayoutLayer();
    EXPECT_EQ(layer->getContentSize(), Size(16384, 16384));
    EXPECT_EQ(layer->getOpacity(), 90);
    EXPECT_EQ(layer->getColor(), engine::Color3B::BLACK);
    EXPECT_FLOAT_EQ(layer->getScale(), 10);
    EXPECT_EQ(layer->getAnchorPoint(), Point(0.5f, 0.5f));
    EXPECT_FALSE(layer->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(layer->getPosition(), Point(640, 360));
}

TEST_F(LabelTest, PositionsInANodeAreFractionsOfItsSize) {
    engine::Node* node = engine::Node::create();
    node->setContentSize(Size(200, 100));
    EXPECT_EQ(KXUtil::calcPositionInNode(node, 0.25f, 0.5f), Point(50, 50));
    // Leaving out the vertical fraction gives y = 50 here, half of the node's height of 100.
    EXPECT_EQ(KXUtil::calcPositionInNode(node, 0.5f), Point(100, 50));
}

}  // namespace

namespace {

using engine::Point;
using engine::Size;
using WidgetTest = utiltest::UtilTest;

// The width is the label's plus 10, with a minimum of 32: 10 + 10 = 20 is raised to 32, while 50 +
// 10 = 60 stands. The 20-point label height gives the minimum of 32 in both cases. The label
// becomes a child of the icon and is moved to its centre.
TEST_F(WidgetTest, ACountIconIsAtLeastSquareAndCentresItsLabel) {
    addImage("defaultWindow.png", 64, 64);
    engine::Node* narrow = engine::Node::create();
    narrow->setContentSize(Size(10, 20));
    engine::Node* icon = KXUtil::makeCountIcon(narrow, engine::Color3B::RED);
    EXPECT_EQ(icon->getContentSize(), Size(32, 32));
    EXPECT_EQ(icon->getColor(), engine::Color3B::RED);
    EXPECT_EQ(narrow->getParent(), icon);
    EXPECT_EQ(narrow->getPosition(), Point(16, 16));
    engine::Node* wide = engine::Node::create();
    wide->setContentSize(Size(50, 20));
    EXPECT_EQ(KXUtil::makeCountIcon(wide, engine::Color3B::RED)->getContentSize(), Size(60, 32));
}

// Two points on each side make the frame 4 larger than the view, 304 x 204, and shift its origin
// by -2 on both axes, from (40, 60) to (38, 58). A null view gives no frame.
TEST_F(WidgetTest, ATableFrameHugsTheViewWithTwoPointsOfMargin) {
    addImage("defaultFrame.png", 32, 32);
    engine::ScrollView* view = engine::ScrollView::create(Size(300, 200));
    view->setPosition(Point(40, 60));
    engine::Node* frame = KXUtil::createTableFrame(view);
    EXPECT_EQ(frame->getContentSize(), Size(304, 204));
    EXPECT_EQ(frame->getAnchorPoint(), Point::ZERO);
    EXPECT_EQ(frame->getPosition(), Point(38, 58));
    EXPECT_EQ(KXUtil::createTableFrame(nullptr), nullptr);
}

// The marker must be in a running scene for its action to advance. After 600 frames a finite
// action would have ended and been removed, so the one still counted shows that the pulse repeats.
TEST_F(WidgetTest, TheUpgradeMarkerPulsesForever) {
    engine::Scene* scene = runScene();
    addImage("no_building_1.png", 40, 40);
    engine::Sprite* marker = KXUtil::createUpGradEffect();
    scene->addChild(marker);
    EXPECT_FLOAT_EQ(marker->getScale(), 0.6f);
    step(600);
    EXPECT_EQ(engine::Director::getInstance()->getActionManager()->numberOfRunningActionsInTarget(marker), 1u);
}

}  // namespace
