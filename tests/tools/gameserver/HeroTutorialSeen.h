// For tests against the server whose home screen reaches the end of its popup chain on a camp with a hero shop and
// that test something else: the hero tutorial, seen already, does not start there.
#pragma once

#include "core/KXSaveData.h"

namespace servertest {

inline void markHeroTutorialSeen() {
    constexpr int kHeroTutorial = 4;
    KXSaveData::sharedData()->setOnGameTutorial(kHeroTutorial);
}

}  // namespace servertest
