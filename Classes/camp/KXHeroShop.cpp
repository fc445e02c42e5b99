/*
 * Turns the hall's two own buttons into home menu pushes by tag and leaves the other buttons to
 * the base building.
 */
#include "camp/KXHeroShop.h"

#include "camp/KXHomeMenuCalls.h"

void KXHeroShop::menuEventHandler(int menuType) {
    switch (menuType) {
        case kMenuOwnFirst:
            KXHomeMenuCalls::sendPushMenu(kHeroLotteryMenu);
            break;
        case kMenuOwnSecond:
            KXHomeMenuCalls::sendPushMenu(kHeroListMenu);
            break;
        default:
            KXStaticObject::menuEventHandler(menuType);
            break;
    }
}
