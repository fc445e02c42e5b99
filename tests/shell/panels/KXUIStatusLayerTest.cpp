/*
 * Checks where the status header puts its bars and frame for different screen types and window
 * shapes, and how the bars follow the shared KXUserStatus. A test adds a fresh header to the
 * running scene, sets a screen type or changes the status object, then reads positions and values
 * straight back without stepping a frame. The base fixture purges the shared status on teardown,
 * so amounts set in one test do not reach the next.
 */
#include "PanelTest.h"
#include "core/KXResourceData.h"
#include "engine/core/GLView.h"
#include "engine/node/Sprite.h"
#include "shell/KXProgressBar.h"
#include "shell/KXUIStatusLayer.h"

namespace {

class StatusHeader : public PanelTest {
protected:
    KXUIStatusLayer* addHeader() {
        KXUIStatusLayer* header = KXUIStatusLayer::create();
        m_scene->addChild(header);
        return header;
    }

    static void expectAt(const engine::Node* node, float x, float y) {
        EXPECT_FLOAT_EQ(node->getPosition().x, x);
        EXPECT_FLOAT_EQ(node->getPosition().y, y);
    }
};

TEST_F(StatusHeader, BarsStandInTheTopRightOfASixteenByNineWindow) {
    KXUIStatusLayer* header = addHeader();
    EXPECT_EQ(header->getTouchPriority(), -100);
    EXPECT_TRUE(header->getContainer()->isVisible());
    header->setUIType(KXUIStatusLayer::kUITypeHome, true);

    expectAt(header->getCoinBar(), 785, 692);
    expectAt(header->getEtherBar(), 1030, 692);
    expectAt(header->getGemBar(), 1230, 692);
    expectAt(header->getElixirBar(), 540, 692);
    EXPECT_TRUE(header->getElixirBar()->isVisible());
    EXPECT_TRUE(header->getStatusFrame()->isVisible());
    expectAt(header->getStatusFrame(), 0, 720);
    EXPECT_EQ(header->getStatusFrame()->getAnchorPoint(), engine::Point(0, 1));
}

TEST_F(StatusHeader, WorldMapHidesTheFrameAndMovesTheBarsLeft) {
    KXUIStatusLayer* header = addHeader();
    // The world map moves the three visible bars left by the same 195 units from their home
    // places: coin 785 to 590, ether 1030 to 835, gem 1230 to 1035.
    header->setUIType(KXUIStatusLayer::kUITypeWorldMap, false);

    EXPECT_FALSE(header->getStatusFrame()->isVisible());
    EXPECT_FALSE(header->getElixirBar()->isVisible());
    expectAt(header->getCoinBar(), 590, 692);
    expectAt(header->getEtherBar(), 835, 692);
    expectAt(header->getGemBar(), 1035, 692);
}

TEST_F(StatusHeader, WideWindowPushesTheHeaderIntoTheMargins) {
    director()->getOpenGLView()->setFrameSize(2400, 1080);  // scale 1.5, 240 pixels of margin each side
    KXUIStatusLayer* header = addHeader();
    header->setUIType(KXUIStatusLayer::kUITypeBattle, false);

    // The 240 pixel margin is 240 / 1.5 = 160 design units. The frame moves left by that much, and
    // the bars move right: coin 785 + 160 = 945, gem 1230 + 160 = 1390.
    expectAt(header->getStatusFrame(), -160, 720);
    expectAt(header->getCoinBar(), 945, 692);
    expectAt(header->getGemBar(), 1390, 692);

    engine::Node* node = engine::Node::create();
    // A node placed through the header is shrunk by the window scale as well as moved out by the
    // margin.
    header->setUIPosition(node, engine::Point(1200, 100));
    EXPECT_NEAR(node->getScale(), 1.0f / 1.5f, 1e-6);
    expectAt(node, 1200 + 160, 100);
}

TEST_F(StatusHeader, ResourceChangesReachTheBarsOnlyWhileInTheScene) {
    KXUIStatusLayer* header = addHeader();
    KXUserStatus* status = KXUserStatus::sharedStatus();
    status->setCoinLimit(5000);
    status->setCoin(1200);
    EXPECT_EQ(header->getCoinBar()->getMaxValue(), 5000);
    EXPECT_EQ(header->getCoinBar()->getCurrentValue(), 1200);

    // The extra reference keeps the header alive after its parent lets go, so its bar can still be
    // read. It must be balanced by the release at the end.
    header->retain();
    header->removeFromParentAndCleanup(false);
    status->setCoin(300);
    EXPECT_EQ(header->getCoinBar()->getCurrentValue(), 1200);
    header->release();
}

TEST_F(StatusHeader, GemBarIsFullAboveAMillionGems) {
    KXUIStatusLayer* header = addHeader();
    KXUserStatus::sharedStatus()->setGem(1500000);
    // The gem bar's maximum stays at 1000000 when the player owns 1500000, and the ratio stops at
    // 1 instead of reaching 1.5.
    EXPECT_EQ(header->getGemBar()->getMaxValue(), 1000000);
    EXPECT_FLOAT_EQ(header->getGemBar()->getRatio(), 1.0f);
}

TEST_F(StatusHeader, EtherAndElixirBarsFollowTheirOwnLimits) {
    KXUIStatusLayer* header = addHeader();
    KXUserStatus* status = KXUserStatus::sharedStatus();
    // The ether bar takes its maximum from the pan limit, while elixir is addressed by its
    // resource kind.
    status->setPanLimit(800);
    status->setResourceLimit(400, KXResourceData::kElixir);
    status->setResource(100, KXResourceData::kElixir);
    EXPECT_EQ(header->getEtherBar()->getMaxValue(), 800);
    EXPECT_EQ(header->getElixirBar()->getMaxValue(), 400);
    EXPECT_EQ(header->getElixirBar()->getCurrentValue(), 100);
}

}  // namespace
