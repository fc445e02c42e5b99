#include "PlayerStore.h"

namespace gameserver {

// Every family of requests that keeps per-player state names its route installer here, one line each.
void addPlayerRoutes(PlayerStore& store) {
    addCardRoutes(store);
    addHeroRoutes(store);
    addGiftRoutes(store);
    addStoryRoutes(store);
    addQuestRoutes(store);
    addSnsRoutes(store);
    addTutorialRoutes(store);
    addGuildRoutes(store);
    addRaidBossRoutes(store);
    addFortressRoutes(store);
}

}  // namespace gameserver
