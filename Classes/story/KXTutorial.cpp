#include "story/KXTutorial.h"

#include "shell/KXRootScene.h"
#include "shell/OpeningScene.h"

namespace {

struct TutorialSceneInstaller {
    TutorialSceneInstaller() { OpeningScene::handovers().createTutorialScene = KXTutorial::createScene; }
} const kTutorialSceneInstaller;

}  // namespace

KXRootScene* KXTutorial::createScene() {
    return KXRootScene::create();
}
