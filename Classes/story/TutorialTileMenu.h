#pragma once

#include "camp/KXTileMenuView.h"

// The building menu of the tutorial camp: its buttons report the tutorial's events (train, finish now, upgrade)
// and the others do nothing; no button shows a price, the tutorial pays for what it asks.
class TutorialTileMenu : public KXTileMenuView {
public:
    static TutorialTileMenu* create();

    // The tutorial event of a menu button's tag, 0 for a button that does nothing.
    static int eventForTag(int tag);

    void openMenu(KXStaticObject* building, int tutorialBit) override;
    void pushMenu(engine::Ref* item) override;

private:
    TutorialTileMenu() = default;
};
