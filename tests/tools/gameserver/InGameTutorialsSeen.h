// For tests against the server whose home screen reaches the end of its popup chain and that test something else:
// the save file of a player who played the battle-log, the hero and the card tutorials, so none starts there (the
// battle-log one would hold every home button but the log's after the attack report; the card one also needs the
// witch lab standing).
#pragma once

#include "core/KXSaveData.h"

namespace servertest {

inline void markInGameTutorialsSeen() {
    constexpr int kBattleLogTutorial = 2;
    constexpr int kCardTutorial = 3;
    constexpr int kHeroTutorial = 4;
    for (const int tutorial : {kBattleLogTutorial, kCardTutorial, kHeroTutorial}) {
        KXSaveData::sharedData()->setOnGameTutorial(tutorial);
    }
}

}  // namespace servertest
