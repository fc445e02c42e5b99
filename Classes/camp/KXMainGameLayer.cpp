#include "camp/KXMainGameLayer.h"

#include "engine/base/Log.h"
#include "shell/KXRootScene.h"
#include "shell/OpeningScene.h"

namespace {

struct HomeSceneInstaller {
    HomeSceneInstaller() { OpeningScene::handovers().createHomeScene = KXMainGameLayer::createSceneFromOpening; }
} const kHomeSceneInstaller;

}  // namespace

KXRootScene* KXMainGameLayer::createSceneFromOpening() {
    // The camp is not built yet: an empty root scene stands in for it and says so.
    engine::Log::info("home scene placeholder: the camp is not built yet");
    return KXRootScene::create();
}
