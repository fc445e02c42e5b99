/*
 * Tests the home screen's row of buttons: where they sit, how a badge or an arrow is attached to
 * one and how the row opens and closes. Without a home layer, the first close hides the row at
 * once and later ones fly out; with one, that layer's animation switch decides instead. Buttons
 * are addressed by tag, and a fly-out is recognised by the number of the view's children, because
 * copies of the buttons fly beside the hidden menu.
 */
#include <gtest/gtest.h>

#include "../core/CoreTestSupport.h"
#include "EconomyFixture.h"
#include "camp/KXMainMenuView.h"
#include "engine/file/FileUtils.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXIndicator.h"
#include "shell/KXMenu.h"
#include "support/EngineTest.h"

namespace {

class MainMenuViewTest : public testsupport::EngineTest {
protected:
    MainMenuViewTest() {
        // The test environment's folder is listed ahead of the packaged resources. m_env is a
        // member, so it is ready before this body runs.
        engine::FileUtils::getInstance()->setSearchPaths({m_env.dir().path(), EMBERFALL_RESOURCES_DIR});
        engine::Scene* scene = engine::Scene::create();
        runScene(scene);
        view = KXMainMenuView::createWithMain(nullptr);
        scene->addChild(view);
    }
    engine::Node* item(int tag) const { return view->getMenu()->getChildByTag(tag); }

    coretest::CoreEnvironment m_env;
    KXMainMenuView* view = nullptr;
};

TEST_F(MainMenuViewTest, RowIsRightAlignedWithItsTwoButtons) {
    ASSERT_EQ(view->getItemCount(), 2);
    EXPECT_FLOAT_EQ(item(7788)->getPosition().x, 1017.5f);
    EXPECT_FLOAT_EQ(item(77779)->getPosition().x, 1192.5f);
    EXPECT_FLOAT_EQ(item(77779)->getPosition().y, 85.0f);
    // An unknown tag gives an empty item of width 0 and not null, so callers can use the result.
    EXPECT_EQ(KXMainMenuView::createMainMenuItem(1, nullptr)->getContentSize().width, 0.0f);
}

TEST_F(MainMenuViewTest, BadgeAndArrowAttachOnceToTheirButton) {
    view->setItemToMenu(7788, engine::Sprite::create());
    engine::Sprite* second = engine::Sprite::create();
    // A button holds one badge at most: the first stays and this one is left without a parent.
    view->setItemToMenu(7788, second);
    EXPECT_EQ(second->getParent(), nullptr);
    EXPECT_NE(item(7788)->getChildByTag(KXMainMenuView::kBadgeTag), nullptr);
    view->removeItemFromMenu(7788);
    EXPECT_EQ(item(7788)->getChildByTag(KXMainMenuView::kBadgeTag), nullptr);

    view->setIndicator(77779);
    ASSERT_NE(view->getIndicator(), nullptr);
    EXPECT_EQ(view->getIndicator()->getParent(), item(77779));
    // No button has this tag, and the arrow must then go away and not stay on the button it
    // pointed at before.
    view->setIndicator(12345);
    EXPECT_EQ(view->getIndicator(), nullptr);
}

TEST_F(MainMenuViewTest, FirstCloseIsInstantAndLaterOnesFlyOut) {
    view->closeMenu();
    EXPECT_FALSE(view->getMenu()->isVisible());
    EXPECT_EQ(view->getChildrenCount(), 1u);  // only the menu: no fly-out copies
    view->openMenu();
    EXPECT_TRUE(view->getMenu()->isVisible());
    view->closeMenu();
    EXPECT_EQ(view->getChildrenCount(), 3u);  // the menu and a copy per button
    // Two seconds let the flight end. The copies have to remove themselves by then, or they would
    // pile up with each close.
    director()->advanceSeconds(2.0);
    EXPECT_EQ(view->getChildrenCount(), 1u);
}

class HomeMainMenuTest : public economytest::EconomyTest {};

TEST_F(HomeMainMenuTest, TheHomeLayersSwitchDecidesWhetherTheRowFliesOut) {
    KXMainMenuView* row = KXMainMenuView::createWithMain(home);
    home->addChild(row);
    home->setMainMenuAnimation(true);
    row->closeMenu();
    EXPECT_EQ(row->getChildrenCount(), 3u) << "even the first close flies out";
    director()->advanceSeconds(2.0);
    row->openMenu();
    // Changed between two closes of the same row, so the switch has to be read at each close. A
    // second close would otherwise fly out.
    home->setMainMenuAnimation(false);
    row->closeMenu();
    EXPECT_EQ(row->getChildrenCount(), 1u);
    EXPECT_FALSE(row->getMenu()->isVisible());
}

}  // namespace
