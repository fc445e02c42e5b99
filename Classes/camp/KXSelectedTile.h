#pragma once

#include "camp/KXEditedTile.h"

// The overlay over an object that can be selected but never dragged (weeds).
class KXSelectedTile : public KXEditedTile {
public:
    static KXSelectedTile* create(KXBaseCampMap* map) { return createOverlay<KXSelectedTile>(map); }
    explicit KXSelectedTile(KXBaseCampMap* map) : KXEditedTile(map) {}

    void setMoveArrow() override {}
    void touchesMoved(engine::Set* touches) override;
};
