/*
 * Runs the loading layer in a KXRootScene and moves the director's clock forward by hand to check
 * what has happened at given moments. A shown layer fades in, adds dots to its label, calls back
 * once and leaves after a slide-out. Further tests swap characters, switch to download mode and
 * load broken or absent layouts. Images are registered by size only or written as bare PNG
 * headers.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "../../core/CoreTestSupport.h"
#include "core/KXGameParameter.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/file/FileUtils.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/node/Layer.h"
#include "engine/resource/Image.h"
#include "engine/ui/Label.h"
#include "shell/KXLoadingLayer.h"
#include "shell/KXRootScene.h"
#include "shell/LayoutLoader.h"
#include "support/EngineTest.h"

namespace {

// Derives from Ref so that it can be the target of a scheduled selector. Counting, rather than
// setting a flag, reveals a callback that fires twice.
struct StartRecorder : engine::Ref {
    int starts = 0;
    void onStart(float) { ++starts; }
};

// The header of a PNG of the given size: enough for an image whose size is read from its header.
std::string pngHeader(uint32_t width, uint32_t height) {
    // PNG stores its numbers with the highest byte first: 80 becomes the bytes 0, 0, 0, 80.
    auto be32 = [](uint32_t value) {
        return std::string{static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    };
    // The explicit length 5 is needed because the literal contains zero bytes, at which a plain C
    // string would end.
    std::string chunk = "IHDR" + be32(width) + be32(height) + std::string("\x08\x06\x00\x00\x00", 5);
    // The checksum covers the chunk's type and data but not its length field.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(chunk.size()));
    // The length 13 counts only the data: 4 bytes of width, 4 of height and 5 more. The four
    // letters of "IHDR" are not included.
    return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + chunk + be32(static_cast<uint32_t>(crc));
}

class KXLoadingLayerTest : public testsupport::EngineTest {
protected:
    // Texts, search paths, loaders and images all have to be ready before a layer is made. The
    // fixed seed makes the random choice of character repeat from run to run.
    KXLoadingLayerTest() {
        m_env.writeTexts(
            "UI_LOADING_LABEL_LOADINGSUFFIX,Loading\nUI_ASSET_DOWNLOADING_NOTICE,Downloading\n"
            "UI_HINT_1,Camp\nUI_HINT_1_1_CONTENT,Walls keep raiders out.\n");
        useSearchPaths(true);
        Tovin::LayoutLoader::registerAllCustomClassLoaders();
        for (const char* image : {"loading_bg.png", "loading_tips_frame.png", "circle_gage_flash.png", "tiny_navi.png",
                                  "Hero.png", "Heroine.png", "Navi_enjoy.png", "Rival.png", "loading_Name_Hero.png",
                                  "loading_Name_Heroine.png", "loading_Name_Navi.png", "loading_Name_Rival.png"}) {
            engine::Image::registerVirtualImage(image, 100, 100);
        }
        engine::Random::seed(7);
        m_scene = KXRootScene::create();
        runScene(m_scene);
    }
    // All of this is global and would otherwise leak into the next test. The layout cache matters
    // in particular, because one test replaces Loading.lyt with its own version.
    ~KXLoadingLayerTest() override {
        engine::Image::clearVirtualImages();
        engine::LayoutReader::purgeCache();
        engine::NodeLoaderLibrary::destroyInstance();
        engine::Random::unseed();
    }

    // The packaged layout, unless a test writes its own into the temporary directory.
    void useSearchPaths(bool withResources) {
        std::vector<std::string> paths{m_env.dir().path()};
        if (withResources) paths.push_back(EMBERFALL_RESOURCES_DIR);
        engine::FileUtils::getInstance()->setSearchPaths(paths);
    }

    // The callback is set and the animation started before the layer joins the scene. The z-order
    // and tag are the root scene's own constants.
    KXLoadingLayer* showLayer(StartRecorder* recorder = nullptr) {
        KXLoadingLayer* layer = KXLoadingLayer::createFromLayout();
        if (recorder) layer->setStartCallfunc(recorder, schedule_selector(StartRecorder::onStart));
        layer->startLoadingAnimation();
        m_scene->addChild(layer, KXRootScene::kLoadingLayerZOrder, KXRootScene::kLoadingLayerTag);
        return layer;
    }

    coretest::CoreEnvironment m_env;
    KXRootScene* m_scene = nullptr;
};

TEST_F(KXLoadingLayerTest, LayoutBindsEveryMemberAndStartsEverythingTransparent) {
    engine::ScopedLogRecorder log;
    KXLoadingLayer* layer = KXLoadingLayer::createFromLayout();
    ASSERT_NE(layer, nullptr);
    // An unbound member is logged as an error, so an empty list means that the packaged layout
    // supplies them all.
    EXPECT_TRUE(log.errorLines().empty());
    EXPECT_FALSE(layer->isTouchEnabled());
    EXPECT_EQ(layer->getLoadingLabel()->getString(), "Loading");
    EXPECT_EQ(layer->getLoadingLabel()->getColor(), (engine::Color3B{166, 166, 166}));
    EXPECT_EQ(layer->getTipsLabel()->getString(), "Walls keep raiders out.");
    EXPECT_EQ(layer->getDownloadNoticeLabel()->getString(), "Downloading");
    EXPECT_FALSE(layer->getDownloadNoticeLabel()->isVisible());
    for (engine::Node* node :
         {static_cast<engine::Node*>(layer->getLoadingLabel()), static_cast<engine::Node*>(layer->getTipsLabel()),
          static_cast<engine::Node*>(layer->getSlideInCharacter()),
          static_cast<engine::Node*>(layer->getSlideOutName()), static_cast<engine::Node*>(layer->getNaviIcon()),
          static_cast<engine::Node*>(layer->getNaviCircle())}) {
        EXPECT_EQ(node->getOpacity(), 0);
    }
    // Characters are numbered from 1, not 0, and the last number is itself valid.
    EXPECT_GE(layer->getCurrentCharacter(), 1);
    EXPECT_LE(layer->getCurrentCharacter(), KXLoadingLayer::kCharacterCount);
    EXPECT_EQ(layer->getSlideOutCharacter()->getTexture(), nullptr) << "nothing was shown before the first choice";
}

TEST_F(KXLoadingLayerTest, LoadingLabelGetsOneMoreDotEachSecondUpToThree) {
    KXLoadingLayer* layer = showLayer();
    std::vector<std::string> shown{layer->getLoadingLabel()->getString()};
    // Five seconds are enough to see the wrap: the fourth drops the three dots and the fifth
    // starts again with one.
    for (int second = 0; second < 5; ++second) {
        director()->advanceSeconds(1.0);
        shown.push_back(layer->getLoadingLabel()->getString());
    }
    EXPECT_EQ(shown,
              (std::vector<std::string>{"Loading", "Loading.", "Loading..", "Loading...", "Loading", "Loading."}));
    EXPECT_EQ(layer->getLoadingLabel()->getOpacity(), 255) << "the slide-in brought it in";
    EXPECT_EQ(layer->getNaviIcon()->getOpacity(), 255);
}

TEST_F(KXLoadingLayerTest, StartCallbackComesOnceAfterTheStartEvenWhenTheLayerIsRemovedFirst) {
    StartRecorder recorder;
    KXLoadingLayer* layer = showLayer(&recorder);
    // Removal is asked for before any time has passed. The callback must still come, between 0.5
    // and 0.6 seconds, or whoever waits for the layer would never go on.
    layer->removeLayer();
    director()->advanceSeconds(0.5);
    EXPECT_EQ(recorder.starts, 0);
    director()->advanceSeconds(0.1);
    EXPECT_EQ(recorder.starts, 1);
    director()->advanceSeconds(2.0);
    // Two more seconds, well past the slide-out, must not bring a second call.
    EXPECT_EQ(recorder.starts, 1);
}

TEST_F(KXLoadingLayerTest, RemovedLayerLeavesAfterItsSlideOutAndGivesBackFlagAndBorders) {
    // This border request belongs to the test. The count rises to 2 with the layer and falls back
    // to 1, which shows that the layer returns only its own.
    m_scene->pushDrawBorder();
    showLayer();
    EXPECT_EQ(m_scene->getDrawBorderCount(), 2);
    EXPECT_EQ(m_scene->getAppFlag(), KXRootScene::kAppFlagModal);
    director()->advanceSeconds(1.0);
    m_scene->getLoadingLayer()->removeLayer();
    director()->advanceSeconds(0.6);
    // After 0.6 seconds the slide-out is still running and the layer is still in the scene; by 0.7
    // it is gone.
    ASSERT_NE(m_scene->getLoadingLayer(), nullptr);
    director()->advanceSeconds(0.1);
    EXPECT_EQ(m_scene->getLoadingLayer(), nullptr);
    EXPECT_EQ(m_scene->getDrawBorderCount(), 1);
    EXPECT_EQ(m_scene->getAppFlag(), 0);
}

TEST_F(KXLoadingLayerTest, SwappingNeverShowsTheSameCharacterTwiceInARowAndSlidesTheLastOneOut) {
    // Any character may be drawn at random, so each needs both a picture and a name image. Without
    // them the texture comparisons below would have nothing to compare.
    for (const KXGameParameter::CharacterData& unit : KXGameParameter::sharedParameter()->getCharacterTable()) {
        engine::Image::registerVirtualImage(unit.Type + ".png", 90, 90);
        engine::Image::registerVirtualImage("loading_Name_" + unit.Type + ".png", 200, 40);
    }
    KXLoadingLayer* layer = showLayer();
    for (int swap = 0; swap < 60; ++swap) {
        const int before = layer->getCurrentCharacter();
        // Textures are compared by pointer, so they must be noted before the swap hands them to
        // the slide-out sprites.
        const engine::Texture2D* shown = layer->getSlideInCharacter()->getTexture();
        const engine::Texture2D* shownName = layer->getSlideInName()->getTexture();
        ASSERT_NE(shown, nullptr) << "character " << before;
        layer->swapCharacter();
        EXPECT_NE(layer->getCurrentCharacter(), before);
        EXPECT_FALSE(layer->isCurrentHero()) << "no hero name image was downloaded";
        EXPECT_EQ(layer->getSlideOutCharacter()->getTexture(), shown);
        EXPECT_EQ(layer->getSlideOutName()->getTexture(), shownName);
    }
}

TEST_F(KXLoadingLayerTest, DownloadedHeroesJoinTheChoiceScaledUp) {
    for (const KXHeroData& hero : KXGameParameter::sharedParameter()->getHeroTable()) {
        // A hero can be chosen once its name image is present, so a file is written for each one.
        // The header alone is enough, since only the size of 80 by 30 is checked.
        coretest::writeFile(m_env.file("loading_h_Name_" + std::to_string(hero.TypeId) + ".png"), pngHeader(80, 30));
    }
    KXLoadingLayer* layer = showLayer();
    int heroes = 0;
    for (int swap = 0; swap < 30; ++swap) {
        const int before = layer->getCurrentCharacter();
        const bool wasHero = layer->isCurrentHero();
        layer->swapCharacter();
        if (!layer->isCurrentHero()) continue;
        ++heroes;
        // Heroes and ordinary characters are numbered separately, so the same number twice in a
        // row counts as a repeat only if a hero was shown before as well.
        EXPECT_FALSE(wasHero && layer->getCurrentCharacter() == before);
        EXPECT_FLOAT_EQ(layer->getSlideInCharacter()->getScale(), 1.3f);
        EXPECT_EQ(layer->getSlideInName()->getContentSize(), engine::Size(80, 30));
    }
    // Without this the loop could skip every swap and pass without having checked a single hero.
    EXPECT_GT(heroes, 0);
}

TEST_F(KXLoadingLayerTest, DownloadModeSwapsTheIndicatorForTheNoticeOnce) {
    KXLoadingLayer* layer = showLayer();
    director()->advanceSeconds(1.0);
    // Read before the switch, because the layer is set to 0 there and then fades back up to this
    // value.
    const uint8_t backOpacity = layer->getNoticeBackLayer()->getOpacity();
    layer->setAssetDownloadMode();
    EXPECT_TRUE(layer->getDownloadNoticeLabel()->isVisible());
    EXPECT_TRUE(layer->getNoticeBackLayer()->isVisible());
    EXPECT_EQ(layer->getNoticeBackLayer()->getOpacity(), 0);
    director()->advanceSeconds(0.4);
    EXPECT_EQ(layer->getDownloadNoticeLabel()->getOpacity(), 255);
    EXPECT_EQ(layer->getNoticeBackLayer()->getOpacity(), backOpacity);
    EXPECT_FALSE(layer->getLoadingLabel()->isVisible());
    EXPECT_FALSE(layer->getNaviIcon()->isVisible());
    EXPECT_FALSE(layer->getNaviCircle()->isVisible());

    const std::string label = layer->getLoadingLabel()->getString();
    director()->advanceSeconds(2.0);
    EXPECT_EQ(layer->getLoadingLabel()->getString(), label) << "the dots stopped";
    layer->setAssetDownloadMode();
    // A second run would have put the opacity back to 0, so the unchanged value shows that the
    // call returned early.
    EXPECT_EQ(layer->getNoticeBackLayer()->getOpacity(), backOpacity) << "the second call does nothing";
}

TEST_F(KXLoadingLayerTest, AMissingOrMistypedMemberIsReportedAndLeftUnset) {
    // loadingLabel is given a Sprite, which is the wrong kind, naviIcon gets a correct one, and
    // all other members are absent. Both sorts of failure are thus covered by one layout.
    m_env.write("Loading.lyt", R"({"format": 1, "root": {"class": "KXLoadingLayer", "children": [
        {"class": "Sprite", "member": {"target": "root", "name": "loadingLabel"}},
        {"class": "Sprite", "member": {"target": "root", "name": "naviIcon"}}]}})");
    engine::ScopedLogRecorder log;
    StartRecorder recorder;
    KXLoadingLayer* layer = showLayer(&recorder);
    EXPECT_EQ(log.errorLines().size(), 11u) << "every member but the navigator icon";
    EXPECT_EQ(layer->getLoadingLabel(), nullptr);
    EXPECT_NE(layer->getNaviIcon(), nullptr);
    // These calls run with most members null, so each step in them has to check a member before
    // using it. The layer must still call back and leave the scene.
    layer->swapCharacter();
    layer->setAssetDownloadMode();
    layer->removeLayer();
    director()->advanceSeconds(1.0);
    EXPECT_EQ(recorder.starts, 1);
    EXPECT_EQ(m_scene->getLoadingLayer(), nullptr);
}

TEST_F(KXLoadingLayerTest, WithoutItsLayoutABareLayerStillCoversTheScreenAndCallsBack) {
    // Only the temporary directory is searched now, and it holds no Loading.lyt.
    useSearchPaths(false);
    engine::ScopedLogRecorder log;
    StartRecorder recorder;
    KXLoadingLayer* layer = showLayer(&recorder);
    ASSERT_NE(layer, nullptr);
    // One error for the absent file, not one for each member, as the layer is made without any
    // binding being attempted.
    EXPECT_EQ(log.errorLines().size(), 1u);
    EXPECT_EQ(m_scene->getAppFlag(), KXRootScene::kAppFlagModal);
    director()->advanceSeconds(0.6);
    EXPECT_EQ(recorder.starts, 1);
}

}  // namespace
