/*
 * Checks a progress bar made of a background, a fill and optional text labels with shadows.
 * Creation picks images by type number; setting the current value or the maximum clamps the value
 * and refills the bar. Setting a number creates or updates the labels, and an animated update
 * changes maximum and value first, then counts the label up or down over about a second. Counting
 * tests therefore set a value and a number before starting an update, and then advance the clock.
 */
#include <gtest/gtest.h>

#include <string>

#include "MenuTest.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/ProgressTimer.h"
#include "shell/KXProgressBar.h"

using namespace engine;

namespace {

// Background and front images have different sizes, so the size checks can tell which image a type
// picked.
class KXProgressBarTest : public MenuTest {
protected:
    KXProgressBarTest() {
        Image::registerVirtualImage("bar_middle.png", 200, 20);
        Image::registerVirtualImage("bar_middle_gray.png", 196, 16);
        Image::registerVirtualImage("resource_gage.png", 300, 40);
        Image::registerVirtualImage("coin_gage_front.png", 290, 30);
        Image::registerVirtualImage("ether_gage_front.png", 290, 30);
        Image::registerVirtualImage("resource_gage_short.png", 150, 40);
        Image::registerVirtualImage("elixir_gage_front.png", 140, 30);
    }

    // Puts the bar into the running scene, which its actions need in order to advance with the
    // clock.
    KXProgressBar* showBar(int type) {
        KXProgressBar* bar = KXProgressBar::create(type, true);
        m_scene->addChild(bar);
        return bar;
    }
};

// The type number and the sizes of the two images it should lead to.
struct TypeCase {
    int type;
    Size background;
    Size front;
};

class KXProgressBarTypeTest : public KXProgressBarTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(KXProgressBarTypeTest, SitsOnTheBackgroundOfItsType) {
    KXProgressBar* bar = KXProgressBar::create(GetParam().type, true);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getContentSize(), GetParam().background);
    EXPECT_EQ(bar->getAnchorPoint(), Point(0.5f, 0.5f));
    EXPECT_EQ(bar->getBackground()->getAnchorPoint(), Point(0, 0));
    EXPECT_EQ(bar->getBar()->getParent(), bar->getBackground());
    // The fill hangs under the background and is centred on it, so the margin is equal on opposite
    // sides.
    EXPECT_EQ(bar->getBar()->getPosition(), Point(GetParam().background.width / 2, GetParam().background.height / 2));
    EXPECT_EQ(bar->getBar()->getSprite()->getContentSize(), GetParam().front);
    EXPECT_EQ(bar->getBar()->getType(), ProgressTimer::Type::Bar);
    // A change rate of (1, 0) lets the fill grow along x and keeps its full height.
    EXPECT_EQ(bar->getBar()->getBarChangeRate(), Point(1, 0));
    EXPECT_EQ(bar->getMaxValue(), 10);
    // Before any value is set the bar reports -1, which shows that values below zero are not
    // clamped.
    EXPECT_EQ(bar->getCurrentValue(), -1);
}

// Types 1 and 2 share a background size. Type 4 ends up with an empty front sprite under this
// fixture, yet its creation still succeeds.
INSTANTIATE_TEST_SUITE_P(Types, KXProgressBarTypeTest,
                         ::testing::Values(TypeCase{0, Size(200, 20), Size(196, 16)},
                                           TypeCase{1, Size(300, 40), Size(290, 30)},
                                           TypeCase{2, Size(300, 40), Size(290, 30)},
                                           TypeCase{3, Size(150, 40), Size(140, 30)},
                                           TypeCase{4, Size(150, 40), Size(0, 0)}));

TEST_F(KXProgressBarTest, FillsFromTheChosenEdgeAndRejectsUnknownTypes) {
    // The midpoint is the edge the fill grows from: x = 0 is the left edge and x = 1 the right.
    EXPECT_EQ(KXProgressBar::create(1, true)->getBar()->getMidpoint(), Point(0, 0.5f));
    EXPECT_EQ(KXProgressBar::create(1, false)->getBar()->getMidpoint(), Point(1, 0.5f));
    EXPECT_EQ(KXProgressBar::create(5, true), nullptr);
    EXPECT_EQ(KXProgressBar::create(-1, true), nullptr);
}

TEST_F(KXProgressBarTest, ValueIsClampedToTheMaximumOnlyFromAbove) {
    KXProgressBar* bar = showBar(1);
    // 15 is cut to the default maximum of 10, so the ratio is 1 and the fill 100 percent.
    bar->setCurrentValue(15);
    EXPECT_EQ(bar->getCurrentValue(), 10);
    EXPECT_FLOAT_EQ(bar->getRatio(), 1.0f);
    EXPECT_FLOAT_EQ(bar->getBar()->getPercentage(), 100.0f);

    bar->setCurrentValue(3);
    EXPECT_FLOAT_EQ(bar->getRatio(), 0.3f);
    EXPECT_FLOAT_EQ(bar->getBar()->getPercentage(), 30.0f);

    // Lowering the maximum clamps the stored value again, here from 3 to 2.
    bar->setMaxValue(2);
    EXPECT_EQ(bar->getCurrentValue(), 2);
    bar->setMaxValue(0);
    // A maximum of 0 must give a ratio of 0 and not a division by zero.
    EXPECT_FLOAT_EQ(bar->getRatio(), 0.0f);
}

TEST_F(KXProgressBarTest, LeftHungNumberNeverShowsTheMaximum) {
    KXProgressBar* bar = showBar(1);
    // The position is a fraction of the bar's width: 0.3 * 300 = 90, and y is half of the height
    // of 40. The shadow sits 2 points right and 2 down, one z-order below its label.
    bar->setNumber("7", 0.3f, 0.5f, true);
    EXPECT_FALSE(bar->isShowingMax());
    EXPECT_EQ(bar->getMaxLabel(), nullptr);
    LabelBMFont* label = bar->getValueLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "7");
    EXPECT_EQ(label->getFntFile(), "VexaBMF.fnt");
    EXPECT_EQ(label->getAnchorPoint(), Point(0, 0.5f));
    EXPECT_FLOAT_EQ(label->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(label->getPosition().x, 90);
    EXPECT_FLOAT_EQ(label->getPosition().y, 20);
    EXPECT_EQ(bar->getValueShadow()->getPosition(), Point(92, 18));
    EXPECT_EQ(bar->getValueShadow()->getColor(), Color3B::BLACK);
    EXPECT_EQ(label->getZOrder(), 70);
    EXPECT_EQ(bar->getValueShadow()->getZOrder(), 69);

    // Later calls never add the maximum.
    bar->setNumber("8", 0.9f, 1.0f, true);
    EXPECT_EQ(bar->getMaxLabel(), nullptr);
    // At 0.9 the label hangs by its right edge, but the maximum stays absent because the first
    // call was made without it.
    EXPECT_EQ(label->getAnchorPoint(), Point(1, 0.5f));
}

TEST_F(KXProgressBarTest, MaximumFollowsTheValueAndMovesWithANewMaximum) {
    KXProgressBar* bar = showBar(1);
    // 0.9 * 300 = 270 is where the maximum is placed; the value has to end where the maximum's
    // text begins.
    bar->setNumber("7", 0.9f, 2.0f, true);
    ASSERT_TRUE(bar->isShowingMax());
    LabelBMFont* max = bar->getMaxLabel();
    EXPECT_EQ(max->getString(), "/10");
    EXPECT_EQ(bar->getMaxShadow()->getString(), "/10");
    EXPECT_EQ(max->getPosition(), Point(270, 20));
    EXPECT_EQ(bar->getMaxShadow()->getPosition(), Point(272, 18));
    EXPECT_FLOAT_EQ(max->getScaleX(), 2.0f);
    // The maximum hangs by its right edge, so its left edge is 270 minus its scaled width. The
    // width is read on each call, so the same check works after the text has changed.
    auto valueRightEdgeMeetsMax = [&] {
        EXPECT_FLOAT_EQ(bar->getValueLabel()->getPosition().x, 270 - max->getContentSize().width * 2);
        EXPECT_FLOAT_EQ(bar->getValueShadow()->getPosition().x, 272 - bar->getMaxShadow()->getContentSize().width * 2);
    };
    valueRightEdgeMeetsMax();

    // The longer text is wider, so the value label and its shadow must be moved further left.
    bar->setMaxValue(12345);
    EXPECT_EQ(max->getString(), "/12345");
    valueRightEdgeMeetsMax();
}

TEST_F(KXProgressBarTest, CountsFromTheClampedValueWhenTheMaximumDrops) {
    KXProgressBar* bar = showBar(1);
    bar->setCurrentValue(8);
    bar->setNumber("8", 0.9f, 1.0f, false);
    // The maximum falls to 5 first, which clamps the stored 8 to 5. The label then counts from 5
    // towards the requested 9, although the stored value stays at 5.
    bar->updateValueWithAction(9, 5);
    EXPECT_EQ(bar->getMaxValue(), 5);
    EXPECT_EQ(bar->getCurrentValue(), 5);
    director()->advanceSeconds(0.5);
    const int shown = std::stoi(bar->getValueLabel()->getString());
    // Half of the way from 5 to 9 is 7; the range leaves room for rounding down. A count from the
    // old 8 would already show at least 8.
    EXPECT_GE(shown, 6);
    EXPECT_LE(shown, 7);
    EXPECT_EQ(bar->getValueShadow()->getString(), bar->getValueLabel()->getString());
    director()->advanceSeconds(0.6);
    EXPECT_EQ(bar->getValueLabel()->getString(), "9");
}

TEST_F(KXProgressBarTest, ANewCountReplacesTheRunningOne) {
    KXProgressBar* bar = showBar(1);
    bar->setMaxValue(100);
    bar->setCurrentValue(0);
    bar->setNumber("0", 0.2f, 1.0f, false);
    bar->updateValueWithAction(100, 100);
    director()->advanceSeconds(0.5);
    // Interrupts the count to 100 halfway. Two counts on one label would overwrite each other's
    // text, so one action may remain on the label and one on the shadow.
    bar->updateValueWithAction(10, 100);
    EXPECT_EQ(bar->getValueLabel()->numberOfRunningActions(), 1u);
    EXPECT_EQ(bar->getValueShadow()->numberOfRunningActions(), 1u);
    director()->advanceSeconds(1.1);
    EXPECT_EQ(bar->getValueLabel()->getString(), "10");
    EXPECT_FLOAT_EQ(bar->getBar()->getPercentage(), 10.0f);
}

TEST_F(KXProgressBarTest, UnchangedValueDoesNotCountEvenWhenTheMaximumChanges) {
    KXProgressBar* bar = showBar(1);
    bar->setCurrentValue(4);
    bar->setNumber("4", 0.9f, 1.0f, true);
    // The value equals the current 4, so no count starts, but the new maximum still reaches its
    // label and the ratio, 4 / 20 = 0.2.
    bar->updateValueWithAction(4, 20);
    EXPECT_EQ(bar->getMaxValue(), 20);
    EXPECT_EQ(bar->getMaxLabel()->getString(), "/20");
    EXPECT_EQ(bar->getValueLabel()->numberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(bar->getRatio(), 0.2f);
}

TEST_F(KXProgressBarTest, IconSitsInAGearOnTheBar) {
    Image::registerVirtualImage("gear_black.png", 50, 50);
    Image::registerVirtualImage("coin_icon.png", 30, 30);
    KXProgressBar* bar = showBar(1);
    // Position and z-order apply to the gear that holds the icon, not to the icon itself, which is
    // centred in the 50 x 50 gear at (25, 25).
    Sprite* icon = bar->addSprite("coin_icon.png", 10, 20, 80);
    Node* gear = icon->getParent();
    ASSERT_NE(gear, nullptr);
    EXPECT_EQ(gear->getParent(), bar);
    EXPECT_EQ(gear->getZOrder(), 80);
    EXPECT_EQ(gear->getPosition(), Point(10, 20));
    EXPECT_EQ(icon->getPosition(), Point(25, 25));
}

TEST_F(KXProgressBarTest, IconOfAMissingImageIsNotAttached) {
    Image::registerVirtualImage("gear_black.png", 50, 50);
    KXProgressBar* bar = showBar(1);
    Sprite* icon = bar->addSprite("nowhere.png", 10, 20, 80);
    // The caller still gets a sprite for a missing image, but it has no parent, so it is not drawn
    // with the bar.
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getParent(), nullptr);
}

TEST_F(KXProgressBarTest, HidingTheBarKeepsLabelsAndIgnoresOpacity) {
    KXProgressBar* bar = showBar(1);
    bar->setNumber("1", 0.2f, 1.0f, false);
    bar->hideBar();
    EXPECT_FALSE(bar->getBackground()->isVisible());
    EXPECT_FALSE(bar->getBar()->isVisible());
    // Hiding covers the background and the fill; the value label keeps its own visibility.
    EXPECT_TRUE(bar->getValueLabel()->isVisible());
    bar->showBar();
    EXPECT_TRUE(bar->getBackground()->isVisible());
    EXPECT_TRUE(bar->getBar()->isVisible());

    bar->setOpacity(0);
    // Setting the opacity leaves it at 255, so fading the bar this way has no effect.
    EXPECT_EQ(bar->getOpacity(), 255);
    bar->setFrontColor(Color3B::RED);
    EXPECT_EQ(bar->getBar()->getSprite()->getColor(), Color3B::RED);
    bar->setLabelColor(Color3B::GREEN);
    EXPECT_EQ(bar->getValueLabel()->getColor(), Color3B::GREEN);
}

}  // namespace
