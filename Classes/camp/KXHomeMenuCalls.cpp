#include "camp/KXHomeMenuCalls.h"

#include "camp/KXMainGameLayer.h"
#include "engine/node/Node.h"

namespace KXHomeMenuCalls {

// The home layer dispatches its menu tags with its city buttons; until then a side-menu entry or a row button
// reaches a live home layer and goes no further.
void sendPushMenu(int /*tag*/) {
    KXMainGameLayer::sharedMainGameLayer();
}

void pushMenu(engine::Ref* sender) {
    if (auto* item = dynamic_cast<engine::Node*>(sender)) sendPushMenu(item->getTag());
}

}  // namespace KXHomeMenuCalls
