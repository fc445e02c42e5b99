#include "Battle/Screens/KXUIHistoryLayer.h"
#include "camp/KXMainGameLayer.h"

namespace {

// Installed while the library loads, so every launch (the phone's, the runner's, a test program's) opens the
// battle screens from the home screen the same way.
struct BattleScreensInstaller {
    BattleScreensInstaller() {
        KXMainGameLayer::battleLogPage() = [] { return static_cast<KXUILayer*>(KXUIHistoryLayer::create()); };
    }
} const kBattleScreensInstaller;

}  // namespace
