#include "story/KXTutorial.h"

#include "shell/KXRootScene.h"
#include "shell/OpeningScene.h"

namespace {

struct TutorialSceneInstaller {
    TutorialSceneInstaller() { OpeningScene::handovers().createTutorialScene = KXTutorial::createScene; }
} const kTutorialSceneInstaller;

int g_lastEvent = 0;

}  // namespace

void KXTutorial::notify(int event) {
    g_lastEvent = event;
}

int KXTutorial::getLastEvent() {
    return g_lastEvent;
}

KXRootScene* KXTutorial::createScene() {
    return KXRootScene::create();
}
