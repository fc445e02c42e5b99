#pragma once

#include "camp/KXTileView.h"

// The fortress's view: while the player is in a guild, the guild's flag and name stand on a plate over it.
class KXTileFortressView : public KXTileView {
public:
    static constexpr int kGuildPlateTag = 111;

    static KXTileFortressView* createWithModel(KXStaticObject* building);

    bool setProperSprite() override;

private:
    void addGuildPlate();
};
