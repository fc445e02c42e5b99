#pragma once

#include "camp/KXMainGameLayerMenuProtocol.h"

// The in-game tutorials' hold on the home-screen buttons. Each tutorial installs its own while it guides the
// player; until a tutorial has steps of its own to guide through, its handler lets every press through.
class TutorialMenuHandlerForHero : public KXMainGameLayerMenuProtocol {};
class TutorialMenuHandlerForHistory : public KXMainGameLayerMenuProtocol {};
class TutorialMenuHandlerForMagic : public KXMainGameLayerMenuProtocol {};
