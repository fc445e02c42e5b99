/*
 * Holds the one process-wide set of home hooks, and adds or removes the connecting indicator by
 * its tag on the root scene found from a node. Without such a scene both calls do nothing.
 */
#include "shell/KXHomeScreen.h"

#include "shell/KXConnectingLayer.h"
#include "shell/KXRootScene.h"

KXHomeScreen& KXHomeScreen::hooks() {
    static KXHomeScreen screen;
    return screen;
}

void KXHomeScreen::showConnecting(const engine::Node* from) {
    KXRootScene* scene = KXRootScene::of(from);
    if (!scene || scene->getChildByTag(KXRootScene::kConnectingLayerTag)) return;
    scene->addChild(KXConnectingLayer::create(), KXRootScene::kConnectingLayerZOrder, KXRootScene::kConnectingLayerTag);
}

void KXHomeScreen::hideConnecting(const engine::Node* from) {
    if (KXRootScene* scene = KXRootScene::of(from)) scene->removeChildByTag(KXRootScene::kConnectingLayerTag, true);
}
