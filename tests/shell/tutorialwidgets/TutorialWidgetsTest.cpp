// The pointing arrow and the player-name entry, on a running root scene without any home layer.
#include <gtest/gtest.h>

#include "../../core/CoreTestSupport.h"
#include "core/KXUserStatus.h"
#include "engine/action/Action.h"
#include "engine/file/FileUtils.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXEditBox.h"
#include "shell/KXIndicator.h"
#include "shell/KXNameInputLayer.h"
#include "shell/KXRootScene.h"
#include "support/EngineTest.h"

namespace {

class TutorialWidgetsTest : public testsupport::EngineTest {
protected:
    // The members are built before this body runs, so the directory of m_env already exists here.
    // It stands ahead of the resources directory in the search order, so a file a test writes
    // there is found first.
    TutorialWidgetsTest() {
        engine::FileUtils::getInstance()->setSearchPaths({m_env.dir().path(), EMBERFALL_RESOURCES_DIR});
        KXLocalizedString::onChangeLocale();
        m_scene = KXRootScene::create();
        runScene(m_scene);
    }
    // Looks the label up afresh on each call. A missing toast, or a child of another class under
    // that tag, gives an empty string, so a test comparing with real text fails instead of
    // crashing.
    std::string toast() const {
        auto* label = dynamic_cast<engine::LabelTTF*>(m_scene->getChildByTag(KXRootScene::kToastTag));
        return label ? label->getString() : std::string();
    }

    coretest::CoreEnvironment m_env;
    // Owns nothing. Once a test replaces the scene this no longer points at the running one, so
    // toast() belongs before that step.
    KXRootScene* m_scene = nullptr;
};

// Passed to the entry by address from the test's stack, so it must stay in scope for as long as
// the entry can still report to it.
class FinishCounter : public engine::Ref {
public:
    void onFinish(engine::Node*) { ++calls; }
    int calls = 0;
};

TEST_F(TutorialWidgetsTest, AnArrowTurnsFromTheWayItsPictureLooksAndNudgesAlongItsAxis) {
    KXIndicator* down = KXIndicator::createWithFileName("to_left.png", KXIndicator::kDown);
    ASSERT_NE(down, nullptr);
    // The second argument at creation is the way the picture looks, so kDown needs no turn here.
    // One node goes through all the cases: the angle is set and not added up, or kRight after kUp
    // would read -270. The unknown direction 7 ends at the same -90 as kRight.
    const struct {
        int direction;
        float rotation;
    } cases[] = {{KXIndicator::kDown, 0.0f}, {KXIndicator::kUp, -180.0f}, {KXIndicator::kRight, -90.0f}, {7, -90.0f}};
    for (const auto& c : cases) {
        down->setDirection(c.direction);
        EXPECT_FLOAT_EQ(down->getRotation(), c.rotation) << c.direction;
    }
    EXPECT_EQ(KXIndicator::createWithFileName("no_such_arrow.png", KXIndicator::kLeft), nullptr);

    KXIndicator* arrow = KXIndicator::create();
    ASSERT_NE(arrow, nullptr);
    arrow->setPosition(engine::Point(500, 300));
    m_scene->addChild(arrow);
    arrow->setRotation(270.0f);  // turned by hand, as the home screen's hints do
    arrow->run();
    director()->advanceSeconds(0.5);
    const engine::Point moved = arrow->getPosition();
    EXPECT_NEAR(moved.x, 500.0f, 0.01f) << "the nudge follows the turned axis";
    EXPECT_NEAR(moved.y, 300.0f - arrow->getContentSize().width / 4, 0.01f) << "toward where it points: down";
    // The arrow is back at its start 1.1 seconds after run(), yet its action is still there
    // because the nudge repeats.
    director()->advanceSeconds(0.6);
    EXPECT_NEAR(arrow->getPosition().y, 300.0f, 0.01f);
    EXPECT_EQ(arrow->numberOfRunningActions(), 1u) << "forever";
}

TEST_F(TutorialWidgetsTest, TheNameEntryRefusesNothingAndTakesTenCharactersTellingItsOpenerOnce) {
    KXUserStatus::sharedStatus()->setName("Old");
    KXNameInputLayer* entry = KXNameInputLayer::create();
    ASSERT_NE(entry, nullptr);
    FinishCounter counter;
    entry->setFinishCallback(&counter, callfuncN_selector(FinishCounter::onFinish));
    m_scene->addChild(entry);
    EXPECT_EQ(entry->getEditBox()->getMaxLength(), KXNameInputLayer::kMaxNameLength);
    auto* done = dynamic_cast<engine::MenuItem*>(entry->getMenuItemByTag(KXNameInputLayer::kDoneTag));
    ASSERT_NE(done, nullptr);

    // With nothing typed, Done shows the toast and changes nothing else: the entry stays on the
    // scene, the stored name stays "Old" and the opener is not told.
    done->activate();
    EXPECT_EQ(toast(), KXLocalizedString::get("UI_INPUTNAME_CONTENT_TOOSHORT")) << "no home layer needed";
    EXPECT_NE(entry->getParent(), nullptr);
    EXPECT_EQ(KXUserStatus::sharedStatus()->getName(), "Old");
    EXPECT_EQ(counter.calls, 0);

    // Ten characters, but 30 bytes in UTF-8, so a limit counted in bytes would cut this name.
    const std::string name = "あいうえおかきくけこ";
    entry->getEditBox()->setText(name);
    // An accepted name takes the entry off the scene, which could free it. The extra reference
    // keeps it readable for the getParent() check.
    entry->retain();
    done->activate();
    EXPECT_EQ(KXUserStatus::sharedStatus()->getName(), name);
    EXPECT_EQ(counter.calls, 1);
    EXPECT_EQ(entry->getParent(), nullptr);
    entry->release();
    // Swapping the scene and running a frame shows that tearing down does not report a second
    // time.
    director()->replaceScene(KXRootScene::create());
    director()->step();
    EXPECT_EQ(counter.calls, 1);
}

}  // namespace
