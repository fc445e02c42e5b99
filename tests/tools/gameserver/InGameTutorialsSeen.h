// For tests against the server whose home screen reaches the end of its popup chain and that test something else:
// the save file of a player who played the hero and the card tutorials, so neither starts there (the card one
// also needs the witch lab standing).
#pragma once

#include "core/KXSaveData.h"

namespace servertest {

inline void markInGameTutorialsSeen() {
    constexpr int kCardTutorial = 3;
    constexpr int kHeroTutorial = 4;
    for (const int tutorial : {kCardTutorial, kHeroTutorial}) KXSaveData::sharedData()->setOnGameTutorial(tutorial);
}

}  // namespace servertest
