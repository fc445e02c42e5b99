#pragma once

#include "camp/KXMainGameLayerMenuProtocol.h"

namespace Tovin {
class CardController;
}

// The magic-card tutorial's card library, created with one reference that its caller owns.
Tovin::CardController* createTutorialCardController();

// The in-game tutorials' hold on the home-screen buttons. Each tutorial installs its own while it guides the
// player. The hero tutorial's leads the shop button to the hero camp's one-row market; once the camp stands, only
// the hero button works, for the hero controller to guide.
class TutorialMenuHandlerForHero : public KXMainGameLayerMenuProtocol {
public:
    bool onMenuPushed(KXMainGameLayer* homeLayer, int tag) override;
};
// The battle-log button opens the battle-log tutorial's panel; the other buttons keep working.
class TutorialMenuHandlerForHistory : public KXMainGameLayerMenuProtocol {
public:
    bool onMenuPushed(KXMainGameLayer* homeLayer, int tag) override;
};
// Leads the shop button to the laboratory's own one-row market; the other buttons keep working.
class TutorialMenuHandlerForMagic : public KXMainGameLayerMenuProtocol {
public:
    bool onMenuPushed(KXMainGameLayer* homeLayer, int tag) override;
};
