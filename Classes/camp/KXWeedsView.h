#pragma once

#include "camp/KXTileView.h"

// The view of weeds: once they are cleared they fade out and leave the camp.
class KXWeedsView : public KXTileView {
public:
    static constexpr float kFadeSeconds = 1.0f;

    static KXWeedsView* createWithModel(KXStaticObject* building);

    void remove() override;
};
