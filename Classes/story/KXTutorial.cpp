#include "story/KXTutorial.h"

#include "shell/KXRootScene.h"

KXRootScene* KXTutorial::createScene() {
    return KXRootScene::create();
}
