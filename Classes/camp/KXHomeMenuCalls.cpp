/*
 * Passes a menu tag to the live home layer, dropping it when none is live.
 */
#include "camp/KXHomeMenuCalls.h"

#include "camp/KXMainGameLayer.h"

namespace KXHomeMenuCalls {

void sendPushMenu(int tag) {
    if (KXMainGameLayer* home = KXMainGameLayer::sharedMainGameLayer()) home->sendPushMenu(tag);
}

}  // namespace KXHomeMenuCalls
