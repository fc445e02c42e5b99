#include <gtest/gtest.h>

#include <string>

#include "LayoutTest.h"
#include "shell/KXUILayer.h"
#include "shell/LayoutLoader.h"

namespace {

using layouttest::LayoutTest;

// The home screen pushes these, or adds them as a tab, as they come out of the reader.
TEST_F(LayoutTest, PackagedHomeLayoutsReadIntoTheirPanels) {
    const struct {
        const char* layout;
        const char* className;
    } cases[] = {
        {"GiftBoxView", "KXUIGiftBoxLayer"},
        {"SocialInviteView", "KXUISNSInviteView"},
        {"RaidEventFrontView", "RaidEventFrontView"},
        {"RaidBossActivityTabView", "EventActivityTabView"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        engine::Node* root = Tovin::LayoutLoader::createNodeByLayoutName(c.layout);
        EXPECT_EQ(layouttest::classOf(root), c.className);
        EXPECT_NE(dynamic_cast<KXUILayer*>(root), nullptr);
        EXPECT_EQ(Tovin::LayoutLoader::getLayoutNodeSize(c.layout), engine::Size(1280, 720));
    }
}

}  // namespace
