/*
 * Pins down what a panel builds for itself: its default menu, title, corner buttons, labelled
 * buttons, loading signs and building thumbnails. Most tests create a panel, call one builder and
 * compare tags, positions, colours and scales with exact numbers, so a layout change shows up here
 * first. Images are registered as virtual ones of known size before a builder needs them, and the
 * thumbnail tests add a small building table and sprite frames.
 */
#include <string>
#include <vector>

#include "PanelTest.h"
#include "engine/node/Sprite.h"
#include "engine/resource/SpriteFrame.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/resource/TextureCache.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXConnectingLayer.h"
#include "shell/KXMenu.h"
#include "shell/KXUILayerManager.h"

namespace {

// Records each call in order. The pointers are not retained and serve for comparison only.
class FinishListener : public engine::Ref {
public:
    void finished(engine::Node* panel) { panels.push_back(panel); }
    std::vector<engine::Node*> panels;
};

class Panel : public PanelTest {};

TEST_F(Panel, DefaultMenuTakesTouchesOneStepAheadOfThePanel) {
    KXUILayer* panel = KXUILayer::create(-120);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getTouchPriority(), -120);
    KXMenu* menu = panel->getDefaultMenu();
    ASSERT_NE(menu, nullptr);
    // One below the panel's own -120; lower values are served first, so the buttons get a touch
    // before the panel can swallow it.
    EXPECT_EQ(menu->getMenuPriority(), -121);
    EXPECT_EQ(menu->getParent(), panel);
    EXPECT_EQ(menu->getZOrder(), 6);
    EXPECT_EQ(menu->getPosition(), engine::Point(0, 0));
    EXPECT_EQ(menu->getAnchorPoint(), engine::Point(0, 0));

    panel->disableLayer();
    EXPECT_FALSE(menu->isEnabled());
    panel->enableLayer();
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_TRUE(panel->isEnableRemoveByBack());
}

TEST_F(Panel, FinishCallbackFiresOnceWhenThePanelLeavesTheScene) {
    FinishListener listener;
    KXUILayer* panel = addMainLayer();
    // The panel is removed and then added again, so it has to outlive the release by its parent.
    panel->retain();
    panel->setFinishCallback(&listener, callfuncN_selector(FinishListener::finished));

    // The callback fires on leaving the scene even when no cleanup is asked for.
    panel->removeFromParentAndCleanup(false);
    ASSERT_EQ(listener.panels.size(), 1u);
    EXPECT_EQ(listener.panels[0], panel);

    // The callback was used up by the first removal, so leaving a second time must not add another
    // entry.
    m_scene->addChild(panel);
    panel->removeFromParentAndCleanup(true);
    EXPECT_EQ(listener.panels.size(), 1u);
    panel->release();
}

TEST_F(Panel, FinishCallbackFiresWhenTheStackPopsThePanel) {
    // Declared before the manager and thus destroyed after it, so the callback's target is still
    // there if the manager lets a panel go late.
    FinishListener listener;
    KXUILayerManager manager;
    manager.setTarget(addMainLayer());
    KXUILayer* panel = KXUILayer::create(-110);
    panel->setFinishCallback(&listener, callfuncN_selector(FinishListener::finished));
    manager.pushUILayer(panel, false);
    EXPECT_TRUE(listener.panels.empty());

    manager.popUILayer(false);
    EXPECT_EQ(listener.panels.size(), 1u);
}

TEST_F(Panel, TitleDefaultsToTheTopCentreAndAReplacementKeepsItsPlace) {
    KXUILayer* panel = KXUILayer::create(-110);
    // A position of (0, 0) stands for the default place, which comes out as (640, 660).
    panel->setTitleLabel("First", engine::Point(0, 0), 40);
    engine::LabelTTF* first = panel->getTitleLabel();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(panel->getChildByTag(KXUILayer::kTitleLabelTag), first);
    EXPECT_EQ(first->getZOrder(), 4);
    EXPECT_EQ(first->getPosition(), engine::Point(640, 660));
    EXPECT_EQ(first->getColor(), (engine::Color3B{0, 0, 0}));

    // The position given here is ignored: the new label takes over the place of the one it
    // replaces, (640, 660) and not (100, 100).
    panel->setTitleLabel("Second", engine::Point(100, 100), 40);
    engine::LabelTTF* second = panel->getTitleLabel();
    EXPECT_EQ(second->getString(), "Second");
    EXPECT_EQ(second->getPosition(), engine::Point(640, 660));
    EXPECT_EQ(panel->getChildrenCount(), 2u);  // the menu and one title
}

TEST_F(Panel, CloseAndBackButtonsStandInTheTopCornersAndCallThePanel) {
    engine::Image::registerVirtualImage("button_close.png", 80, 80);
    engine::Image::registerVirtualImage("button_return.png", 80, 80);
    KXUILayerManager manager;
    manager.setTarget(addMainLayer());
    KXUILayer* panel = KXUILayer::create(-110);
    manager.pushUILayer(panel, false);

    // The return button leaves the panel on the stack, whereas the quit button further down pops
    // it. Their x positions, 120 and 1160, mirror each other about the centre at 640.
    engine::MenuItemSprite* back = panel->createReturnMenu();
    EXPECT_EQ(panel->getMenuItemByTag(64195185), back);
    EXPECT_EQ(back->getAnchorPoint(), engine::Point(0, 0.95f));
    EXPECT_EQ(back->getPosition(), engine::Point(120, 706));
    back->activate();
    EXPECT_EQ(manager.getTopUILayer(), panel);

    engine::MenuItemSprite* close = panel->createQuitMenu();
    EXPECT_EQ(panel->getMenuItemByTag(64195184), close);
    EXPECT_EQ(close->getAnchorPoint(), engine::Point(1, 0.95f));
    EXPECT_EQ(close->getPosition(), engine::Point(1160, 706));
    close->activate();
    EXPECT_EQ(manager.getTopUILayer(), nullptr);
}

TEST_F(Panel, ImageButtonGrowsAboutItsCentreAndCarriesItsLabelOnBothImages) {
    engine::Image::registerVirtualImage("button_ok.png", 200, 100);
    KXUILayer* panel = KXUILayer::create(-110);
    engine::MenuItemSprite* item =
        panel->createMenuItem("button_ok.png", nullptr, nullptr, 7, "OK", engine::Color3B{255, 255, 255});
    EXPECT_EQ(panel->getMenuItemByTag(7), item);
    EXPECT_EQ(item->getZOrder(), 6);
    engine::Node* selected = item->getSelectedImage();
    // The selected image is 1.07 times as large. For 200 by 100 that adds 14 by 7, so moving it by
    // half, -7 and -3.5, keeps the centre in place.
    EXPECT_FLOAT_EQ(selected->getScale(), 1.07f);
    EXPECT_NEAR(selected->getPosition().x, -7.0f, 1e-4);
    EXPECT_NEAR(selected->getPosition().y, -3.5f, 1e-4);
    EXPECT_EQ(selected->getColor(), (engine::Color3B{220, 220, 220}));

    // Both images carry a label under tag 257; the one on the normal image sits at the middle of
    // 200 by 100, which is (100, 50).
    engine::Node* label = item->getNormalImage()->getChildByTag(257);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(selected->getChildByTag(257), nullptr);
    EXPECT_EQ(label->getPosition(), engine::Point(100, 50));
    EXPECT_EQ(label->getColor(), (engine::Color3B{255, 255, 255}));

    KXUILayer::setDefaultMenuLabelColor(item, engine::Color3B{1, 2, 3});
    KXUILayer::setDefaultMenuLabelScale(item, 0.5f);
    // A null item has to be accepted without effect.
    KXUILayer::setDefaultMenuLabelScale(nullptr, 0.5f);
    for (engine::Node* image : {item->getNormalImage(), selected}) {
        EXPECT_EQ(image->getChildByTag(257)->getColor(), (engine::Color3B{1, 2, 3}));
        EXPECT_FLOAT_EQ(image->getChildByTag(257)->getScale(), 0.5f);
    }
}

TEST_F(Panel, WindowButtonPlacesItsLabelWithTheOffsetsInTheButtonFont) {
    engine::Image::registerVirtualImage("defaultWindow.png", 60, 60);
    KXUILayer* panel = KXUILayer::create(-110);
    // Font size and offset are set on the panel before the item is created, as they are applied
    // while the button is built.
    panel->setButtonLabelFontSize(30);
    panel->setButtonLabelOffset(engine::Point(4, -2));
    engine::MenuItemSprite* item = panel->createMenuItem(nullptr, nullptr, 9, "Go");

    engine::Node* normal = item->getNormalImage();
    EXPECT_EQ(normal->getContentSize(), engine::Size(88, 88));
    EXPECT_EQ(normal->getColor(), (engine::Color3B{255, 127, 0}));
    EXPECT_EQ(item->getSelectedImage()->getColor(), (engine::Color3B{166, 166, 166}));
    auto* label = dynamic_cast<engine::LabelTTF*>(normal->getChildByTag(255));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getFontSize(), 30);
    // The middle of the 88 by 88 button is (44, 44); the offset (4, -2) moves the label to (48,
    // 42).
    EXPECT_EQ(label->getPosition(), engine::Point(48, 42));
    // In this kind of button the normal image's label has tag 255 and the selected image's copy
    // has 257, so a lookup must use the right one for each image.
    engine::Node* copy = item->getSelectedImage()->getChildByTag(257);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getPosition(), label->getPosition());
}

TEST_F(Panel, LoadingIndicatorReplacesTheFailureLabelAndNeitherIsAddedTwice) {
    KXUILayer* panel = addMainLayer();
    panel->showFaildLoadingLabel(true);
    panel->showFaildLoadingLabel(true);
    engine::Node* failed = panel->getChildByTag(926);
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->getPosition(), engine::Point(640, 360));
    EXPECT_EQ(failed->getZOrder(), 9);
    // The menu and a single label; the second call added nothing.
    EXPECT_EQ(panel->getChildrenCount(), 2u);

    // Showing the indicator takes the failure label away, so the child count stays at 2.
    panel->showNonBlockLoadingLayer(true);
    panel->showNonBlockLoadingLayer(true);
    auto* indicator = dynamic_cast<KXConnectingLayer*>(panel->getChildByTag(927));
    ASSERT_NE(indicator, nullptr);
    EXPECT_FALSE(indicator->isBlocking());
    EXPECT_EQ(panel->getChildByTag(926), nullptr);
    EXPECT_EQ(panel->getChildrenCount(), 2u);

    panel->showNonBlockLoadingLayer(false);
    EXPECT_EQ(panel->getChildByTag(927), nullptr);
}

class Thumbnail : public PanelTest {
protected:
    Thumbnail() {
        // Types 3, 29 and 40 get a frame in the tests that show them, while 41 has a record but no
        // image in any test.
        write("buildings.json", R"({"buildings":[
            {"TypeId":3,"Grade":1,"Type":"PanGenerator","ImageGrade":1},
            {"TypeId":29,"Grade":1,"Type":"Wall","ImageGrade":1},
            {"TypeId":40,"Grade":1,"Type":"Statue","ImageGrade":1},
            {"TypeId":41,"Grade":1,"Type":"Obelisk","ImageGrade":1}]})");
    }

    // A frame of its own virtual image, as a loaded sheet leaves it in the cache.
    static void addFrame(const std::string& name, int width, int height) {
        // The image has to be registered before the texture cache is asked for it. The sheet's
        // name differs from the frame's, so a lookup succeeds through the frame cache and not by
        // loading a file of that name.
        engine::Image::registerVirtualImage("sheet_of_" + name, width, height);
        engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage("sheet_of_" + name);
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(
            engine::SpriteFrame::create(texture, engine::Rect(0, 0, width, height)), name);
    }
};

TEST_F(Thumbnail, SharedBuildingsUseTheirThumbnailFrame) {
    addFrame("PanGenerator_thumbnail.png", 90, 70);
    engine::Sprite* thumbnail = KXUILayer::getBuildingsThumbnail(3);
    EXPECT_EQ(thumbnail->getContentSize(), engine::Size(90, 70));
    EXPECT_EQ(thumbnail->getAnchorPoint(), engine::Point(0.5f, 0.5f));
}

TEST_F(Thumbnail, WallShowsItsCityImageAtHalfSize) {
    addFrame("Wall_1_city_1_1.png", 40, 40);
    engine::Sprite* thumbnail = KXUILayer::getBuildingsThumbnail(29);
    EXPECT_EQ(thumbnail->getContentSize(), engine::Size(40, 40));
    // The content size stays 40 by 40 and the halving is done by scale, so the wall is drawn at 20
    // by 20.
    EXPECT_FLOAT_EQ(thumbnail->getScale(), 0.5f);
}

TEST_F(Thumbnail, LaterBuildingsShowTheirCityImageWhenItExists) {
    addFrame("Statue_1_city_1_1.png", 120, 100);
    EXPECT_EQ(KXUILayer::getBuildingsThumbnail(40)->getContentSize(), engine::Size(120, 100));
}

TEST_F(Thumbnail, MissingImagesOrRecordsGiveAnEmptySprite) {
    // Types 3 and 41 have records but no frame in this test, and 9999 has no record. This relies
    // on the frame cache holding nothing from the earlier thumbnail tests.
    for (int type : {3, 41, 9999}) {
        engine::Sprite* thumbnail = KXUILayer::getBuildingsThumbnail(type);
        ASSERT_NE(thumbnail, nullptr) << type;
        EXPECT_EQ(thumbnail->getTexture(), nullptr) << type;
    }
}

TEST_F(Panel, CharacterButtonIsTaggedByUnitType) {
    engine::MenuItemSprite* item = KXUILayer::createCharacterMenuItem(3, nullptr, nullptr);
    // Unit type 3 yields tag 13, so the item must be looked up by the shifted tag and not by the
    // type itself.
    EXPECT_EQ(item->getTag(), 13);
    // Character buttons grow less when selected than the image buttons above: 1.03 against 1.07.
    EXPECT_FLOAT_EQ(item->getSelectedImage()->getScale(), 1.03f);
    EXPECT_EQ(item->getDisabledImage()->getColor(), (engine::Color3B{166, 166, 166}));
}

}  // namespace
