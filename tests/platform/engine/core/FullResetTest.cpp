/*
 * Fills the engine's process-wide singletons with a small running scene, then checks that
 * resetEngineForTesting() takes them back to their starting state. One test compares live object
 * counts and settings from before and after. The other builds the same scene twice and compares
 * the ids, counters and random number it gets. Since this state is shared by the whole process,
 * both tests begin and end with a reset.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/action/ActionInterval.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/FullReset.h"
#include "engine/core/GLView.h"
#include "engine/file/FileUtils.h"
#include "engine/gl/GL.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/ShaderCache.h"
#include "engine/node/DrawLog.h"
#include "engine/node/Layer.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/resource/Image.h"
#include "engine/resource/SpriteFrame.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/resource/TextureCache.h"
#include "engine/storage/UserDefault.h"
#include "engine/touch/TouchDispatcher.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

class Listener : public Layer {
public:
    static Listener* create() { return createWithInit<Listener>(); }
    void heard(Ref*) {}
    void tick(float) {}
};

// Builds a running scene that holds on to every kind of engine service.
void useEveryService(const std::string& writablePath) {
    // The path must be set before the store is used, because the test later looks for the saved 3
    // under this directory.
    FileUtils::getInstance()->setWritablePath(writablePath);
    UserDefault::getInstance()->setIntegerForKey("TutorialState", 3);
    GLView* view = GLView::create();
    view->setFrameSize(1280, 720);
    Director::getInstance()->setOpenGLView(view);

    // No hero.png exists on disk, so the name has to be registered before addImage() asks for it.
    // The sprite frame then covers the left 32x32 half of the 64x32 image.
    Image::registerVirtualImage("hero.png", 64, 32);
    Texture2D* texture = TextureCache::getInstance()->addImage("hero.png");
    SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::create(texture, Rect(0, 0, 32, 32)), "hero_0");
    Sprite* sprite = Sprite::createWithSpriteFrameName("hero_0");
    // An endless action is still running when the reset comes, so the reset has to let go of its
    // target too.
    sprite->runAction(RepeatForever::create(RotateBy::create(1.0f, 90.0f)));
    ShaderCache::getInstance()->programForKey(ShaderCache::kPositionTextureColor);

    Listener* listener = Listener::create();
    listener->setTouchEnabled(true);
    listener->schedule(schedule_selector(Listener::tick), 0.5f);
    NotificationCenter::getInstance()->addObserver(listener, callfuncO_selector(Listener::heard), "UpdateStatus");

    Scene* scene = Scene::create();
    scene->addChild(sprite);
    scene->addChild(listener);
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->stepFrames(3);
}

TEST(FullReset, LeavesNoEngineObjectAliveAndPutsBackTheTestSettings) {
    testsupport::TempDir dir;
    resetEngineForTesting();  // whatever earlier tests left behind
    // Objects still waiting in the pool would be counted now and freed later, which would make the
    // two snapshots differ.
    AutoreleasePool::drainNow();
    const auto before = Ref::liveObjectCounts();
    {
        ScopedManualClock clock;
        AutoreleasePool pool;
        useEveryService(dir.path());
        // Proves that a touch handler was really registered; without this the zero expected after
        // the reset would show nothing.
        ASSERT_EQ(TouchDispatcher::getInstance()->targetedCount(), 1u);
        DrawLog::setEnabled(false);
        Random::seed(5);
        Log::setSink([](LogLevel, const std::string&) {});
        resetEngineForTesting();
    }
    // Compared before the getInstance() calls below, since those can create singletons again.
    EXPECT_EQ(Ref::liveObjectCounts(), before);
    EXPECT_TRUE(DrawLog::isEnabled());
    EXPECT_EQ(TouchDispatcher::getInstance()->targetedCount(), 0u);
    EXPECT_FALSE(Image::isVirtualImage("hero.png"));
    EXPECT_TRUE(FileUtils::getInstance()->getWritablePath().empty());
    // The store was flushed on its way out.
    FileUtils::getInstance()->setWritablePath(dir.path());
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("TutorialState"), 3);
    // Runs while the temporary directory still exists: dir is declared first and so destroyed
    // last.
    resetEngineForTesting();
}

// What one test run draws, names and numbers after a reset: the same whatever ran before it in the process.
std::vector<std::string> firstRunFingerprint() {
    resetEngineForTesting();
    ScopedManualClock clock;
    AutoreleasePool pool;
    GLView* view = GLView::create();
    view->setFrameSize(1280, 720);
    Director::getInstance()->setOpenGLView(view);
    Image::registerVirtualImage("hero.png", 64, 32);
    Scene* scene = Scene::create();
    Sprite* sprite = Sprite::create("hero.png");
    scene->addChild(sprite);
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->step();
    // A braced list is evaluated from left to right, so genBuffer() and Random::next(), which move
    // their own counters on, run in the same order in each run.
    std::vector<std::string> fingerprint{
        "node " + std::to_string(sprite->getNodeId()),
        "texture " + std::to_string(sprite->getTexture()->getName()),
        "program " + std::to_string(sprite->getShaderProgram()->getProgram()),
        "buffer " + std::to_string(gl::genBuffer()),
        "draw calls " + std::to_string(gl::drawCallCount()),
        "random " + std::to_string(Random::next()),
    };
    return fingerprint;
}

TEST(FullReset, RestoresEveryCounterAndTheDefaultSeed) {
    const std::vector<std::string> first = firstRunFingerprint();
    // Moves the seed and the buffer counter away from their starting values, so the second run
    // matches only if the reset restores both.
    Random::seed(11);
    gl::genBuffer();
    EXPECT_EQ(firstRunFingerprint(), first);
    resetEngineForTesting();
    AutoreleasePool pool;
    EXPECT_EQ(Node::create()->getNodeId(), 1u);
    resetEngineForTesting();
}

}  // namespace
