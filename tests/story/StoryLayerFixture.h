#pragma once

#include <string>

#include "../core/CoreTestSupport.h"
#include "StoryScripts.h"
#include "VqSoundTest.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/file/FileUtils.h"
#include "engine/resource/TextureCache.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "shell/KXRootScene.h"
#include "story/KXStoryLayer.h"
#include "support/EngineTest.h"

namespace storytest {

// A running root scene under the manual clock over the packaged assets, with the test's own scripts in front.
class StoryLayerTest : public testsupport::EngineTest {
protected:
    StoryLayerTest() {
        engine::FileUtils::getInstance()->setSearchPaths({m_env.dir().path(), EMBERFALL_RESOURCES_DIR});
        KXLocalizedString::onChangeLocale();
        VqSoundTest_Reset();
        KXAudioEngine::sharedEngine()->preLoadAllEffects();
        m_scene = KXRootScene::create();
        runScene(m_scene);
    }
    ~StoryLayerTest() override { close(); }
    void close() {
        if (!m_story) return;
        m_story->removeFromParentAndCleanup(true);
        m_story->release();
        m_story = nullptr;
    }

    void writeScript(const std::string& name, const std::string& text) const { m_env.write(name, gzip(text)); }
    // Plays the text as the battle-log tutorial's first part; the layer is kept for the test.
    KXStoryLayer* play(const std::string& text, int kind = KXStoryLayer::kTutorialStory, int a = 2, int b = 1) {
        const std::string names[] = {"st_map_%d_%d_ja.ls", "st_building_%d_%d_ja.ls", "st_tutorial_%d_%d_ja.ls"};
        char name[64];
        std::snprintf(name, sizeof(name), names[kind - 1].c_str(), a, b);
        writeScript(name, text);
        return open(kind, a, b);
    }
    // One story at a time: the one before leaves the scene.
    KXStoryLayer* open(int kind, int a, int b) {
        close();
        m_story = KXStoryLayer::create(kind, a, b, -500);
        if (!m_story) return nullptr;
        m_story->retain();
        m_scene->addChild(m_story);
        return m_story;
    }
    static void step(double seconds) { director()->advanceSeconds(seconds); }
    // A finger down and up in the middle of the screen, through the view like a real touch.
    static void tap() {
        float xs[] = {640.0f};
        float ys[] = {400.0f};
        const int ids[] = {1};
        director()->getOpenGLView()->handleTouchesBegin(1, ids, xs, ys);
        director()->getOpenGLView()->handleTouchesEnd(1, ids, xs, ys);
    }
    std::string upper() const { return m_story->getTextLabel(0)->getString(); }
    std::string lower() const { return m_story->getTextLabel(1)->getString(); }
    int page() const { return m_story->getLine().getPage(); }
    bool inScene() const { return m_story->getParent() != nullptr; }
    // Reveals the page whole and turns it.
    void turn() {
        for (int i = 0; i < 2 && !m_story->isFinished(); ++i) {
            const int before = page();
            tap();
            step(0.05);
            if (page() != before) return;
        }
    }

    coretest::CoreEnvironment m_env;
    KXRootScene* m_scene = nullptr;
    KXStoryLayer* m_story = nullptr;
};

}  // namespace storytest
