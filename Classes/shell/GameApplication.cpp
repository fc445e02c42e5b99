/*
 * Sets the game up when the engine reports that launching has finished, and parks or revives it as
 * the host activity goes and comes. A static object hands the engine the factory for the
 * application while the library loads. Launching then prepares textures, font, search paths, audio
 * settings and layout loaders before the first scene runs, because that scene may depend on them.
 * Going to the background saves state before the animation stops, and coming back restarts the
 * animation first.
 */
#include "shell/GameApplication.h"

#include <string>
#include <vector>

#include "core/KXAudioEngine.h"
#include "core/KXFileUtil.h"
#include "core/KXLowImageList.h"
#include "core/KXNetwork.h"
#include "core/KXOS.h"
#include "core/KXReward.h"
#include "core/KXSaveData.h"
#include "core/KXWritableFiles.h"
#include "engine/core/Director.h"
#include "engine/file/FileUtils.h"
#include "engine/jni/EngineHostEntries.h"
#include "engine/resource/Texture2D.h"
#include "engine/storage/UserDefault.h"
#include "shell/InitialScene.h"
#include "shell/KXAppLifecycleListener.h"
#include "shell/KXRootScene.h"
#include "shell/KXUtil.h"
#include "shell/LayoutLoader.h"
#include "shell/NotificationManager.h"

namespace {

constexpr double kFrameInterval = 1.0 / 60.0;
// The packaged, enciphered font asset; deciphered into the writable path under the same name.
constexpr const char* kCustomFontAsset = KXWritableFiles::kCustomFont;

GameApplication::FirstSceneFactory& firstSceneFactory() {
    // A function-local static is built on first use, so a factory can be set even during static
    // initialization.
    static GameApplication::FirstSceneFactory factory;
    return factory;
}

engine::Scene* makeFirstScene() {
    const GameApplication::FirstSceneFactory& factory = firstSceneFactory();
    return factory ? factory() : InitialScene::createScene();
}

// Downloaded files shadow cached ones, and both shadow the packaged assets.
void putWritableAndCacheFirst() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::vector<std::string> paths{files->getWritablePath(), KXFileUtil::getCachePath()};
    const std::vector<std::string>& previous = files->getSearchPaths();
    // The old paths are copied behind the two new ones before setSearchPaths replaces the list
    // that previous refers to.
    paths.insert(paths.end(), previous.begin(), previous.end());
    files->setSearchPaths(paths);
}

// Null when there is no root scene or it has no listener, so both callers test it.
KXAppLifecycleListener* topListener() {
    KXRootScene* scene = KXUtil::getRootScene();
    return scene ? scene->getLifecycleListener() : nullptr;
}

// The library itself tells the engine how to make the game, so the host's first surface starts it on a phone as
// it does in the runner and the tests.
struct ApplicationFactoryInstaller {
    ApplicationFactoryInstaller() {
        engine::EngineHostEntries::setApplicationFactory(
            []() -> engine::Application* { return new GameApplication(); });
    }
} const kApplicationFactoryInstaller;

}  // namespace

void GameApplication::setFirstSceneFactory(FirstSceneFactory factory) {
    firstSceneFactory() = std::move(factory);
}

bool GameApplication::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    director->setOpenGLView(engine::EngineHostEntries::glView());
    setAnimationInterval(kFrameInterval);
    KXReward::reportInstallLandingPage();
    KXLowImageList::load();
    if (KXSaveData::sharedData()->isLowMemoryMode()) {
        // Applies to textures made from here on, hence before any scene: 16 bits a pixel instead
        // of 32 halves their memory at the cost of colour depth.
        engine::Texture2D::setDefaultAlphaPixelFormat(engine::PixelFormat::RGBA4444);
    }
    // Done before the writable path goes to the front of the search, as the deciphered copy there
    // bears the same name as the packaged asset.
    KXOS::registerCustomFont(kCustomFontAsset, engine::FileUtils::getInstance()->getWritablePath() + kCustomFontAsset);
    putWritableAndCacheFirst();
    director->setDisplayStats(false);
    KXAudioEngine* audio = KXAudioEngine::sharedEngine();
    audio->setEnableBGM(KXSaveData::sharedData()->isEnableMusic());
    audio->setEnableEffect(KXSaveData::sharedData()->isEnableSoundEffect());
    Tovin::LayoutLoader::registerAllCustomClassLoaders();
    director->runWithScene(makeFirstScene());
    // Local notifications are registered only while the game is in the background, so those left
    // from an earlier run are withdrawn at launch.
    Tovin::NotificationManager::instance()->unRegisterLocalNotification();
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    // Everything that has to survive is written first, as the system may end a background process
    // without further notice.
    KXNetwork::sharedNetrork()->getNetworkCache()->save();
    Tovin::NotificationManager::instance()->registerLocalNotification();
    engine::UserDefault::getInstance()->flush();
    if (KXAppLifecycleListener* listener = topListener()) listener->onEnterBackground();
    KXAudioEngine::sharedEngine()->pause();
    engine::Director::getInstance()->stopAnimation();
}

void GameApplication::applicationWillEnterForeground() {
    // Roughly the reverse of going to the background: frames and sound run again before the top
    // scene's listener is told.
    engine::Director::getInstance()->startAnimation();
    KXAudioEngine::sharedEngine()->resume();
    Tovin::NotificationManager::instance()->unRegisterLocalNotification();
    if (KXAppLifecycleListener* listener = topListener()) listener->onEnterForeground();
}
