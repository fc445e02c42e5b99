#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../core/CoreTestSupport.h"
#include "engine/base/Clock.h"
#include "engine/base/Ref.h"
#include "engine/core/Director.h"
#include "engine/core/FullReset.h"
#include "engine/core/GLView.h"
#include "engine/node/Scene.h"
#include "engine/resource/Image.h"
#include "engine/resource/SpriteFrame.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/resource/TextureCache.h"
#include "support/SpriteSheets.h"

namespace utiltest {

struct EngineReset {
    EngineReset() { engine::resetEngineForTesting(); }
    ~EngineReset() { engine::resetEngineForTesting(); }
};

// A clean engine with a 1280 x 720 window, a temporary resource directory and fresh core singletons; images are
// virtual and sheets are stood in for by frames added straight to the frame cache.
class UtilTest : public ::testing::Test {
public:
    UtilTest() {
        engine::GLView* view = engine::GLView::create();
        view->setFrameSize(1280, 720);
        engine::Director::getInstance()->setOpenGLView(view);
    }

    static void addImage(const std::string& name, int width, int height) {
        engine::Image::registerVirtualImage(name, width, height);
    }

    // A frame of its own virtual image, as a loaded sheet would leave it in the cache.
    static engine::SpriteFrame* addFrame(const std::string& name, float width, float height) {
        const std::string image = "sheet_of_" + name;
        engine::Image::registerVirtualImage(image, static_cast<int>(width), static_cast<int>(height));
        engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(image);
        engine::SpriteFrame* frame = engine::SpriteFrame::create(texture, engine::Rect(0, 0, width, height));
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(frame, name);
        return frame;
    }

    // A running scene, so that actions of the nodes added to it advance with the frames.
    engine::Scene* runScene() {
        engine::Scene* scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        step();
        return scene;
    }

    // A sheet file of 8 x 8 frames on a virtual image.
    void writeSheet(const std::string& sheet, const std::string& image, const std::vector<std::string>& frames) const {
        m_env.write(sheet, testsupport::spriteSheetText(image, frames));
        addImage(image, 256, 256);
    }

    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine::Director::getInstance()->step();
    }

    EngineReset m_reset;
    coretest::CoreEnvironment m_env;
    engine::ScopedManualClock m_clock;
    engine::AutoreleasePool m_pool;
};

}  // namespace utiltest
