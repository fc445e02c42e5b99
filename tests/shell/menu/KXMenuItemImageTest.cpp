/*
 * Checks the press pulse and the disabled look of an image menu item. A press runs a short scale
 * action around the scale the item had on entering the scene, so the fixture sets that scale and
 * steps the director before any test begins. The tests then move the clock by hand and read the
 * scale back.
 */
#include <gtest/gtest.h>

#include "MenuTest.h"
#include "engine/node/Sprite.h"
#include "shell/KXMenuItemImage.h"

using namespace engine;

namespace {

class KXMenuItemImageTest : public MenuTest {
protected:
    KXMenuItemImageTest() {
        Image::registerVirtualImage("button.png", 80, 40);
        Image::registerVirtualImage("button_off.png", 80, 40);
        m_item = KXMenuItemImage::create();
        m_item->setNormalImage(Sprite::create("button.png"));
        // A base other than 1 tells a return to the entry scale apart from a reset to 1.
        m_item->setScale(2.0f);
        m_scene->addChild(m_item);
        director()->step();
    }

    KXMenuItemImage* m_item = nullptr;
};

TEST_F(KXMenuItemImageTest, PulsesOncePerPressAroundTheScaleItEnteredWith) {
    m_item->selected();
    director()->advanceSeconds(0.1);
    // Halfway through the pulse the scale is 2.0 * 1.1 = 2.2; by 0.2 seconds it is back at 2.0.
    EXPECT_NEAR(m_item->getScaleX(), 2.2f, 1e-3f);
    EXPECT_NEAR(m_item->getScaleY(), 2.2f, 1e-3f);
    director()->advanceSeconds(0.1);
    EXPECT_FLOAT_EQ(m_item->getScaleX(), 2.0f);

    m_item->unselected();
    director()->advanceSeconds(0.1);
    EXPECT_FLOAT_EQ(m_item->getScaleX(), 2.0f);
}

TEST_F(KXMenuItemImageTest, TwoQuickPressesEndAtTheBaseScale) {
    m_item->selected();
    m_item->unselected();
    director()->advanceSeconds(0.05);
    m_item->selected();
    // The second press starts its own pulse while the first still runs, so neither may take a
    // half-grown scale as its base.
    EXPECT_EQ(m_item->numberOfRunningActions(), 2u);
    director()->advanceSeconds(0.5);
    EXPECT_FLOAT_EQ(m_item->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(m_item->getScaleY(), 2.0f);
}

TEST_F(KXMenuItemImageTest, LeavingTheSceneDuringAPulseRestoresTheBaseScaleAtOnce) {
    // Removal drops the parent's reference, so the test holds its own to be able to look at the
    // item afterwards.
    m_item->retain();
    m_item->selected();
    director()->advanceSeconds(0.05);
    m_item->removeFromParent();
    EXPECT_FLOAT_EQ(m_item->getScaleX(), 2.0f);
    EXPECT_EQ(m_item->numberOfRunningActions(), 0u);
    m_item->release();
}

TEST_F(KXMenuItemImageTest, DisabledShowsTheNormalImageGreyedEvenWithADisabledImage) {
    Sprite* disabled = Sprite::create("button_off.png");
    m_item->setDisabledImage(disabled);
    m_item->setEnabled(false);
    EXPECT_TRUE(m_item->getNormalImage()->isVisible());
    EXPECT_FALSE(disabled->isVisible());
    EXPECT_EQ(m_item->getColor(), (Color3B{166, 166, 166}));

    m_item->setEnabled(true);
    EXPECT_TRUE(m_item->getNormalImage()->isVisible());
    EXPECT_EQ(m_item->getColor(), Color3B::WHITE);
}

}  // namespace
