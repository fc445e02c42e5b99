/*
 * Passes a drag on to the map's scrolling once the finger has moved past the tap threshold; the
 * selected object itself stays put.
 */
#include "camp/KXSelectedTile.h"

#include "camp/KXBaseCampMap.h"
#include "engine/base/Values.h"
#include "engine/touch/Touch.h"
#include "shell/KXUILayer.h"

void KXSelectedTile::touchesMoved(engine::Set* touches) {
    auto* touch = static_cast<engine::Touch*>(touches->anyObject());
    if (!touch || !m_threshold.isOverTouchThreshold(KXUILayer::convertTouchToGL(touch))) return;
    m_map->scrollMoved(touches);
}
