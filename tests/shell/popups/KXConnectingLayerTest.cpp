/*
 * Checks the loading popup's animated text and the difference between its blocking and quiet
 * kinds. The tests drive the director's clock for the text, and tap over a node below the popup to
 * see whether the touch gets through.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PopupTestSupport.h"
#include "engine/ui/Label.h"
#include "shell/KXConnectingLayer.h"

namespace {

class KXConnectingLayerTest : public popuptest::PopupTest {};

TEST_F(KXConnectingLayerTest, LabelShowsThreeDotsForASecondThenCyclesFourFiveSix) {
    KXConnectingLayer* layer = KXConnectingLayer::create();
    m_scene->addChild(layer);
    // The first sample is taken before time moves. The three-dot text belongs to the start alone:
    // after six dots the cycle goes back to four, so the fifth sample equals the second.
    std::vector<std::string> shown{layer->getLabel()->getString()};
    for (int second = 0; second < 4; ++second) {
        director()->advanceSeconds(1.0);
        shown.push_back(layer->getLabel()->getString());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Now loading...", "Now loading....", "Now loading.....",
                                               "Now loading......", "Now loading...."}));
}

TEST_F(KXConnectingLayerTest, BlockingKindGreysOutAndSwallowsTouchesTheQuietOneOnlyShows) {
    KXConnectingLayer* blocking = KXConnectingLayer::create();
    KXConnectingLayer* quiet = KXConnectingLayer::create(false);
    EXPECT_EQ(blocking->getChildrenCount(), quiet->getChildrenCount() + 1) << "the grey-out";
    EXPECT_EQ(quiet->getLabel()->getColor(), engine::Color3B::BLACK);
    EXPECT_EQ(quiet->getLabel()->getAnchorPoint(), engine::Point(0, 0.5f));
    EXPECT_EQ(quiet->getLabel()->getPosition(), engine::Point(490, 260));

    m_scene->addChild(quiet);
    tap();
    // The quiet kind lets the tap through, so the count rises to 1. It must still be 1 after the
    // tap over the blocking kind.
    EXPECT_EQ(m_below->began, 1);
    m_scene->addChild(blocking);
    tap();
    EXPECT_EQ(m_below->began, 1);
    EXPECT_EQ(m_scene->getAppFlag(), KXRootScene::kAppFlagModal);
    blocking->removeFromParent();
    quiet->removeFromParent();
    EXPECT_EQ(m_scene->getAppFlag(), 0);
}

}  // namespace
