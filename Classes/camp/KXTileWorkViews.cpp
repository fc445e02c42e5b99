/*
 * Adds the states of training and research buildings to the common building view. Each update
 * starts with the balloon hidden, then handles running work itself, and otherwise leaves the bar
 * to KXTileView::update, which shows construction or hides the bar. The balloon appears for an
 * idle building, and for training that is suspended.
 */
#include "camp/KXTileWorkViews.h"

#include "camp/KXLab.h"
#include "camp/KXMercenaryCenter.h"
#include "core/KXAudioEngine.h"
#include "engine/node/Sprite.h"
#include "engine/ui/ProgressTimer.h"

KXTileTrainView* KXTileTrainView::createWithModel(KXStaticObject* building) {
    return createView<KXTileTrainView>(building);
}

// The cast is unchecked, so this view must be created on a KXMercenaryCenter.
void KXTileTrainView::update() {
    prepareBalloon();
    m_bar->setVisible(true);
    auto* centre = static_cast<KXMercenaryCenter*>(m_building);
    if (centre->hasFlag(KXStaticObject::kFlagTraining)) {
        if (centre->isSuspend()) {
            showBalloon("popup_build_full.png", "UI_STATETITEM_CONTENT_BUILDINGALERT");
            m_bar->setVisible(false);
        } else {
            showProgress(centre->getTileData().time, centre->calcTrainingTime());
        }
        // Returns before the base update, which would hide the bar of a building that trains but
        // is not under construction.
        return;
    }
    if (!centre->hasFlag(KXStaticObject::kFlagBuilding)) {
        showBalloon("popup_build.png", "UI_STATETITEM_CONTENT_BARRACK");
    }
    KXTileView::update();
}

void KXTileTrainView::produce() {
    if (m_produceEffect) KXAudioEngine::sharedEngine()->playEffect("Training_Finish");
}

KXTileLabView* KXTileLabView::createWithModel(KXStaticObject* building) {
    return createView<KXTileLabView>(building);
}

// Needs a KXLab as its model, since the cast is unchecked. Research has no suspended state here,
// so its bar shows whenever the training flag is set.
void KXTileLabView::update() {
    prepareBalloon();
    m_bar->setVisible(true);
    auto* lab = static_cast<KXLab*>(m_building);
    if (lab->hasFlag(KXStaticObject::kFlagTraining)) {
        showProgress(lab->getTileData().time, lab->calcResearchTime());
        return;
    }
    if (!lab->hasFlag(KXStaticObject::kFlagBuilding)) {
        showBalloon("popup_build.png", "UI_STATETITEM_CONTENT_LABORATORY");
    }
    KXTileView::update();
}
