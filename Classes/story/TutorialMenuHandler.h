#pragma once

#include "camp/KXMainGameLayerMenuProtocol.h"

namespace Tovin {
class CardController;
}

// The magic-card tutorial's card library, created with one reference that its caller owns.
Tovin::CardController* createTutorialCardController();

// The in-game tutorials' hold on the home-screen buttons. Each tutorial installs its own while it guides the
// player; until a tutorial has steps of its own to guide through, its handler lets every press through.
class TutorialMenuHandlerForHero : public KXMainGameLayerMenuProtocol {};
class TutorialMenuHandlerForHistory : public KXMainGameLayerMenuProtocol {};
// Leads the shop button to the laboratory's own one-row market; the other buttons keep working.
class TutorialMenuHandlerForMagic : public KXMainGameLayerMenuProtocol {
public:
    bool onMenuPushed(KXMainGameLayer* homeLayer, int tag) override;
};
