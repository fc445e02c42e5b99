/*
 * Popping names no listener, so a screen must pop before those below it, on the same root scene.
 */
#include "shell/KXAppLifecycleListener.h"

#include "shell/KXRootScene.h"
#include "shell/KXUtil.h"

void KXAppLifecycleListener::pushToRootScene() {
    if (KXRootScene* scene = KXUtil::getRootScene()) scene->pushLifecycleListener(this);
}

void KXAppLifecycleListener::popFromRootScene() {
    if (KXRootScene* scene = KXUtil::getRootScene()) scene->popLifecycleListener();
}
