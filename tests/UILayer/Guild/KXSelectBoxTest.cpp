/*
 * Drives a select box through its two arrows, stepUp and stepDown, and reads back what it then
 * holds and shows. The box keeps a position: a number box turns it into minimum + position x step,
 * capped at the maximum, while string and image boxes use it as an index into what was added. A
 * number box needs setRange before it can step. After a step the delegate may refuse the new
 * value, which puts the old one back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UILayer/Guild/KXSelectBox.h"
#include "engine/file/FileUtils.h"
#include "engine/node/Sprite.h"
#include "engine/ui/Label.h"
#include "shell/KXMenu.h"
#include "support/EngineTest.h"

using engine::Size;

namespace {

class KXSelectBoxTest : public testsupport::EngineTest {
protected:
    // The arrow and picture files are found through the resource folder, so it is set before a box
    // is built.
    KXSelectBoxTest() { engine::FileUtils::getInstance()->setSearchPaths({EMBERFALL_RESOURCES_DIR}); }

    // setRange takes the maximum before the minimum, and this helper keeps that order.
    static KXSelectBox* numberBox(int max, int min, int step, int start) {
        KXSelectBox* box = KXSelectBox::create(KXSelectBox::kValueNumber, Size(500, 75));
        box->setRange(max, min, step, start);
        return box;
    }
};

// A delegate that notes each value it is asked about and refuses one of them by returning false.
// With the default of -1 it refuses none of the values used here, which are zero or more.
class Veto : public KXSelectBoxDelegate {
public:
    bool selectBoxIntValueChanged(KXSelectBox*, int value) override {
        asked.push_back(value);
        return value != refused;
    }
    int refused = -1;
    std::vector<int> asked;
};

TEST_F(KXSelectBoxTest, NumberBoxStepsThroughItsRangeWrappingAtBothEnds) {
    // 0 to 10 by 3: positions 0, 3, 6, 9 and the maximum itself.
    KXSelectBox* box = numberBox(10, 0, 3, 4);
    ASSERT_NE(box, nullptr);
    // The start value 4 lies between two positions and is rounded down: 4 / 3 = 1, which shows 3.
    EXPECT_EQ(box->getIndex(), 1);
    EXPECT_EQ(box->getLabel()->getString(), "3");
    // From 3 the steps go to 6 and 9, then to position 4, where 12 is capped to 10, and the next
    // one wraps to 0. The maximum is thus reachable although it is no multiple of the step.
    const std::vector<int> up = {6, 9, 10, 0, 3};
    for (int expected : up) {
        box->stepUp();
        EXPECT_EQ(box->getIntValue(), expected);
        EXPECT_EQ(box->getLabel()->getString(), std::to_string(expected));
    }
    box->stepDown();
    EXPECT_EQ(box->getIntValue(), 0);
    box->stepDown();
    EXPECT_EQ(box->getIntValue(), 10) << "below the first position wraps to the top";
    // The text getter belongs to the other kinds of box and gives null for a number box.
    EXPECT_EQ(box->getCString(), nullptr);
}

TEST_F(KXSelectBoxTest, StartOutsideTheRangeKeepsThePositionAndAStepOfZeroStaysAtTheMinimum) {
    KXSelectBox* box = numberBox(10, 0, 1, 7);
    // The first range put the box at position 7. The new start value 30 is above 20, so the
    // position is left alone and 5 + 7 x 5 = 40 is capped to 20.
    box->setRange(20, 5, 5, 30);
    EXPECT_EQ(box->getIndex(), 7);
    EXPECT_EQ(box->getIntValue(), 20) << "min + 7 x 5 capped at the maximum";
    // With a step of 0 there is nothing to divide the start value by, so the box must stay at its
    // minimum of 2 and both arrows must do nothing.
    KXSelectBox* still = numberBox(10, 2, 0, 5);
    still->stepUp();
    still->stepDown();
    EXPECT_EQ(still->getIntValue(), 2);
}

TEST_F(KXSelectBoxTest, DelegateRefusalRestoresThePreviousValue) {
    KXSelectBox* box = numberBox(4, 0, 1, 2);
    Veto veto;
    veto.refused = 3;
    box->setDelegate(&veto);
    box->stepUp();
    // Both the value and the label have to go back, or the player would see a number the box does
    // not hold.
    EXPECT_EQ(box->getIntValue(), 2);
    EXPECT_EQ(box->getLabel()->getString(), "2");
    // The next step starts from the restored 2, not from the refused 3, so the delegate is asked
    // about 1.
    box->stepDown();
    EXPECT_EQ(box->getIntValue(), 1);
    EXPECT_EQ(veto.asked, (std::vector<int>{3, 1}));
}

TEST_F(KXSelectBoxTest, StringBoxShowsItsFirstChoiceAtOnceAndWrapsOverItsList) {
    KXSelectBox* box = KXSelectBox::create(KXSelectBox::kValueString, Size(500, 75));
    // Stepping before anything was added must not wrap over a length of zero.
    box->stepUp();
    box->stepDown();
    EXPECT_EQ(box->getCString(), nullptr) << "an empty list has nothing to choose";
    // The position is put at the head of the list, so the first string added is the one shown.
    box->setCurrentPos(0);
    for (const char* text : {"alpha", "beta", "gamma"}) box->addString(text);
    EXPECT_EQ(box->getLabel()->getString(), "alpha");
    // From position 0 a step down wraps to the last of the three.
    box->stepDown();
    EXPECT_STREQ(box->getCString(), "gamma");
    box->stepUp();
    EXPECT_STREQ(box->getCString(), "alpha");
    box->setCurrentPos(9);
    EXPECT_STREQ(box->getCString(), "gamma") << "clamped to the last choice";
    // A negative position leaves the last choice standing instead of going to the first.
    box->setCurrentPos(-1);
    EXPECT_STREQ(box->getCString(), "gamma");
}

TEST_F(KXSelectBoxTest, ButtonsSitAtBothEndsAndFollowTheTouchSwitches) {
    KXSelectBox* box = KXSelectBox::create(KXSelectBox::kValueImage, Size(500, 75));
    ASSERT_EQ(box->getMenu()->getChildren().size(), 2u);
    const auto& buttons = box->getMenu()->getChildren();
    // The arrows sit 30 in from each end of the 500 wide box, so the right one is at 470. It is
    // turned by 180 degrees to point the other way.
    EXPECT_FLOAT_EQ(buttons[0]->getPosition().x, 30.0f);
    EXPECT_FLOAT_EQ(buttons[1]->getPosition().x, 470.0f);
    EXPECT_FLOAT_EQ(buttons[1]->getRotation(), 180.0f);
    // An image box has no label, and its image node exists even before a picture is added.
    EXPECT_EQ(box->getLabel(), nullptr);
    ASSERT_NE(box->getImage(), nullptr);
    box->setTouchEnable(false);
    EXPECT_FALSE(box->getMenu()->isEnabled());
    box->setTouchPrioriy(-42);
    EXPECT_EQ(box->getMenu()->getMenuPriority(), -42);
}

TEST_F(KXSelectBoxTest, ACupsBoxStartsInItsRangeOrAtZeroAndWrapsBetweenTheEnds) {
    // 4000 is above 3000, so a box with no earlier position stays at 0. One step down then wraps
    // to 3000, and one up comes back.
    KXSelectBox* fresh = numberBox(3000, 0, 100, 4000);
    EXPECT_EQ(fresh->getLabel()->getString(), "0") << "a fresh guild's 4000 lies outside the range";
    fresh->stepDown();
    EXPECT_EQ(fresh->getLabel()->getString(), "3000");
    fresh->stepUp();
    EXPECT_EQ(fresh->getLabel()->getString(), "0");
    EXPECT_EQ(numberBox(3000, 0, 100, 1500)->getLabel()->getString(), "1500");
}

TEST_F(KXSelectBoxTest, AnImageBoxOutsideItsListDrawsNothingNew) {
    KXSelectBox* box = KXSelectBox::create(KXSelectBox::kValueImage, Size(500, 75));
    box->addImage("to_left.png");
    const engine::Texture2D* shown = box->getImage()->getTexture();
    ASSERT_NE(shown, nullptr) << "the first picture shows at once";
    // One picture means position 0 is the sole valid one. Unlike the string box, which clamps 9 to
    // its last choice, this box accepts the position, reports null and keeps the old picture on
    // screen.
    box->setCurrentPos(4);
    EXPECT_EQ(box->getCString(), nullptr);
    EXPECT_EQ(box->getImage()->getTexture(), shown);
}

}  // namespace
