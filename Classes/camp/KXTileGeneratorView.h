#pragma once

#include "camp/KXTileView.h"

class KXResourceGenerator;

// A generator's view: its animation loops without pauses, the collect bubble shows over it once enough is ready,
// and collecting shows the amount rising with the resource's particles.
class KXTileGeneratorView : public KXTileView {
public:
    static constexpr int kBubbleTag = 500;
    static constexpr int kBubblePriority = -75;

    static KXTileGeneratorView* createWithModel(KXStaticObject* building);

    void runAnimation() override;
    void action() override;
    void finishAction() override;
    // The bubble's action.
    void pushMenu(engine::Ref* sender);

private:
    KXResourceGenerator* generator() const;
};
