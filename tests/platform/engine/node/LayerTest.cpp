#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/node/Layer.h"
#include "engine/node/Scene.h"
#include "engine/node/TouchDelegate.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

// Stands in for the touch dispatcher: writes every registration call.
class RecordingRegistry : public TouchDelegateRegistry {
public:
    void addTargetedDelegate(TouchDelegate*, int priority, bool swallows) override {
        calls.push_back("targeted " + std::to_string(priority) + (swallows ? " swallows" : " passes"));
    }
    void addStandardDelegate(TouchDelegate*, int priority) override {
        calls.push_back("standard " + std::to_string(priority));
    }
    void removeDelegate(TouchDelegate*) override { calls.push_back("remove"); }
    void setPriority(int priority, TouchDelegate*) override { calls.push_back("priority " + std::to_string(priority)); }
    std::vector<std::string> calls;
};

class LayerTest : public testsupport::EngineTest {
protected:
    LayerTest() { TouchDelegateRegistry::install(&registry); }
    ~LayerTest() override {
        Director::destroyInstance();
        TouchDelegateRegistry::install(nullptr);
    }
    RecordingRegistry registry;
};

TEST_F(LayerTest, LayerFillsTheWindowAboutItsCentre) {
    Layer* layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), Size(1280, 720));
    EXPECT_EQ(layer->getAnchorPoint(), Point(0.5f, 0.5f));
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(layer->boundingBox(), Rect(0, 0, 1280, 720));
}

TEST_F(LayerTest, TouchEnabledLayerRegistersOneByOneSwallowingWhileRunning) {
    Scene* scene = Scene::create();
    runScene(scene);
    Layer* layer = Layer::create();
    layer->setTouchEnabled(true);
    EXPECT_TRUE(registry.calls.empty());  // not running yet
    scene->addChild(layer);
    layer->setTouchPriority(-128);
    layer->setTouchEnabled(false);
    layer->setTouchEnabled(true);
    layer->setTouchMode(TouchMode::AllAtOnce);
    layer->removeFromParent();
    EXPECT_EQ(registry.calls,
              (std::vector<std::string>{"targeted 0 swallows", "remove", "targeted -128 swallows", "remove",
                                        "targeted -128 swallows", "remove", "standard -128", "remove"}));
    EXPECT_FALSE(layer->isRegisteredForTouches());
}

TEST_F(LayerTest, ColourLayerCornersFollowColourAndOpacity) {
    LayerColor* layer = LayerColor::create(Color4B(107, 191, 63, 255), 200, 100);
    EXPECT_EQ(layer->getContentSize(), Size(200, 100));
    layer->setOpacity(51);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(layer->getSquareColors()[i].toColor4B(), Color4B(107, 191, 63, 51));
    }
    layer->changeWidthAndHeight(16384, 16384);
    EXPECT_EQ(layer->getContentSize(), Size(16384, 16384));
}

TEST_F(LayerTest, GradientRunsFromStartAtTheTopToEndAtTheBottom) {
    LayerGradient* layer = LayerGradient::create(Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 128));
    const Color4F* corners = layer->getSquareColors();  // left-bottom, right-bottom, left-top, right-top
    EXPECT_EQ(corners[0].toColor4B(), Color4B(0, 0, 255, 128));
    EXPECT_EQ(corners[1].toColor4B(), Color4B(0, 0, 255, 128));
    EXPECT_EQ(corners[2].toColor4B(), Color4B(255, 0, 0, 255));
    EXPECT_EQ(corners[3].toColor4B(), Color4B(255, 0, 0, 255));
    layer->setVector(Point(1, 0));  // start on the left
    EXPECT_EQ(corners[0].toColor4B(), Color4B(255, 0, 0, 255));
    EXPECT_EQ(corners[3].toColor4B(), Color4B(0, 0, 255, 128));
}

}  // namespace
