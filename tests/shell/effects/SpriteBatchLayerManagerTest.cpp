/*
 * Checks where nodes and sprites end up when they are handed to the batch layer manager. Plain
 * effect nodes go straight on the effect layer, while texture sprites go into one batch node per
 * sheet, itself a child of that layer. The effect layer must be set first: without it nodes stay
 * unattached and sprites are parked on a holder. Clearing a map drops the batches, which are built
 * again on demand.
 */
#include <gtest/gtest.h>

#include "EffectFixture.h"
#include "engine/node/Sprite.h"
#include "engine/node/SpriteBatchNode.h"
#include "engine/resource/TextureCache.h"

namespace {

using effecttest::EffectTest;
using engine::Point;
using Tovin::SpriteBatchLayerManager;

class BatchLayerTest : public EffectTest {
public:
    BatchLayerTest() { writeSheet("fx_sheet.plist", "fx_sheet.png", {"spark.png", "smoke.png"}); }
    static SpriteBatchLayerManager* layers() { return SpriteBatchLayerManager::Instance(); }
};

TEST_F(BatchLayerTest, EffectNodesGoOnTheEffectLayerKeepingTheirZOrderAndNowhereWithoutOne) {
    engine::Node* stray = engine::Node::create();
    // With no effect layer the node is left without a parent, so it lives only as long as its
    // creator or the autorelease pool keeps it.
    layers()->addEffectNode(stray, Point(5, 5), false, Point());
    EXPECT_EQ(stray->getParent(), nullptr);

    useMapAsEffectLayer();
    engine::Node* node = engine::Node::create();
    node->setZOrder(33);
    // The flag makes the node move from the first point to the second, and it arrives within two
    // steps.
    layers()->addEffectNode(node, Point(40, 50), true, Point(140, 250));
    EXPECT_EQ(node->getParent(), m_map);
    EXPECT_EQ(node->getZOrder(), 33);
    EXPECT_EQ(node->getPosition(), Point(40, 50));
    sweep(2);
    EXPECT_EQ(node->getPosition(), Point(140, 250));
}

TEST_F(BatchLayerTest, TextureSpritesShareOneBatchLayerPerSheetCoveringTheEffectLayer) {
    useMapAsEffectLayer();
    engine::Sprite* spark = layers()->addTextureSprite("fx_sheet", "spark.png");
    engine::SpriteBatchNode* batch = layers()->getBatchLayer("fx_sheet");
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(spark->getParent(), batch);
    EXPECT_EQ(batch->getParent(), m_map);
    EXPECT_EQ(batch->getZOrder(), 9999);
    // The batch has the layer's size with its anchor and position at zero, so a sprite's
    // coordinates in the batch are the same as on the map.
    EXPECT_EQ(batch->getContentSize(), engine::Size(2000, 1500));
    EXPECT_EQ(batch->getAnchorPoint(), Point(0, 0));
    EXPECT_EQ(batch->getPosition(), Point(0, 0));
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 64u);

    engine::Sprite* smoke = layers()->addTextureSprite("fx_sheet", "smoke.png");
    EXPECT_EQ(smoke->getParent(), batch);
    EXPECT_EQ(layers()->getHolder()->getChildrenCount(), 0u);
}

// Callers never get null, so they can go on using the sprite. The four failures are no effect
// layer, an empty frame name, an unknown frame and an unknown sheet, and each adds one child to
// the holder.
TEST_F(BatchLayerTest, ASpriteThatCannotBeMadeIsAnEmptySpriteParkedOnTheHolder) {
    engine::Sprite* noLayer = layers()->addTextureSprite("fx_sheet", "spark.png");
    EXPECT_EQ(noLayer->getParent(), layers()->getHolder());
    EXPECT_EQ(noLayer->getTexture(), nullptr);

    useMapAsEffectLayer();
    EXPECT_EQ(layers()->addTextureSprite("fx_sheet", "")->getParent(), layers()->getHolder());
    EXPECT_EQ(layers()->addTextureSprite("fx_sheet", "missing.png")->getParent(), layers()->getHolder());
    EXPECT_EQ(layers()->addTextureSprite("no_such_sheet", "spark.png")->getParent(), layers()->getHolder());
    EXPECT_EQ(layers()->getBatchLayer("no_such_sheet"), nullptr);
    EXPECT_EQ(layers()->getHolder()->getChildrenCount(), 4u);
}

TEST_F(BatchLayerTest, ClearingDropsTheBatchLayersAndForgetsOnlyTheLayerItWasAskedFor) {
    useMapAsEffectLayer();
    engine::SpriteBatchNode* batch = layers()->addTextureSprite("fx_sheet", "spark.png")->getBatchNode();
    ASSERT_NE(batch, nullptr);
    // A node that is not the effect layer still clears the batches, but the layer stays set. Only
    // passing the layer itself makes the manager forget it.
    layers()->clearBatchLayer(engine::Node::create());
    EXPECT_EQ(layers()->getBatchLayer("fx_sheet"), nullptr);
    EXPECT_TRUE(m_map->getChildren().empty());
    EXPECT_EQ(layers()->getEffectLayer(), m_map);

    layers()->clearBatchLayer(m_map);
    EXPECT_EQ(layers()->getEffectLayer(), nullptr);
}

// The sheet stays loaded after clearing while its batch is gone, so a loaded sheet must not be
// taken as proof that a batch exists.
TEST_F(BatchLayerTest, AMapEnteringAgainGetsNewBatchLayersForSheetsAlreadyLoaded) {
    useMapAsEffectLayer();
    layers()->addTextureSprite("fx_sheet", "spark.png");
    layers()->clearBatchLayer(m_map);
    // Clearing forgot the layer, so it has to be set again or the sprite would be parked on the
    // holder.
    useMapAsEffectLayer();
    engine::Sprite* again = layers()->addTextureSprite("fx_sheet", "spark.png");
    ASSERT_NE(layers()->getBatchLayer("fx_sheet"), nullptr);
    EXPECT_EQ(again->getParent(), layers()->getBatchLayer("fx_sheet"));
}

}  // namespace
