/*
 * Checks how layers size themselves, register for touches and colour their corners. Most tests run
 * with a RecordingRegistry installed in place of the touch dispatcher, so the exact sequence of
 * registration calls can be compared. One test installs the real dispatcher and sends touches
 * through it, to show that a layer which registers in its own way is still let go when it leaves
 * the scene. The installed registry is a global pointer, so the fixture sets it before a test
 * makes layers and clears it afterwards.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/node/Layer.h"
#include "engine/node/Scene.h"
#include "engine/node/TouchDelegate.h"
#include "engine/touch/TouchDispatcher.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

// Stands in for the touch dispatcher: writes every registration call.
class RecordingRegistry : public TouchDelegateRegistry {
public:
    // The call list keeps the history and the set keeps the present state. Both are needed, since
    // isRegistered has to answer correctly between calls.
    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallows) override {
        calls.push_back("targeted " + std::to_string(priority) + (swallows ? " swallows" : " passes"));
        registered.insert(delegate);
    }
    void addStandardDelegate(TouchDelegate* delegate, int priority) override {
        calls.push_back("standard " + std::to_string(priority));
        registered.insert(delegate);
    }
    void removeDelegate(TouchDelegate* delegate) override {
        calls.push_back("remove");
        registered.erase(delegate);
    }
    void setPriority(int priority, TouchDelegate*) override { calls.push_back("priority " + std::to_string(priority)); }
    bool isRegistered(const TouchDelegate* delegate) const override {
        // The set holds non-const pointers, so the cast is needed for the lookup; the delegate
        // itself is not touched.
        return registered.count(const_cast<TouchDelegate*>(delegate)) != 0;
    }
    std::vector<std::string> calls;
    std::set<TouchDelegate*> registered;
};

class LayerTest : public testsupport::EngineTest {
protected:
    LayerTest() { TouchDelegateRegistry::install(&registry); }
    ~LayerTest() override {
        // The director goes while the registry is still installed, so layers in a running scene
        // can still unregister. Only then is the pointer cleared, because the registry is a member
        // and dies with the fixture.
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
    // The position is taken as the lower left corner although the anchor is the centre. If the
    // anchor counted, the box would start at -640,-360.
    EXPECT_EQ(layer->boundingBox(), Rect(0, 0, 1280, 720));
}

TEST_F(LayerTest, TouchEnabledLayerRegistersOneByOneSwallowingWhileRunning) {
    Scene* scene = Scene::create();
    runScene(scene);
    Layer* layer = Layer::create();
    layer->setTouchEnabled(true);
    EXPECT_TRUE(registry.calls.empty());  // not running yet
    scene->addChild(layer);
    // Changing the priority of a registered layer shows up as a removal and a new registration,
    // not as a call to setPriority.
    layer->setTouchPriority(-128);
    layer->setTouchEnabled(false);
    layer->setTouchEnabled(true);
    layer->setTouchMode(TouchMode::AllAtOnce);
    layer->removeFromParent();
    // In order: adding to the scene registers at 0; the new priority removes and registers at
    // -128; disabling removes; enabling registers again; the new mode removes and registers as
    // standard; leaving the scene removes. The priority survives the switch off and on and the
    // change of mode.
    EXPECT_EQ(registry.calls,
              (std::vector<std::string>{"targeted 0 swallows", "remove", "targeted -128 swallows", "remove",
                                        "targeted -128 swallows", "remove", "standard -128", "remove"}));
    EXPECT_FALSE(layer->isRegisteredForTouches());
}

// Registers its own way, as the idle checker (passing touches on), a panel's field and the camp's pan-and-zoom
// layer (all touches at once) do; some also keep their own unregistration.
class OwnRegistrationLayer : public Layer {
public:
    enum class Way { PassingOn, AllAtOnce, AllAtOnceWithOwnRemoval };
    static OwnRegistrationLayer* create(Way way) {
        auto* layer = createWithInit<OwnRegistrationLayer>();
        // Set after init but before touches are enabled, so registration, which reads it, sees the
        // chosen way.
        layer->m_way = way;
        return layer;
    }
    void registerWithTouchDispatcher() override {
        TouchDelegateRegistry* registry = TouchDelegateRegistry::current();
        if (m_way == Way::PassingOn) {
            registry->addTargetedDelegate(this, -200, false);
        } else {
            registry->addStandardDelegate(this, -1);
        }
    }
    void unregisterWithTouchDispatcher() override {
        if (m_way == Way::AllAtOnceWithOwnRemoval) ++ownRemovals;  // bookkeeping only, forgets the registry
        if (m_way != Way::AllAtOnceWithOwnRemoval) Layer::unregisterWithTouchDispatcher();
    }
    // Returning false declines the touch, so it is counted once here and not claimed by the layer.
    bool onTouchBegan(Touch*) override {
        ++touches;
        return false;
    }
    void onTouchesBegan(Set*) override { ++touches; }
    int touches = 0;
    int ownRemovals = 0;

private:
    Way m_way = Way::PassingOn;
};

TEST_F(LayerTest, LayerWithItsOwnRegistrationLeavesTheDispatcherWhenItLeaves) {
    TouchDispatcher* dispatcher = TouchDispatcher::getInstance();
    // Replaces the recording registry for this test only; the fixture's destructor clears
    // whichever is installed.
    TouchDelegateRegistry::install(dispatcher);
    Scene* scene = Scene::create();
    runScene(scene);
    const float x = 100, y = 100;
    int id = 0;
    for (auto way : {OwnRegistrationLayer::Way::PassingOn, OwnRegistrationLayer::Way::AllAtOnce,
                     OwnRegistrationLayer::Way::AllAtOnceWithOwnRemoval}) {
        SCOPED_TRACE(static_cast<int>(way));
        OwnRegistrationLayer* layer = OwnRegistrationLayer::create(way);
        // Keeps the layer alive after the scene drops it, so its counts can still be read.
        layer->retain();
        layer->setTouchEnabled(true);
        scene->addChild(layer);
        ASSERT_TRUE(dispatcher->isRegistered(layer));
        EXPECT_TRUE(layer->isRegisteredForTouches());
        dispatcher->touchesBegan(1, &id, &x, &y);
        dispatcher->touchesEnded(1, &id, &x, &y);
        EXPECT_EQ(layer->touches, 1);
        // Taken while both the scene and the dispatcher hold the layer, so the drop after removal
        // can be measured against it.
        const unsigned int heldWhileRegistered = layer->retainCount();

        layer->removeFromParent();
        // This has to hold for the third way as well, where the override never calls the base
        // class. Leaving the scene must therefore take the layer out of the dispatcher by some
        // other route than that override.
        EXPECT_FALSE(dispatcher->isRegistered(layer));
        EXPECT_FALSE(layer->isRegisteredForTouches());
        EXPECT_EQ(layer->retainCount(), heldWhileRegistered - 2);  // neither the scene nor the dispatcher
        EXPECT_EQ(layer->ownRemovals, way == OwnRegistrationLayer::Way::AllAtOnceWithOwnRemoval ? 1 : 0);
        // The same touch again: the count must stay at 1, which shows that no delivery reaches a
        // layer that has left.
        dispatcher->touchesBegan(1, &id, &x, &y);
        dispatcher->touchesEnded(1, &id, &x, &y);
        EXPECT_EQ(layer->touches, 1);
        layer->release();
    }
}

TEST_F(LayerTest, ColourLayerCornersFollowColourAndOpacity) {
    LayerColor* layer = LayerColor::create(Color4B(107, 191, 63, 255), 200, 100);
    EXPECT_EQ(layer->getContentSize(), Size(200, 100));
    // Only the alpha changes, from 255 to 51. The colour is not multiplied by it: red stays 107
    // and does not drop to about 21.
    layer->setOpacity(51);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(layer->getSquareColors()[i].toColor4B(), Color4B(107, 191, 63, 51));
    }
    // Far larger than the 1280 by 720 window, to show that the size is not limited to it.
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
    // The pointer in corners was fetched before this call and is read again after it, so the
    // colours must be updated in place. With the direction pointing right, the left-bottom corner
    // takes the start colour and the right-top corner the end colour.
    layer->setVector(Point(1, 0));  // start on the left
    EXPECT_EQ(corners[0].toColor4B(), Color4B(255, 0, 0, 255));
    EXPECT_EQ(corners[3].toColor4B(), Color4B(0, 0, 255, 128));
}

}  // namespace
