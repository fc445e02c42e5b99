/*
 * Checks which text the tips balloon shows and when it opens and closes. showHint chooses a fixed
 * tip by the cleared stage and its reward, and with stage 5 cleared it shows the text it was
 * given. The tests put the stage into the saved data, call showHint, read the label through its
 * tags and move the clock with step, since opening and closing take time.
 */
#include <gtest/gtest.h>

#include <string>

#include "../../core/CoreTestSupport.h"
#include "core/KXLocalizedString.h"
#include "core/KXSaveData.h"
#include "engine/base/Random.h"
#include "engine/core/GLView.h"
#include "engine/file/FileUtils.h"
#include "engine/node/Scene.h"
#include "engine/touch/TouchDispatcher.h"
#include "engine/ui/Label.h"
#include "shell/KXTipsLayer.h"
#include "support/EngineTest.h"

namespace {

class KXTipsLayerTest : public testsupport::EngineTest {
protected:
    KXTipsLayerTest() {
        // These paths have to be set before the locale is loaded below, since the texts are looked
        // up there.
        engine::FileUtils::getInstance()->setSearchPaths({m_env.dir().path(), EMBERFALL_RESOURCES_DIR});
        KXLocalizedString::onChangeLocale();  // the packaged texts
        engine::TouchDispatcher::getInstance();
        engine::Scene* scene = engine::Scene::create();
        runScene(scene);
        tips = KXTipsLayer::create();
        scene->addChild(tips);
    }
    ~KXTipsLayerTest() override {
        // Some tests seed the shared generator, and the tests that follow must not inherit that.
        engine::Random::unseed();
        engine::TouchDispatcher::destroyInstance();
    }

    static void clearStage(int stage, bool rewarded) {
        KXSaveData::sharedData()->setClearedStage(stage);
        if (rewarded) KXSaveData::sharedData()->addStageQuestRewardFlag(stage);
    }
    std::string shownText() const {
        engine::Node* balloon = tips->getChildByTag(KXTipsLayer::kBalloonTag);
        // With no balloon or no label the result is an empty string, so a comparison fails instead
        // of following a null pointer.
        auto* label =
            balloon ? dynamic_cast<engine::LabelTTF*>(balloon->getChildByTag(KXTipsLayer::kTextTag)) : nullptr;
        return label ? label->getString() : std::string();
    }
    static void tapBalloon() {
        const float xs[] = {200.0f};
        // The view counts y downward, so this is a height of 60 from the bottom of the 720 high
        // screen.
        const float ys[] = {720.0f - 60.0f};
        const int ids[] = {1};
        director()->getOpenGLView()->handleTouchesBegin(1, ids, xs, ys);
        director()->getOpenGLView()->handleTouchesEnd(1, ids, xs, ys);
    }
    static void step(double seconds) { director()->advanceSeconds(seconds); }
    static std::string text(int stage, int variant) {
        // Stage 3 with variant 0 reads the key UI_TIPS_TEXT_3_0.
        return KXLocalizedString::get("UI_TIPS_TEXT_" + std::to_string(stage) + "_" + std::to_string(variant));
    }

    coretest::CoreEnvironment m_env;
    KXTipsLayer* tips = nullptr;
};

TEST_F(KXTipsLayerTest, FixedTipFollowsTheClearedStageAndItsReward) {
    // The reward flag can be added here but not taken back, so the case without it runs first.
    for (bool rewarded : {false, true}) {
        clearStage(1, rewarded);
        tips->showHint("given");
        EXPECT_EQ(shownText(), text(1, 0));
    }
    clearStage(3, false);
    tips->showHint("given");
    EXPECT_EQ(shownText(), text(3, 0));

    clearStage(3, true);
    for (uint64_t seed : {1u, 2u, 3u, 4u}) {
        // The generator is seeded twice with the same value: once to work out the expected variant
        // from the lowest bit, where 0 gives 1 and 1 gives 2, and once so that showHint draws the
        // same number.
        engine::Random::seed(seed);
        const int variant = static_cast<int>(engine::Random::next() & 1u) + 1;
        engine::Random::seed(seed);
        tips->showHint("given");
        EXPECT_EQ(shownText(), text(3, variant)) << seed;
    }
    // If the two texts were equal, the loop above could not tell the variants apart.
    EXPECT_NE(text(3, 1), text(3, 2));
}

TEST_F(KXTipsLayerTest, FromStageFiveTheGivenTextOrAHintShows) {
    clearStage(5, true);
    EXPECT_FALSE(tips->checkFixedHint());
    tips->showHint("given");
    EXPECT_EQ(shownText(), "given");
    EXPECT_EQ(tips->getShowCount(), 1);
}

TEST_F(KXTipsLayerTest, ATapWhileOpeningIsIgnoredAndALaterTapCloses) {
    clearStage(5, false);
    tips->showHint("given");
    // The balloon is still opening, so this tap must leave it open; 0.4 s later the same tap
    // starts the closing.
    tapBalloon();
    step(0.1);
    EXPECT_TRUE(tips->isVisible());
    step(0.3);
    tapBalloon();
    EXPECT_TRUE(tips->isVisible());  // closing
    step(0.3);
    EXPECT_FALSE(tips->isVisible());
}

TEST_F(KXTipsLayerTest, ClosesByItselfOnlyOncePlayerVersusPlayerIsUnlocked) {
    clearStage(5, false);
    tips->showHint("given");
    // Twice the 15 s after which the second half of the test expects the balloon to be near its
    // end.
    step(30.0);
    EXPECT_TRUE(tips->isVisible());
    tapBalloon();
    step(0.3);
    EXPECT_FALSE(tips->isVisible());

    KXSaveData::sharedData()->setEnablePvP();
    tips->showHint("given");
    step(15.0);
    EXPECT_TRUE(tips->isVisible());
    // At 16.5 s in all the balloon has to be gone, its closing movement included.
    step(1.5);
    EXPECT_FALSE(tips->isVisible());
}

}  // namespace
